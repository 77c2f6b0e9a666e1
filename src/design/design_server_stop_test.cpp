// pfdtool design's server in this process, to catch the moment between "no more changes" and
// the end of serving that the program passes through on Ctrl-C.

#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "design/design_api.h"
#include "design/design_server.h"
#include "design/design_session.h"
#include "support/temp_dir.h"

namespace {

using Json = nlohmann::ordered_json;

// Runs the server in this process because RefuseChanges must be called without Stop, a state that
// lasts too briefly to catch from outside.
TEST(DesignServerStopTest, ChangesAre503OnceTheServerStopsTakingThem) {
  TempDir dir;
  // Works on a copy of the example in a temporary folder.
  DesignSession session{EffectFile(
      dir.Write("stop.json",
                ReadFileBytes(std::string(FLOWTAB_SOURCE_DIR) + "/examples/whirlpool.json")),
      "")};
  ASSERT_TRUE(session.Open().ok());
  DesignApi api(session, EngineOptions{});
  // Declared after the session and the API it refers to, so it is destroyed, and thereby stopped,
  // before them.
  DesignServer server(api);
  ASSERT_EQ(server.Start(0), "");
  const std::string address = server.NewAddress();
  const std::string origin = "http://127.0.0.1:" + std::to_string(server.port());
  httplib::Client http("127.0.0.1", server.port());
  // Trades the key from the address for the session secret that later requests must carry; the 5
  // skips "#key=".
  httplib::Result opened = http.Post(
      "/api/session", {{"Origin", origin}},
      Json{{"key", address.substr(address.find("#key=") + 5)}}.dump(), "application/json");
  ASSERT_TRUE(opened && opened->status == 200);
  const httplib::Headers page = {{"Origin", origin},
                                 {"X-Flowtab-Session", Json::parse(opened->body)["secret"]}};
  server.RefuseChanges();
  const Json effect = Json::parse(http.Get("/api/effect", page)->body)["effect"];
  // These requests carry the secret, the origin and the current revision, so the stopping state is
  // what refuses them.
  for (const auto& [method, path, body] :
       std::vector<std::tuple<const char*, const char*, std::string>>{
           {"PUT", "/api/effect", Json{{"revision", 1}, {"effect", effect}}.dump()},
           {"POST", "/api/save", R"({"revision": 1})"},
           {"POST", "/api/reload", "{}"}}) {
    SCOPED_TRACE(path);
    httplib::Result result = std::string(method) == "PUT"
                                 ? http.Put(path, page, body, "application/json")
                                 : http.Post(path, page, body, "application/json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 503);
    EXPECT_EQ(Json::parse(result->body)["scope"], "request");
  }
  // Reading goes on until the end.
  EXPECT_EQ(http.Get("/api/effect", page)->status, 200);
  // Compiling is a POST but leaves the effect and its file alone, so it is still answered.
  EXPECT_EQ(http.Post("/api/compile", page, "{}", "application/json")->status, 200);
  // Still the revision it opened with: none of the three requests took effect.
  EXPECT_EQ(session.Current().revision, 1u);
  server.Stop();
}

}  // namespace
