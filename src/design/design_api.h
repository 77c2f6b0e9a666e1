#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/progress_bar.h"
#include "design/design_session.h"
#include "table/compile_settings.h"

class EffectDocument;

// The media type of JSON answers. Naming the charset also keeps the HTTP library from
// compressing them: on the loopback, compressing a megabyte of streamlines costs far more time
// than sending it.
inline constexpr const char* kJsonType = "application/json; charset=utf-8";

// The answer to one API request: status, media type, body and any extra headers.
struct ApiReply {
  int status = 200;
  std::string contentType = kJsonType;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

// A refusal of the request as a whole (or of its `key`), as every route answers one.
ApiReply RefusalReply(int status, const std::string& error, const std::string& key = "");

// The JSON API of the design page, independent of HTTP. Every body is JSON unless said
// otherwise; a refusal is {"error": text, "key": key path or "", "scope": "effect"|"request"}
// with 400 (a bad request), 409 (stale, with the current "revision"), 422 (the effect cannot
// be compiled or traced as it is) or 500 (a file could not be written).
//
// effect state: {"revision", "savedRevision", "file": {"name", "format": "json"|"pfd"},
// "effect": the JSON form of pfdtool dump and build}.
class DesignApi {
 public:
  // Makes the progress bar that a table's compilation moves (a silent one unless given).
  using ProgressMaker = std::function<ProgressBar()>;

  // Tables are compiled with the engine run as `engine` says.
  explicit DesignApi(DesignSession& session, const EngineOptions& engine,
                     ProgressMaker progress = {});

  // GET: the effect state.
  ApiReply GetEffect() const;
  // {"revision", "effect"}: replaces the effect; answers with the new effect state.
  ApiReply PutEffect(const std::string& body);
  // {"starts": [[x, y], ...], "decimals" (optional, 0 to 9)}: {"revision", "lines": [[x0, y0,
  // x1, y1, ...], ...]}, the coordinates rounded to that many decimals when it is given.
  ApiReply Trace(const std::string& body);
  // Layout options (table_options.h): the table's bytes, with the revision in X-Effect-Revision.
  ApiReply Compile(const std::string& body);
  // {"list", "index", "distance", "samples"}: {"revision", "factors": [...]}.
  ApiReply Envelope(const std::string& body);
  // GET: the current effect as an effect file (.pfd), for download.
  ApiReply EffectBytes() const;
  // {"revision"}: writes the effect to the session's file; answers with the effect state.
  ApiReply Save(const std::string& body);
  // Takes the file's content when it changed on disk; answers with the effect state.
  ApiReply Reload();
  // GET: the JSON Schema of the effect's JSON form, whose descriptions the page shows as help.
  ApiReply Schema() const;
  // GET: the element kinds and what the page needs to draw, name and add them (page_kinds.h).
  ApiReply Kinds() const;
  // GET: the built-in palettes, colour by colour (page_palettes.h).
  ApiReply Palettes() const;

 private:
  ApiReply StateReply(const DesignSession::Snapshot& snapshot) const;
  ApiReply StaleReply(const std::string& error, const DesignSession::Snapshot& snapshot) const;
  // The current effect as a document; false (with the reply in `refusal`) when it cannot be built.
  bool CurrentDocument(EffectDocument& document, uint64_t& revision, ApiReply& refusal) const;

  DesignSession& session_;
  EngineOptions engine_;
  ProgressMaker progress_;
};
