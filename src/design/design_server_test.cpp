// pfdtool design as a program: its JSON API against pfdtool dump, build and trace and against
// flowtab, its revisions, its one-time entry keys and every refusal of its guard, malformed
// bodies, many clients at once, held idle and slow connections, and Ctrl-C over unsaved work.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "support/design_process.h"
#include "support/json_error_cases.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

using Json = nlohmann::ordered_json;

// The binary .pfd examples are read from the build folder, their JSON sources from the source
// folder.
const std::string kExamples = std::string(FLOWTAB_BUILD_DIR) + "/examples/";

// The shipped whirlpool with one more vortex whose envelope has the random term, so that
// requests over it draw from the process-wide generator.
Json RandomWhirlpool() {
  std::ifstream stream(std::string(FLOWTAB_SOURCE_DIR) + "/examples/whirlpool.json");
  Json effect = Json::parse(stream);
  // Keys left out of an item are accepted, so only those that matter to the random term are given.
  effect["elementLists"][3]["items"].push_back(
      {{"position", {{"x", 200.0}, {"y", 300.0}}},
       {"strength", 250.0},
       {"modulated", 1},
       {"modulation", {{"useRandom", 1}, {"randomScale", 0.5}, {"randomOffset", 0.75}}}});
  return effect;
}

// A client of one design server, sending what the page sends unless told otherwise.
class Client {
 public:
  explicit Client(const DesignProcess& server)
      : server_(server), http_("127.0.0.1", server.port()) {
    // A hung server then fails the test after 30 s instead of blocking the run.
    http_.set_read_timeout(30, 0);
    http_.set_connection_timeout(5, 0);
  }

  // Starts from the page's own headers, or from none, and lets `extra` replace them by name. A
  // method other than GET or PUT is sent as POST, and a GET drops the body.
  httplib::Result Send(const std::string& method, const std::string& path,
                       const std::string& body = "", const httplib::Headers& extra = {},
                       bool pageHeaders = true) {
    httplib::Headers headers;
    if (pageHeaders) {
      for (const auto& [name, value] : server_.PageHeaders()) headers.emplace(name, value);
    }
    for (const auto& [name, value] : extra) {
      // Headers is a multimap: without the erase both values would be sent, and a test of a wrong
      // secret would carry the right one as well.
      headers.erase(name);
      headers.emplace(name, value);
    }
    if (method == "GET") return http_.Get(path.c_str(), headers);
    if (method == "PUT") return http_.Put(path.c_str(), headers, body, "application/json");
    return http_.Post(path.c_str(), headers, body, "application/json");
  }

  // Gives a null value when no answer came, after recording the failure.
  Json State() {
    httplib::Result result = Send("GET", "/api/effect");
    EXPECT_TRUE(result && result->status == 200);
    return result ? Json::parse(result->body) : Json();
  }

  int Replace(uint64_t revision, const Json& effect) {
    httplib::Result result =
        Send("PUT", "/api/effect", Json{{"revision", revision}, {"effect", effect}}.dump());
    // -1 stands for no answer at all, so a comparison with 200 fails either way.
    return result ? result->status : -1;
  }

  // The table for `options`; empty on any refusal.
  std::string Compile(const Json& options) {
    httplib::Result result = Send("POST", "/api/compile", options.dump());
    // Tests compare this with the bytes of a real table, so a refusal shows up as a difference.
    return result && result->status == 200 ? result->body : "";
  }

 private:
  // Held by reference: the server must outlive its client, which is why TearDown resets the client
  // first.
  const DesignProcess& server_;
  httplib::Client http_;
};

// What pfdtool dump prints for a file, used as the reference for the API's JSON form of an effect.
std::string Dump(const std::string& effectPath) {
  ProgramRun run = RunProgram(PFDTOOL_BINARY, {"dump", effectPath});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return run.out;
}

// The effect file that pfdtool build makes of `effect`.
std::string Build(const TempDir& dir, const Json& effect) {
  // Reuses the same two names on each call, so a later build replaces the earlier one.
  const std::string json = dir.Write("built.json", effect.dump());
  ProgramRun run = RunProgram(PFDTOOL_BINARY, {"build", json, "-o", dir.File("built.pfd")});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return ReadFileBytes(dir.File("built.pfd"));
}

// Each test gets its own folder and its own server program. Start leaves client_ holding an open
// session, and TearDown requires the server to end with exit code 0, so an unclean stop fails
// whichever test it follows.
class DesignServerTest : public ::testing::Test {
 protected:
  // Starts a server on `name` in the test's folder, first writing `bytes` there unless empty.
  void Start(const std::string& name, const std::string& bytes = "") {
    // With no bytes the file is left absent, which is how tests open the design page on a new
    // effect.
    path_ = bytes.empty() ? dir_.File(name) : dir_.Write(name, bytes);
    server_ = std::make_unique<DesignProcess>(path_);
    // The streamed text is evaluated only on failure: it stops the server first and then shows
    // what it printed as errors.
    ASSERT_FALSE(server_->address().empty()) << server_->Stop() << server_->errors();
    // This spends the printed entry key, so a test that needs an unused one has to press Enter.
    ASSERT_FALSE(server_->OpenSession().empty());
    client_ = std::make_unique<Client>(*server_);
  }

  // Copies the example into the test's folder, so that saving leaves the built one as it was.
  void StartOnExample(const std::string& name) { Start(name, ReadFileBytes(kExamples + name)); }

  // A test may call this itself before starting a second server. Tests that have already ended the
  // server rely on Stop returning the exit code again.
  void TearDown() override {
    client_.reset();
    if (server_) {
      EXPECT_EQ(server_->Stop(), 0) << "a server stops cleanly on Ctrl-C: " << server_->errors();
    }
  }

  // Members are destroyed in reverse order, so the folder goes last, after the server that has a
  // file in it.
  TempDir dir_;
  std::string path_;
  std::unique_ptr<DesignProcess> server_;
  std::unique_ptr<Client> client_;
};

TEST_F(DesignServerTest, PrintsOneAddressWithA128BitKeyOnTheLoopback) {
  StartOnExample("whirlpool.pfd");
  EXPECT_EQ(server_->address(),
            "http://127.0.0.1:" + std::to_string(server_->port()) + "/#key=" + server_->key());
  // 32 hexadecimal digits of 4 bits each make 128 bits.
  for (const std::string& secret : {server_->key(), server_->secret()}) {
    EXPECT_EQ(secret.size(), 32u);
    EXPECT_EQ(secret.find_first_not_of("0123456789abcdef"), std::string::npos);
  }
  EXPECT_NE(server_->secret(), server_->key());
  // A second server on the same file shows that key and port differ from one run to the next.
  DesignProcess other(path_);
  EXPECT_NE(other.key(), server_->key());
  EXPECT_NE(other.port(), server_->port());
  // The listening socket is bound to 127.0.0.1 (7F000001), not to every address.
  std::ifstream table("/proc/net/tcp");
  std::string line;
  char wanted[32];
  std::snprintf(wanted, sizeof wanted, "0100007F:%04X", static_cast<unsigned>(server_->port()));
  bool listening = false;
  // An all-zero remote end followed by state 0A is a listening socket; without the state a mere
  // connection on that port could match.
  while (std::getline(table, line))
    listening =
        listening || line.find(std::string(wanted) + " 00000000:0000 0A") != std::string::npos;
  EXPECT_TRUE(listening);
  EXPECT_EQ(other.Stop(), 0);
}

// Follows keys through use, replacement and reuse, and checks that new keys leave existing
// sessions alone.
TEST_F(DesignServerTest, EntryKeyOpensOneSessionAndEnterPrintsAFreshOne) {
  StartOnExample("whirlpool.pfd");
  // The address's key was exchanged by Start: it opens nothing now.
  EXPECT_EQ(server_->OpenSession(), "");
  // Enter makes the server print a new address; its key differs from the first and opens a second
  // session.
  const std::string fresh = server_->PressEnter();
  ASSERT_EQ(fresh.size(), 32u);
  EXPECT_NE(fresh, server_->key());
  const std::string second = server_->OpenSession(fresh);
  ASSERT_EQ(second.size(), 32u);
  EXPECT_NE(second, server_->secret());
  EXPECT_EQ(server_->OpenSession(fresh), "");
  // An Enter makes the key before it useless, whether it was used or not.
  const std::string unused = server_->PressEnter();
  ASSERT_FALSE(unused.empty());
  // This second Enter is what replaces `unused`, which was never exchanged.
  ASSERT_FALSE(server_->PressEnter().empty());
  EXPECT_EQ(server_->OpenSession(unused), "");
  // Both sessions go on working.
  for (const std::string& secret : {server_->secret(), second}) {
    httplib::Result result =
        client_->Send("GET", "/api/effect", "", {{"X-Flowtab-Session", secret}});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
  }
  // OpenSession reports a refusal only as "", so the used key is sent once more by hand to see the
  // status and the error body.
  httplib::Result used = client_->Send("POST", "/api/session", Json{{"key", fresh}}.dump());
  ASSERT_TRUE(used);
  EXPECT_EQ(used->status, 403);
  EXPECT_EQ(Json::parse(used->body)["scope"], "request");
}

// An existing file opens at revision 1 and counts as saved at 1.
TEST_F(DesignServerTest, EffectReadsAsPfdtoolDumpWritesIt) {
  StartOnExample("whirlpool.pfd");
  Json state = client_->State();
  EXPECT_EQ(state["revision"], 1);
  EXPECT_EQ(state["savedRevision"], 1);
  EXPECT_EQ(state["file"], Json({{"name", "whirlpool.pfd"}, {"format", "pfd"}}));
  // Json is the ordered kind, whose objects compare as sequences, so the order of the keys has to
  // match as well.
  EXPECT_EQ(state["effect"], Json::parse(Dump(path_)));
}

// The content decides how the file is read: JSON under a .pfd name and an effect file under a
// .json name both open as the effect they hold.
TEST_F(DesignServerTest, ReadsTheFileByItsContentWhateverItsName) {
  const Json expected = Json::parse(Dump(kExamples + "whirlpool.pfd"));
  // The line break and blanks in front mean that the first byte is not the brace, so the format
  // must be recognised past white space.
  Start("named.pfd", "\n  " + ReadFileBytes(FLOWTAB_SOURCE_DIR "/examples/whirlpool.json"));
  EXPECT_EQ(client_->State()["effect"], expected);
  // Stops the first server here, with its exit code checked, before Start replaces it.
  TearDown();
  Start("named.json", ReadFileBytes(kExamples + "whirlpool.pfd"));
  EXPECT_EQ(client_->State()["effect"], expected);
}

// Changes an effect, saves it, and compares the file with what the command line tool makes of the
// same JSON.
TEST_F(DesignServerTest, ReplaceThenSaveWritesWhatPfdtoolBuildWrites) {
  StartOnExample("whirlpool.pfd");
  Json effect = client_->State()["effect"];
  // Both coordinates are exact in binary, so no rounding can blur the comparison of bytes.
  effect["elementLists"][3]["items"][0]["position"] = {{"x", 100.5}, {"y", 90.25}};
  // A letter outside ASCII shows that text is converted the same way on both routes.
  effect["author"] = "caf\u00e9";
  ASSERT_EQ(client_->Replace(1, effect), 200);
  Json state = client_->State();
  EXPECT_EQ(state["revision"], 2);
  // Replacing moves only the current revision; the saved one follows at the save below.
  EXPECT_EQ(state["savedRevision"], 1);
  httplib::Result saved = client_->Send("POST", "/api/save", R"({"revision": 2})");
  ASSERT_TRUE(saved && saved->status == 200);
  EXPECT_EQ(Json::parse(saved->body)["savedRevision"], 2);
  EXPECT_EQ(ReadFileBytes(path_), Build(dir_, effect));
  // The download is compared after the save, when memory and file hold the same effect.
  httplib::Result download = client_->Send("GET", "/api/effect.pfd");
  ASSERT_TRUE(download && download->status == 200);
  EXPECT_EQ(download->body, ReadFileBytes(path_));
}

TEST_F(DesignServerTest, NewJsonFileIsCreatedByTheFirstSaveInJson) {
  Start("fresh.json");
  Json state = client_->State();
  // 0 marks an effect that has never been saved, while its revision already starts at 1.
  EXPECT_EQ(state["savedRevision"], 0);
  // Opening alone must not create the file.
  EXPECT_FALSE(FileExists(path_));
  Json effect = state["effect"];
  effect["elementLists"][1]["items"] =
      Json::array({{{"position", {{"x", 10.0}, {"y", 20.0}}}, {"strength", 5.0}}});
  ASSERT_EQ(client_->Replace(1, effect), 200);
  httplib::Result saved = client_->Send("POST", "/api/save", R"({"revision": 2})");
  ASSERT_TRUE(saved && saved->status == 200);
  // The saved JSON is exactly what pfdtool dump writes of the effect pfdtool build makes of it.
  const std::string pfd = dir_.File("fresh.pfd");
  // Building the saved JSON and dumping the result gives back the same text only if the save wrote
  // the complete form, although the item above named just a few keys.
  ASSERT_EQ(RunProgram(PFDTOOL_BINARY, {"build", path_, "-o", pfd}).exitCode, 0);
  EXPECT_EQ(ReadFileBytes(path_), Dump(pfd));
}

// Runs once for each shared case of bad effect JSON, so the API and pfdtool build are held to the
// same messages.
class InvalidEffectTest : public DesignServerTest,
                          public ::testing::WithParamInterface<JsonErrorCase> {};

TEST_P(InvalidEffectTest, IsRefusedWithPfdtoolBuildsMessageAndChangesNothing) {
  StartOnExample("source_sink.pfd");
  const std::string before = ReadFileBytes(path_);
  // The request is joined as text because some cases are not valid JSON and could not be held in a
  // Json value.
  httplib::Result result = client_->Send(
      "PUT", "/api/effect", std::string(R"({"revision": 1, "effect": )") + GetParam().json + "}");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 400);
  Json body = Json::parse(result->body);
  EXPECT_EQ(body["error"], GetParam().message);
  EXPECT_EQ(body["scope"], "effect");
  const std::string message = GetParam().message;
  // A message that starts with a key path, such as "steps: ...", expects the key "steps". If the
  // part before the first ": " contains a blank it is a sentence, and the key must be empty.
  const std::string key = message.substr(0, message.find(": "));
  EXPECT_EQ(body["key"], key.find(' ') == std::string::npos ? key : "");
  // The refused effect must leave both memory and file as they were.
  EXPECT_EQ(client_->State()["revision"], 1);
  EXPECT_EQ(ReadFileBytes(path_), before);
}

// The effect travels inside a request body, so the cases about what follows the effect's own
// text (a zero byte) do not apply; a zero byte anywhere in a body is refused as not JSON.
std::vector<JsonErrorCase> EffectErrorsInABody() {
  std::vector<JsonErrorCase> cases;
  for (const JsonErrorCase& c : kJsonErrorCases) {
    // string::find with a character also sees zero bytes inside a string.
    if (c.json.find('\0') == std::string::npos) cases.push_back(c);
  }
  return cases;
}

// The list is computed when the suite is registered, since a filtered copy is needed rather than
// the shared table.
INSTANTIATE_TEST_SUITE_P(BuildErrors, InvalidEffectTest,
                         ::testing::ValuesIn(EffectErrorsInABody()));

// Three conflicts in turn: a change from an old revision, a save from an old revision, and a save
// over a file that another program has rewritten.
TEST_F(DesignServerTest, StaleChangesAndSavesAre409AndReloadTakesTheFile) {
  StartOnExample("whirlpool.pfd");
  Json effect = client_->State()["effect"];
  effect["steps"] = 3;
  // Moves the effect from revision 1 to 2, which makes 1 stale for what follows.
  ASSERT_EQ(client_->Replace(1, effect), 200);
  // Another tab still at revision 1.
  effect["steps"] = 4;
  httplib::Result stale =
      client_->Send("PUT", "/api/effect", Json{{"revision", 1}, {"effect", effect}}.dump());
  ASSERT_TRUE(stale);
  EXPECT_EQ(stale->status, 409);
  // The refusal carries the current revision, from which a client can tell how far behind it is.
  EXPECT_EQ(Json::parse(stale->body)["revision"], 2);
  httplib::Result staleSave = client_->Send("POST", "/api/save", R"({"revision": 1})");
  ASSERT_TRUE(staleSave);
  EXPECT_EQ(staleSave->status, 409);
  // 3 is the first writer's value; the stale 4 was not applied.
  EXPECT_EQ(client_->State()["effect"]["steps"], 3);

  // The file changed on disk: a save is refused and the other writer's bytes stay.
  const std::string theirs = ReadFileBytes(kExamples + "doublet_stream.pfd");
  // Overwrites the very file the server has open, as another program would.
  dir_.Write("whirlpool.pfd", theirs);
  // Revision 2 is current here, so only the changed file can be the reason for the 409.
  httplib::Result onDisk = client_->Send("POST", "/api/save", R"({"revision": 2})");
  ASSERT_TRUE(onDisk);
  EXPECT_EQ(onDisk->status, 409);
  EXPECT_EQ(ReadFileBytes(path_), theirs);
  httplib::Result reload = client_->Send("POST", "/api/reload", "{}");
  ASSERT_TRUE(reload && reload->status == 200);
  Json state = Json::parse(reload->body);
  // Reloading counts as a new revision, and the effect is at once saved at it, because memory and
  // disk agree.
  EXPECT_EQ(state["revision"], 3);
  EXPECT_EQ(state["savedRevision"], 3);
  EXPECT_EQ(state["effect"], Json::parse(Dump(path_)));
  // Saving works again because the reload took the other writer's content as the new starting
  // point.
  httplib::Result save = client_->Send("POST", "/api/save", R"({"revision": 3})");
  ASSERT_TRUE(save);
  EXPECT_EQ(save->status, 200);
}

// Compile options and the flowtab options that ask for the same table.
struct CompileCase {
  const char* options;
  // Added after the two paths on flowtab's command line.
  std::vector<std::string> flowtabOptions;
};

TEST_F(DesignServerTest, CompiledTablesAreFlowtabsBytes) {
  StartOnExample("whirlpool.pfd");
  // The two columns must ask for the same table: "width": 100 goes with -x100 and "outOfBounds":
  // "clamp" with -o2. The empty pair compares the defaults of both programs.
  const std::vector<CompileCase> cases = {
      {R"({})", {}},
      {R"({"layout": "dos", "outOfBounds": "clamp"})", {"-o2"}},
      {R"({"layout": "linux", "width": 100, "height": 70})", {"-f2", "-x100", "-y70"}},
      {R"({"layout": "linux", "width": 300, "height": 300, "outOfBounds": "stay"})",
       {"-f2", "-x300", "-y300", "-o3"}},
      {R"({"layout": "winamp", "blend": 7, "outOfBounds": "point", "mapX": 5, "mapY": 2})",
       {"-f3", "-b7", "-o4", "-X5", "-Y2"}},
  };
  for (const CompileCase& c : cases) {
    SCOPED_TRACE(c.options);
    const std::string table = dir_.File("flowtab.tab");
    std::vector<std::string> args = {path_, table};
    args.insert(args.end(), c.flowtabOptions.begin(), c.flowtabOptions.end());
    // flowtab writes the same file on each turn; its exit code is checked first, so a table left
    // from the turn before cannot pass for a new one.
    ASSERT_EQ(RunProgram(FLOWTAB_BINARY, args).exitCode, 0);
    EXPECT_EQ(client_->Compile(Json::parse(c.options)), ReadFileBytes(table));
  }
}

// flowtab draws its random numbers in a new process, while the server has lived through earlier
// requests.
TEST_F(DesignServerTest, TablesOverRandomEnvelopesAreFlowtabsBytesRequestAfterRequest) {
  Start("random.pfd", ReadFileBytes(kExamples + "whirlpool.pfd"));
  Json effect = RandomWhirlpool();
  ASSERT_EQ(client_->Replace(1, effect), 200);
  // flowtab reads the file, so the random effect has to be saved before the two can be compared.
  ASSERT_EQ(client_->Send("POST", "/api/save", R"({"revision": 2})")->status, 200);
  const std::string table = dir_.File("flowtab.tab");
  ASSERT_EQ(RunProgram(FLOWTAB_BINARY, {path_, table}).exitCode, 0);
  // Compiled twice on purpose: if the generator's state carried over from one request to the next,
  // the second table would differ.
  EXPECT_EQ(client_->Compile(Json::object()), ReadFileBytes(table));
  EXPECT_EQ(client_->Compile(Json::object()), ReadFileBytes(table));
}

TEST_F(DesignServerTest, CompileRefusalsNameTheirKey) {
  StartOnExample("whirlpool.pfd");
  // Most cases sit just outside a range, such as width 0, height 65536 or blend 128. The last has
  // a key that is not an option at all. The answer must name the key to blame so that the page can
  // point at it.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {R"({"layout": "vga"})", "layout"},
      {R"({"layout": "linux", "width": 0})", "width"},
      {R"({"height": 65536})", "height"},
      {R"({"blend": 128})", "blend"},
      {R"({"mapX": -1})", "mapX"},
      {R"({"outOfBounds": "point", "mapX": 320})", "mapX"},
      {R"({"layout": "winamp", "outOfBounds": "point", "mapY": 480})", "mapY"},
      {R"({"colour": 1})", "colour"},
  };
  for (const auto& [options, key] : cases) {
    SCOPED_TRACE(options);
    httplib::Result result = client_->Send("POST", "/api/compile", options);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400);
    EXPECT_EQ(Json::parse(result->body)["key"], key);
  }
  // An accuracy of 7 is accepted as part of an effect but cannot be compiled, so the fault lies
  // with the effect and not with the request: 422 instead of 400.
  Json effect = client_->State()["effect"];
  effect["accuracy"] = 7;
  ASSERT_EQ(client_->Replace(1, effect), 200);
  httplib::Result refused = client_->Send("POST", "/api/compile", "{}");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 422);
  EXPECT_EQ(Json::parse(refused->body)["key"], "accuracy");
}

// The doubles of `pfdtool trace` CSV, line by line, as flat [x0, y0, x1, y1, ...] arrays.
std::vector<std::vector<double>> TraceCsv(const std::string& csv) {
  std::vector<std::vector<double>> lines;
  std::istringstream rows(csv);
  std::string row;
  // Skips the row of column names.
  std::getline(rows, row);
  while (std::getline(rows, row)) {
    std::size_t a = row.find(',');
    std::size_t b = row.find(',', a + 1);
    std::size_t c = row.find(',', b + 1);
    const auto line = static_cast<std::size_t>(std::stoul(row.substr(0, a)));
    // Grows the list to the highest number seen; a number without rows would leave an empty line.
    if (lines.size() <= line) lines.resize(line + 1);
    for (auto [from, to] : {std::pair{b + 1, c}, std::pair{c + 1, row.size()}}) {
      double value = 0.0;
      // from_chars rounds to the nearest double whatever the locale, which a comparison bit for
      // bit depends on.
      std::from_chars(row.data() + from, row.data() + to, value);
      lines[line].push_back(value);
    }
  }
  return lines;
}

// Both the plain whirlpool and the one with random terms are traced, each by the API from memory
// and by pfdtool from the saved file.
TEST_F(DesignServerTest, StreamlinesArePfdtoolTracesBitForBit) {
  Start("random.pfd", ReadFileBytes(kExamples + "whirlpool.pfd"));
  for (const Json& effect : {client_->State()["effect"], RandomWhirlpool()}) {
    SCOPED_TRACE(effect.dump().substr(0, 60));
    // The revision is asked for anew because each turn moves it on.
    ASSERT_EQ(client_->Replace(client_->State()["revision"], effect), 200);
    ASSERT_EQ(
        client_->Send("POST", "/api/save", Json{{"revision", client_->State()["revision"]}}.dump())
            ->status,
        200);
    // More start points than one thread takes, so that several threads share the lines.
    Json starts = Json::array();
    std::vector<std::string> args = {"trace", path_};
    for (int k = 0; k < 40; ++k) {
      // The points run from (7.5, 480) to (592.5, 51). They are whole or half numbers, so the six
      // decimals that to_string writes for pfdtool lose nothing and both sides start from the same
      // doubles.
      const double x = 15.0 * k + 7.5;
      const double y = 480.0 - 11.0 * k;
      starts.push_back({x, y});
      args.push_back(std::to_string(x) + "," + std::to_string(y));
    }
    ProgramRun run = RunProgram(PFDTOOL_BINARY, args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // No "decimals" is given, so the coordinates come back unrounded.
    httplib::Result result = client_->Send("POST", "/api/trace", Json{{"starts", starts}}.dump());
    ASSERT_TRUE(result && result->status == 200);
    Json lines = Json::parse(result->body)["lines"];
    // Compares with exact equality, without a tolerance.
    EXPECT_EQ(lines.get<std::vector<std::vector<double>>>(), TraceCsv(run.out));
  }
}

// Checks the factors against values worked out by hand, then the random term, then an index past
// the end.
TEST_F(DesignServerTest, EnvelopeCurveSamplesTheFactorAlongTheRayFromTheElement) {
  Start("curve.json");
  Json effect = client_->State()["effect"];
  // Item 0 has a linear term and item 1 a random one, so each can be sampled by itself.
  effect["elementLists"][3]["items"] = Json::array(
      {{{"position", {{"x", 100.0}, {"y", 100.0}}},
        {"modulation", {{"useLinear", 1}, {"linearScale", 0.5}, {"linearOffset", 2.0}}}},
       {{"position", {{"x", 300.0}, {"y", 100.0}}}, {"modulation", {{"useRandom", 1}}}}});
  ASSERT_EQ(client_->Replace(1, effect), 200);
  // Five samples over 100 fall at distances 0, 25, 50, 75 and 100. With offset 2 and scale 0.5 the
  // second factor is 2 + 0.5 * 25 = 14.5 and the last 2 + 50 = 52.
  httplib::Result linear = client_->Send(
      "POST", "/api/envelope", R"({"list": 3, "index": 0, "distance": 100, "samples": 5})");
  ASSERT_TRUE(linear && linear->status == 200);
  EXPECT_EQ(Json::parse(linear->body)["factors"], Json::parse("[2.0, 14.5, 27.0, 39.5, 52.0]"));
  // A random term is drawn afresh for each request, from the generator's first state.
  const std::string random = R"({"list": 3, "index": 1, "distance": 50, "samples": 20})";
  httplib::Result first = client_->Send("POST", "/api/envelope", random);
  httplib::Result second = client_->Send("POST", "/api/envelope", random);
  ASSERT_TRUE(first && second && first->status == 200);
  EXPECT_EQ(first->body, second->body);
  // The list has two items, so index 2 is the first one past its end.
  httplib::Result missing = client_->Send("POST", "/api/envelope", R"({"list": 3, "index": 2})");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 400);
  EXPECT_EQ(Json::parse(missing->body)["key"], "index");
}

TEST_F(DesignServerTest, PageAndItsScriptsAreServedWithAPolicyOfTheirOwn) {
  StartOnExample("whirlpool.pfd");
  httplib::Result page = client_->Send("GET", "/");
  ASSERT_TRUE(page && page->status == 200);
  EXPECT_NE(page->body.find("<script type=\"module\" src=\"/page/js/main.js\">"),
            std::string::npos);
  const std::string policy = page->get_header_value("Content-Security-Policy");
  EXPECT_NE(policy.find("script-src 'self'"), std::string::npos);
  EXPECT_NE(policy.find("default-src 'none'"), std::string::npos);
  // No directive may be loosened by a keyword such as 'unsafe-inline'.
  EXPECT_EQ(policy.find("unsafe"), std::string::npos);
  httplib::Result script = client_->Send("GET", "/page/js/main.js");
  ASSERT_TRUE(script && script->status == 200);
  // Checks only the start, so a charset may follow the type.
  EXPECT_EQ(script->get_header_value("Content-Type").rfind("text/javascript", 0), 0u);
  // One unknown name, one path that tries to climb out of the page's folder, and one outside
  // /page/: each must be a plain 404.
  for (const char* missing : {"/page/nothing.js", "/page/../design_server.cpp", "/etc/passwd"}) {
    httplib::Result result = client_->Send("GET", missing);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 404) << missing;
  }
}

// A request the guard must refuse: what it is, and how it differs from the page's own.
struct Refusal {
  const char* what;
  std::string method;
  std::string path;
  // Added to the page's headers, or replacing those of the same name.
  httplib::Headers headers;
  // When false, only the headers listed above are sent.
  bool pageHeaders;
};

// Each case spoils a request in one way; afterwards the same change is sent properly, to show that
// nothing else was wrong with it.
TEST_F(DesignServerTest, GuardRefusesWith403AndChangesNothing) {
  StartOnExample("whirlpool.pfd");
  const std::string port = std::to_string(server_->port());
  const std::string secret = server_->secret();
  const std::string origin = "http://127.0.0.1:" + port;
  const std::string header = "X-Flowtab-Session";
  // The secret counts only in its own header: not in a cookie and not in the address. Requests
  // that change something need a matching Origin too, and Host must name this server and its port,
  // even for the page itself.
  const std::vector<Refusal> refusals = {
      {"no secret", "GET", "/api/effect", {}, false},
      {"a wrong secret", "GET", "/api/effect", {{header, std::string(32, '0')}}, true},
      {"the entry key as the secret", "GET", "/api/effect", {{header, server_->key()}}, true},
      {"the secret one digit short", "GET", "/api/effect", {{header, secret.substr(1)}}, true},
      {"the secret in a cookie",
       "GET",
       "/api/effect",
       {{"Cookie", "flowtab_design_" + port + "=" + secret}},
       false},
      {"the secret in the address", "GET", "/api/effect?key=" + secret, {}, false},
      {"the secret in the address of a change",
       "PUT",
       "/api/effect?key=" + secret,
       {{"Origin", origin}},
       false},
      {"another Host", "GET", "/api/effect", {{"Host", "rebound.example:" + port}}, true},
      {"another port in Host", "GET", "/api/effect", {{"Host", "127.0.0.1:1"}}, true},
      {"a change without Origin", "PUT", "/api/effect", {{header, secret}}, false},
      {"a change from another origin",
       "PUT",
       "/api/effect",
       {{"Origin", "http://evil.example"}},
       true},
      {"a save from another origin", "POST", "/api/save", {{"Origin", "http://localhost:1"}}, true},
      {"a save without secret", "POST", "/api/save", {{"Origin", origin}}, false},
      {"a reload from another origin", "POST", "/api/reload", {{"Origin", "null"}}, true},
      {"a key exchange from another origin",
       "POST",
       "/api/session",
       {{"Origin", "http://127.0.0.1:1"}},
       true},
      {"the page from another Host", "GET", "/", {{"Host", "rebound.example:" + port}}, true},
  };
  const std::string before = ReadFileBytes(path_);
  Json effect = client_->State()["effect"];
  effect["author"] = "intruder";
  const std::string change = Json{{"revision", 1}, {"effect", effect}}.dump();
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.what);
    // Sends a body that the route would accept, so a 403 can only come from the guard.
    const std::string body = refusal.path == "/api/save" ? R"({"revision": 1})" : change;
    httplib::Result result =
        client_->Send(refusal.method, refusal.path, body, refusal.headers, refusal.pageHeaders);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 403);
    // Parsing without exceptions lets a non-JSON answer fail the expectation below with its text
    // shown.
    const Json answer = Json::parse(result->body, nullptr, false);
    EXPECT_TRUE(answer.is_object() && answer.contains("error")) << result->body;
  }
  Json state = client_->State();
  // One refused change let through would have moved the revision to 2.
  EXPECT_EQ(state["revision"], 1);
  EXPECT_EQ(state["effect"]["author"], Json::parse(Dump(path_))["author"]);
  EXPECT_EQ(ReadFileBytes(path_), before);
  // The same change from the page itself, under either loopback name, is accepted.
  httplib::Result accepted =
      client_->Send("PUT", "/api/effect", change,
                    {{"Host", "localhost:" + port}, {"Origin", "http://localhost:" + port}});
  ASSERT_TRUE(accepted);
  EXPECT_EQ(accepted->status, 200);
}

TEST_F(DesignServerTest, OversizeBodyIs413AndChangesNothing) {
  StartOnExample("whirlpool.pfd");
  Json effect = client_->State()["effect"];
  // 5 MiB is above the 4 MiB limit but below the 16 MiB at which the server hangs up, so the
  // client gets its 413 and not a broken connection.
  effect["extraInfo"] = std::string(5 << 20, 'x');
  httplib::Result result =
      client_->Send("PUT", "/api/effect", Json{{"revision", 1}, {"effect", effect}}.dump());
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 413);
  EXPECT_EQ(client_->State()["revision"], 1);
}

TEST_F(DesignServerTest, ClientThatStallsMidRequestIsCutOff) {
  StartOnExample("whirlpool.pfd");
  // A plain socket is used because an HTTP client would send a complete request.
  int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(socket, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(server_->port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Ends after a header line, without the blank line that would complete the head.
  const char partial[] = "GET /api/effect HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  // One less than the array's size leaves out the closing zero byte.
  ASSERT_EQ(send(socket, partial, sizeof partial - 1, 0), static_cast<ssize_t>(sizeof partial - 1));
  // The server shuts a connection whose request head is not whole within 2 s (and any that
  // stays silent for 5 s); this end waits at most 15 s for that.
  timeval limit{15, 0};
  // Without a time limit on receiving, a server that failed to close would block the test for
  // good.
  setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  char buffer[256];
  ssize_t got = 0;
  // Reads past anything the server sends before it closes. recv then gives 0 for an orderly end,
  // or -1 when the 15 s run out.
  while ((got = recv(socket, buffer, sizeof buffer, 0)) > 0) {
  }
  EXPECT_EQ(got, 0) << "the connection was not closed by the server";
  close(socket);
}

TEST_F(DesignServerTest, TwoHundredRequestsFromEightClientsAllSucceedInBoundedMemory) {
  StartOnExample("whirlpool.pfd");
  // Measured with the server already running, so only growth caused by the requests counts.
  const long before = server_->ResidentKib();
  const Json starts = Json::array({{100.0, 100.0}, {300.0, 200.0}, {500.0, 400.0}});
  constexpr int kClients = 8;
  constexpr int kRequestsEach = 25;
  // One counter per thread: each writes only its own element, so no lock is needed, and they are
  // read after the threads are joined.
  std::vector<int> failures(kClients, 0);
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      // Each thread has a client, and so a connection, of its own.
      Client client(*server_);
      const std::vector<std::tuple<const char*, const char*, std::string>> requests = {
          {"GET", "/api/effect", ""},
          {"POST", "/api/trace", Json{{"starts", starts}}.dump()},
          {"POST", "/api/compile", "{}"},
          {"GET", "/page/js/main.js", ""}};
      for (int k = 0; k < kRequestsEach; ++k) {
        // Goes round the four requests: 25 turns make seven of the first and six of each other.
        const auto& [method, path, body] = requests[static_cast<std::size_t>(k) % requests.size()];
        httplib::Result result = client.Send(method, path, body);
        if (!result || result->status != 200) ++failures[static_cast<std::size_t>(c)];
      }
    });
  }
  for (std::thread& client : clients) client.join();
  for (int c = 0; c < kClients; ++c)
    EXPECT_EQ(failures[static_cast<std::size_t>(c)], 0) << "client " << c;
  const long after = server_->ResidentKib();
  ASSERT_GT(before, 0);
  // The figures are in KiB, so the bound is 256 MiB.
  EXPECT_LT(after - before, 256 * 1024)
      << "resident memory grew from " << before << " KiB to " << after << " KiB";
}

// Whatever is wrong with a body, the answer is 400 with the API's JSON error, in the API's own
// words: nothing from the JSON or HTTP library in any header or in the body.
TEST_F(DesignServerTest, EveryMalformedBodyIs400WithAJsonErrorOfItsOwn) {
  StartOnExample("whirlpool.pfd");
  // The text after a value starts with "{}", which compile accepts by itself, so a parser that
  // stopped early would let it through. The zero byte needs the explicit length of 16, because a
  // string made from the bare literal would end there.
  const std::vector<std::pair<const char*, std::string>> bodies = {
      {"invalid UTF-8 in the effect", "{\"revision\":1,\"effect\":{\"author\":\"\xff\"}}"},
      {"invalid UTF-8 in a key", "{\"revision\":1,\"\xc3\x28\":2}"},
      {"a lone continuation byte", "\x80"},
      {"an empty body", ""},
      {"only blanks", " \r\n\t"},
      {"an array", "[1, 2]"},
      {"a string", "\"effect\""},
      {"a number", "17"},
      {"null", "null"},
      {"cut short", "{\"revision\": 1, \"effect\": {"},
      {"text after the value", "{} {}"},
      {"a zero byte", std::string("{\"revision\"\0: 1}", 16)},
  };
  // Reload is left out because it ignores its body.
  const std::vector<std::pair<const char*, const char*>> routes = {
      {"PUT", "/api/effect"},    {"POST", "/api/trace"}, {"POST", "/api/compile"},
      {"POST", "/api/envelope"}, {"POST", "/api/save"},  {"POST", "/api/session"}};
  for (const auto& [method, path] : routes) {
    for (const auto& [what, body] : bodies) {
      SCOPED_TRACE(std::string(method) + " " + path + ": " + what);
      httplib::Result result = client_->Send(method, path, body);
      ASSERT_TRUE(result);
      EXPECT_EQ(result->status, 400);
      EXPECT_EQ(result->get_header_value("Content-Type"), "application/json; charset=utf-8");
      const Json answer = Json::parse(result->body, nullptr, false);
      ASSERT_TRUE(answer.is_object()) << result->body;
      // "request" and not "effect": the body as a whole is at fault, even where the bad bytes lie
      // inside the effect.
      EXPECT_EQ(answer["scope"], "request");
      EXPECT_FALSE(answer["error"].get<std::string>().empty());
      // Body and headers are joined, so that one search finds a library's wording wherever it
      // might leak.
      std::string everything = result->body;
      for (const auto& [name, value] : result->headers) everything += name + ": " + value + "\n";
      for (const char* library : {"json.exception", "nlohmann", "EXCEPTION", "parse_error"})
        EXPECT_EQ(everything.find(library), std::string::npos) << everything;
    }
  }
  // None of the malformed bodies sent to the changing routes had an effect.
  EXPECT_EQ(client_->State()["revision"], 1);
}

// Sockets to the server that a hostile local user holds open: idle ones, and slow ones that
// send a request head one byte a second. A socket the server shuts is opened again at once, so
// the count stays up for as long as the pressure lasts.
class HeldConnections {
 public:
  // The first `idle` sockets stay silent and the rest are slow: with 1000 and 200, numbers 1000 to
  // 1199 send.
  HeldConnections(int port, std::size_t idle, std::size_t slow) : port_(port) {
    for (std::size_t k = 0; k < idle + slow; ++k) sockets_.push_back({Open(), k >= idle, 0});
  }
  ~HeldConnections() {
    // A socket that could not be opened is -1, for which close merely fails.
    for (const Held& held : sockets_) close(held.socket);
  }
  // One round, once a second: a byte on every slow socket, and sockets the server shut opened
  // again. Returns how many the server had shut.
  std::size_t Round() {
    std::size_t reopened = 0;
    for (Held& held : sockets_) {
      char probe = 0;
      // Peeking without waiting gives 0 only when the server has ended the connection. An open,
      // silent one gives -1, and waiting bytes stay unread.
      const bool shut = recv(held.socket, &probe, 1, MSG_DONTWAIT | MSG_PEEK) == 0;
      // A socket that failed to open earlier is tried again here and counted as well.
      if (shut || held.socket < 0) {
        close(held.socket);
        held = {Open(), held.slow, 0};
        ++reopened;
      }
      if (held.slow && held.socket >= 0) {
        const char* head = "GET /api/effect HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
        // Once the fixed text is sent, the value of X-Slow grows by an x each round, so the head
        // is never completed.
        const char byte = held.sent < std::strlen(head) ? head[held.sent] : 'x';
        // MSG_NOSIGNAL keeps a connection closed meanwhile from killing the test with SIGPIPE. A
        // byte that was not taken is not counted, so the head has no gaps.
        if (send(held.socket, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1) ++held.sent;
      }
    }
    return reopened;
  }
  std::size_t OpenCount() const {
    std::size_t open = 0;
    for (const Held& held : sockets_) open += held.socket >= 0 ? 1 : 0;
    return open;
  }

 private:
  struct Held {
    int socket;
    bool slow;
    // Bytes of the head sent so far on this connection; back to 0 when it is opened again.
    std::size_t sent;
  };

  // Gives a connected socket or -1; callers keep the -1 and try again in the next round.
  int Open() const {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      close(socket);
      return -1;
    }
    return socket;
  }

  int port_;
  std::vector<Held> sockets_;
};

// The descriptors this test process may open, raised to what 1,200 held sockets need.
bool RaiseDescriptorLimit(rlim_t wanted) {
  // Raises the soft limit only, and gives up if the hard limit is lower than wanted.
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
  if (limit.rlim_cur >= wanted) return true;
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted) return false;
  limit.rlim_cur = wanted;
  return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

TEST_F(DesignServerTest, ValidRequestsAreServedPromptlyWhileIdleAndSlowSocketsAreHeld) {
  constexpr std::size_t kIdle = 1000;
  constexpr std::size_t kSlow = 200;
  constexpr int kRequests = 50;
  // Done before the server starts, because a child process inherits the limit and the server
  // derives its number of connections from it: a limit of 4096 allows 4032, while 1024 would allow
  // only 960, fewer than are held here.
  if (!RaiseDescriptorLimit(4096)) GTEST_SKIP() << "this process may not open 1,200 sockets";
  StartOnExample("whirlpool.pfd");
  HeldConnections held(server_->port(), kIdle, kSlow);
  // All 1,200 must be connected before the timing starts, or the load would be lighter than
  // claimed.
  EXPECT_EQ(held.OpenCount(), kIdle + kSlow);
  std::atomic<bool> done{false};
  std::atomic<std::size_t> reopened{0};
  std::thread pressure([&] {
    const auto start = std::chrono::steady_clock::now();
    // 20 rounds of a second match the 50 requests spaced 400 ms apart, so the pressure covers
    // about the whole measurement.
    for (int second = 0; second < 20 && !done; ++second) {
      reopened += held.Round();
      // Waits for a point counted from the start, so the time a round takes does not shift the
      // later ones.
      std::this_thread::sleep_until(start + std::chrono::seconds(second + 1));
    }
  });
  std::vector<double> milliseconds;
  int served = 0;
  for (int k = 0; k < kRequests; ++k) {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // A fresh connection each time, as a page's request after the idle ones were opened.
    Client fresh(*server_);
    const auto begin = std::chrono::steady_clock::now();
    httplib::Result result = fresh.Send("GET", "/api/effect");
    milliseconds.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
            .count());
    served += result && result->status == 200 ? 1 : 0;
  }
  // Lets the pressure thread stop after its current second instead of finishing its rounds.
  done = true;
  pressure.join();
  std::vector<double> sorted = milliseconds;
  std::sort(sorted.begin(), sorted.end());
  // For 50 values this is the 26th in order.
  const double median = sorted[sorted.size() / 2];
  std::printf(
      "[ figures  ] %d of %d served under %zu idle and %zu slow sockets: median %.2f ms, "
      "slowest %.2f ms; the server shut %zu held sockets, which were opened again\n",
      served, kRequests, kIdle, kSlow, median, sorted.back(), reopened.load());
  RecordProperty("median_ms", std::to_string(median));
  RecordProperty("slowest_ms", std::to_string(sorted.back()));
  // A single request that was refused or went unanswered fails the test, however fast the others
  // were.
  EXPECT_EQ(served, kRequests);
  // Machines are noisy: the bound is ten times what is asked of the server.
  for (double time : milliseconds) EXPECT_LT(time, 2000.0);
}

TEST_F(DesignServerTest, CtrlCWithUnsavedChangesWarnsAndKeepsServingUntilASecond) {
  StartOnExample("whirlpool.pfd");
  Json effect = client_->State()["effect"];
  // Each change builds on the revision left by the one before, so the effect ends at revision 4
  // with three changes unsaved.
  for (uint64_t revision = 1; revision <= 3; ++revision) {
    effect["steps"] = 10 + revision;
    ASSERT_EQ(client_->Replace(revision, effect), 200);
  }
  server_->Signal(SIGINT);
  // The warning must count the changes and name the file.
  EXPECT_EQ(server_->NextErrorLine(10),
            "pfdtool design: 3 unsaved changes in " + path_ +
                "; press Ctrl-C again within 5 s to quit without saving");
  // Still serving, changes included.
  effect["steps"] = 20;
  // Accepted at revision 4: the first Ctrl-C has not made the server refuse changes.
  EXPECT_EQ(client_->Replace(4, effect), 200);
  EXPECT_TRUE(server_->Running());
  // Comes within the 5 s the warning allows, so it ends the program despite the unsaved work.
  server_->Signal(SIGINT);
  // Looks every 20 ms for at most 5 s, so a quick exit does not cost the full wait.
  for (int wait = 0; wait < 250 && server_->Running(); ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(server_->Running());
  EXPECT_EQ(server_->Stop(), 0);
}

TEST_F(DesignServerTest, CtrlCWithEverythingSavedQuitsAtOnce) {
  StartOnExample("whirlpool.pfd");
  Json effect = client_->State()["effect"];
  effect["steps"] = 12;
  ASSERT_EQ(client_->Replace(1, effect), 200);
  // With the save, revision 2 is both current and saved, so there is nothing left to warn about.
  ASSERT_EQ(client_->Send("POST", "/api/save", R"({"revision": 2})")->status, 200);
  // One signal must be enough here.
  server_->Signal(SIGINT);
  for (int wait = 0; wait < 250 && server_->Running(); ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(server_->Running());
  EXPECT_EQ(server_->Stop(), 0);
  // No warning may have been printed on the way out.
  EXPECT_EQ(server_->errors(), "");
}

TEST(DesignCommandTest, RefusesAnEffectFileItCannotUseWithExitCode1) {
  TempDir dir;
  // One file per kind of fault: a binary one that is cut short, JSON that breaks off, and
  // well-formed JSON with a value of the wrong type. The binary case gives its length because it
  // contains zero bytes.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"short.pfd", std::string("\x01\x00\x00\x00\x05", 5)},
      {"broken.json", "{\"steps\": "},
      {"wrong.json", R"({"steps": "many"})"},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    const std::string path = dir.Write(name, bytes);
    ProgramRun run = RunProgram(PFDTOOL_BINARY, {"design", path});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    // The message has to open with the command and the file's path.
    EXPECT_EQ(run.err.rfind("pfdtool design: " + path + ": ", 0), 0u) << run.err;
    // A file that was refused must be left byte for byte as it was.
    EXPECT_EQ(ReadFileBytes(path), bytes);
  }
}

// Exit code 2 sets a port that cannot be had apart from an unusable effect file, which gives 1.
TEST(DesignCommandTest, APortInUseIsExitCode2) {
  TempDir dir;
  DesignProcess first(dir.File("a.json"));
  ASSERT_FALSE(first.address().empty());
  // The second run has a file of its own, so the port is the only thing the two compete for.
  ProgramRun run = RunProgram(
      PFDTOOL_BINARY, {"design", dir.File("b.json"), "--port", std::to_string(first.port())});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("cannot listen"), std::string::npos) << run.err;
  EXPECT_EQ(first.Stop(), 0);
}

}  // namespace
