/*
 * Answers the design page's requests: each method takes a request body or nothing and returns a
 * status, a content type and the bytes to send. Bodies are read through RequestFields, whose
 * RequestError becomes a JSON error reply with the key at fault and whether the request or the
 * effect is to blame. The session holds the effect and its revision. Changes and saves name the
 * revision they are based on and get 409 when it is stale, while computed results carry the
 * revision they were made from.
 */
#include "design/design_api.h"

#include <cstdio>

#include "base/memory_stream.h"
#include "design/page_kinds.h"
#include "design/page_palettes.h"
#include "design/request_fields.h"
#include "design/streamlines.h"
#include "design/table_options.h"
#include "document/effect_document.h"
#include "document/table_bytes.h"
#include "effect_json/effect_json.h"
#include "effect_json/effect_schema.h"
#include "table/bar_progress.h"

namespace {

// Replies show the file's name without its folder: "a/b.pfd" gives "b.pfd", and a path without a
// slash is returned whole.
std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Text that came with a request (a key, a file name) may hold bytes that are not UTF-8; they
// are written as U+FFFD rather than failing the answer.
ApiReply JsonReply(int status, const EffectJson& body) {
  return ApiReply{
      status, kJsonType, body.dump(-1, ' ', false, EffectJson::error_handler_t::replace), {}};
}

ApiReply ErrorReply(int status, const std::string& error, const std::string& key,
                    RequestError::Scope scope) {
  EffectJson body = {{"error", error},
                     {"key", key},
                     {"scope", scope == RequestError::Scope::kEffect ? "effect" : "request"}};
  return JsonReply(status, body);
}

// Faults of the request itself are always 400; `effectStatus` applies only to faults of the
// effect, 422 unless the caller chooses otherwise.
ApiReply RequestErrorReply(const RequestError& error, int effectStatus = 422) {
  const bool aboutEffect = error.scope() == RequestError::Scope::kEffect;
  return ErrorReply(aboutEffect ? effectStatus : 400, error.what(), error.key(), error.scope());
}

// A message of the JSON form "<key path>: <problem>" names its key path before the first ": ", when
// that part is a path (paths hold no blanks); otherwise the message is about the effect as a whole.
ApiReply EffectErrorReply(int status, const std::string& message) {
  // "a.b: too large" gives the key "a.b"; "the effect: too large" has a blank before the colon, so
  // its key is empty. The message is sent whole in both cases.
  const std::size_t colon = message.find(": ");
  const bool named =
      colon != std::string::npos && message.substr(0, colon).find(' ') == std::string::npos;
  return ErrorReply(status, message, named ? message.substr(0, colon) : "",
                    RequestError::Scope::kEffect);
}

uint64_t ReadRevision(RequestFields& fields) {
  // The accepted range starts at 0, so -1 can only mean that the request gave no revision.
  int64_t revision = -1;
  fields.Integer("revision", 0, INT64_MAX, revision);
  if (revision < 0)
    throw RequestError("revision", "the revision the change is based on is missing");
  return static_cast<uint64_t>(revision);
}

}  // namespace

ApiReply RefusalReply(int status, const std::string& error, const std::string& key) {
  return ErrorReply(status, error, key, RequestError::Scope::kRequest);
}

DesignApi::DesignApi(DesignSession& session, const EngineOptions& engine, ProgressMaker progress)
    : session_(session), engine_(engine), progress_(std::move(progress)) {}

ApiReply DesignApi::StateReply(const DesignSession::Snapshot& snapshot) const {
  const EffectFile& file = session_.file();
  EffectJson body = {
      {"revision", snapshot.revision},
      {"savedRevision", snapshot.savedRevision},
      {"file", {{"name", BaseName(file.path())}, {"format", file.IsJson() ? "json" : "pfd"}}},
      {"effect", snapshot.effect}};
  return JsonReply(200, body);
}

// The 409 reply carries the session's current revision, so that the page can tell how far it has
// fallen behind.
ApiReply DesignApi::StaleReply(const std::string& error,
                               const DesignSession::Snapshot& snapshot) const {
  EffectJson body = {
      {"error", error}, {"key", ""}, {"scope", "request"}, {"revision", snapshot.revision}};
  return JsonReply(409, body);
}

// Builds a document from one snapshot, so that `revision` is the revision of exactly that effect
// even if the session changes meanwhile. On failure it returns false with `refusal` filled in, and
// the caller sends that; the status is 500 because the effect came from the session, not from the
// request.
bool DesignApi::CurrentDocument(EffectDocument& document, uint64_t& revision,
                                ApiReply& refusal) const {
  const DesignSession::Snapshot snapshot = session_.Current();
  revision = snapshot.revision;
  const Status built = EffectFromJson(snapshot.effect, document);
  if (built.ok()) return true;
  refusal = EffectErrorReply(500, built.message());
  return false;
}

ApiReply DesignApi::GetEffect() const { return StateReply(session_.Current()); }

// The body is read completely before the session is touched, so a malformed request changes
// nothing. The session itself compares the revision and replaces the effect in one call, and its
// outcome picks the reply: the new state, 409 for a stale revision, or 400 for an effect it
// refuses.
ApiReply DesignApi::PutEffect(const std::string& body) {
  try {
    RequestFields fields(body);
    const uint64_t basedOn = ReadRevision(fields);
    const EffectJson* effect = fields.Value("effect");
    if (effect == nullptr) throw RequestError("effect", "the effect is missing");
    fields.Finish();
    DesignSession::Snapshot result;
    std::string error;
    switch (session_.Replace(basedOn, *effect, result, error)) {
      case DesignSession::Outcome::kDone:
        return StateReply(result);
      case DesignSession::Outcome::kStale:
        return StaleReply(error, result);
      default:
        return EffectErrorReply(400, error);
    }
  } catch (const RequestError& error) {
    // Passing 400 gives effect faults found while reading the same status as those that Replace
    // reports.
    return RequestErrorReply(error, 400);
  }
}

ApiReply DesignApi::Trace(const std::string& body) {
  try {
    RequestFields fields(body);
    const std::vector<Vec2> starts = ReadStartPoints(fields);
    // Stays -1 when the request names no number of decimals; a given one must be from 0 to 9.
    int64_t decimals = -1;
    fields.Integer("decimals", 0, 9, decimals);
    fields.Finish();
    const DesignSession::Snapshot snapshot = session_.Current();
    // Each call builds a separate document from the same snapshot, so all the lines belong to the
    // revision in the reply, whatever happens to the session during the trace.
    const auto makeDocument = [&snapshot] {
      auto document = std::make_unique<EffectDocument>();
      // The session holds only effects that the JSON form built, so this one builds again.
      static_cast<void>(EffectFromJson(snapshot.effect, *document));
      return document;
    };
    EffectJson reply = {
        {"revision", snapshot.revision},
        {"lines", TraceStreamlines(makeDocument, starts, static_cast<int>(decimals))}};
    return JsonReply(200, reply);
  } catch (const RequestError& error) {
    return RequestErrorReply(error);
  }
}

// The request is read first, then the current effect is built, and CheckCompilable runs before any
// table work, so that a refusal costs no compilation. A RequestError from any of these steps ends
// in the handler below.
ApiReply DesignApi::Compile(const std::string& body) {
  try {
    RequestFields fields(body);
    const TableRequest request = ReadTableRequest(fields, session_.file().EffectFileName());
    fields.Finish();
    EffectDocument document;
    uint64_t revision = 0;
    ApiReply refusal;
    if (!CurrentDocument(document, revision, refusal)) return refusal;
    CheckCompilable(document, request);
    std::string bytes;
    bool compiled = false;
    {
      // Without a progress maker the bar goes to standard error. The inner block ends the bar's
      // life, and that of the rows reporting to it, before the reply is made.
      ProgressBar bar = progress_ ? progress_() : ProgressBar::OnStandardError("", true);
      TableRowsOnBar rows(bar);
      compiled = CompileTableBytes(document, request, engine_, bytes, rows).ok();
    }
    if (!compiled)
      return ErrorReply(500, "out of memory for the table", "", RequestError::Scope::kRequest);
    // The body is the bare table, so the revision it was compiled from travels in a header.
    return ApiReply{200,
                    "application/octet-stream",
                    std::move(bytes),
                    {{"X-Effect-Revision", std::to_string(revision)}}};
  } catch (const RequestError& error) {
    return RequestErrorReply(error);
  }
}

ApiReply DesignApi::Envelope(const std::string& body) {
  try {
    RequestFields fields(body);
    EffectDocument document;
    uint64_t revision = 0;
    ApiReply refusal;
    if (!CurrentDocument(document, revision, refusal)) return refusal;
    // EnvelopeCurve takes its own fields from the request, so Finish has to wait until after it.
    EffectJson factors = EnvelopeCurve(document, fields);
    fields.Finish();
    EffectJson reply = {{"revision", revision}, {"factors", std::move(factors)}};
    return JsonReply(200, reply);
  } catch (const RequestError& error) {
    return RequestErrorReply(error);
  }
}

// Saves the current effect into memory and sends the bytes; the session's file is not written.
ApiReply DesignApi::EffectBytes() const {
  EffectDocument document;
  uint64_t revision = 0;
  ApiReply refusal;
  if (!CurrentDocument(document, revision, refusal)) return refusal;
  std::string bytes;
  if (!WriteToMemory([&document](std::FILE* memory) { return document.Save(memory); }, bytes)) {
    return ErrorReply(500, "out of memory", "", RequestError::Scope::kRequest);
  }
  return ApiReply{200,
                  "application/octet-stream",
                  std::move(bytes),
                  {{"X-Effect-Revision", std::to_string(revision)}}};
}

// Saving needs a revision as a change does, so a page that has not seen the latest effect gets 409
// instead of writing it. A failed save is a 500 of the request's scope, since the effect is not at
// fault.
ApiReply DesignApi::Save(const std::string& body) {
  try {
    RequestFields fields(body);
    const uint64_t basedOn = ReadRevision(fields);
    fields.Finish();
    DesignSession::Snapshot result;
    std::string error;
    switch (session_.Save(basedOn, result, error)) {
      case DesignSession::Outcome::kDone:
        return StateReply(result);
      case DesignSession::Outcome::kStale:
        return StaleReply(error, result);
      default:
        return ErrorReply(500, error, "", RequestError::Scope::kRequest);
    }
  } catch (const RequestError& error) {
    return RequestErrorReply(error);
  }
}

ApiReply DesignApi::Schema() const { return JsonReply(200, EffectSchema()); }

ApiReply DesignApi::Kinds() const { return JsonReply(200, PageKinds()); }

ApiReply DesignApi::Palettes() const { return JsonReply(200, PagePalettes()); }

// Takes no revision, so it cannot be refused as stale: any outcome but success is reported as a
// fault of the effect with 422.
ApiReply DesignApi::Reload() {
  DesignSession::Snapshot result;
  std::string error;
  if (session_.Reload(result, error) != DesignSession::Outcome::kDone) {
    return EffectErrorReply(422, error);
  }
  return StateReply(result);
}
