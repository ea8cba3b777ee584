// The lost-coins query against a real HTTP server on loopback (a small Python server the suite
// starts and stops) and against file:// documents.
#include "game/account/LostQuery.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "AccountTestSupport.hpp"
#include "engine/base/MainQueue.hpp"
#include "engine/core/Ref.hpp"
#include "engine/net/HttpClient.hpp"
#include "engine/store/KeyValueStore.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Counts both callbacks together, so a test can tell one report from two or none.
class Recorder : public LostObserver {
 public:
  void onLostSuccess(UserInfo info) override {
    ++reports;
    restored = info;
  }
  void onLostFail(std::string reason) override {
    ++reports;
    failReason = std::move(reason);
  }
  int reports = 0;
  std::optional<UserInfo> restored;
  // Optional because the reason may be empty: comparing it with "" succeeds only if onLostFail
  // really ran.
  std::optional<std::string> failReason;
};

// The server process, shared by the whole suite.
struct Server {
  // Stays -1 until the fork, which lets the teardown tell whether there is a process to stop.
  pid_t pid = -1;
  int port = 0;
  fs::path docs;
};
// A plain pointer because the suite's set-up and teardown are static and have no fixture object to
// keep it in.
Server* server = nullptr;

class LostQueryTest : public ::testing::Test {
 public:
  // Runs once before the first test: makes the document directory, starts the server on it and
  // waits for the port the server prints.
  static void SetUpTestSuite() {
    server = new Server;
    // The process id in the name keeps two test runs at the same time out of each other's
    // documents.
    server->docs = fs::temp_directory_path() / ("velmora-lost-" + std::to_string(::getpid()));
    fs::create_directories(server->docs);
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    server->pid = ::fork();
    // In the child the pipe becomes standard output, so what the script prints reaches the parent.
    // If python3 can't be started, _exit leaves at once without running the exit handlers copied
    // from the test program.
    if (server->pid == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      std::string script = std::string(VELMORA_SOURCE_DIR) + "/tests/game/account/loopback_server.py";
      ::execlp("python3", "python3", script.c_str(), server->docs.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    // The stream takes over the read end, so the fclose below closes the descriptor too.
    FILE* in = ::fdopen(out[0], "r");
    ASSERT_NE(in, nullptr);
    // Blocks until the server has printed its port. If the child dies first, the read meets the
    // end of the pipe and fails instead of hanging, which works only because the parent has closed
    // its own copy of the write end.
    ASSERT_EQ(std::fscanf(in, "%d", &server->port), 1) << "the loopback server did not start";
    std::fclose(in);
  }
  static void TearDownTestSuite() {
    // The check matters because kill with -1 would signal every process the user may signal.
    // Waiting for the child also reaps it, before its documents are removed.
    if (server->pid > 0) {
      ::kill(server->pid, SIGTERM);
      ::waitpid(server->pid, nullptr, 0);
    }
    fs::remove_all(server->docs);
    delete server;
    server = nullptr;
  }

 protected:
  // A new store for each test, so a cfg_ver left by one test can't make the next one's document
  // look already handled.
  void SetUp() override {
    stage::KeyValueStore::setShared(stage::KeyValueStore::inMemory());
  }
  void TearDown() override { stage::ReleasePool::shared().drain(); }

  static std::string serve(const std::string& name, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // anyone can request the address. Using a name again replaces the document.
    std::ofstream(server->docs / name) << text;
    return "http://127.0.0.1:" + std::to_string(server->port) + "/doc/" + name;
  }
  // For the server's other paths, such as /hang and /status/500, which need no document.
  static std::string at(const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(server->port) + path;
  }

  // Runs one query to its report (or gives up after `limit`).
  Recorder run(const std::string& url, const std::string& uid, long timeoutSeconds = 5,
               std::chrono::seconds limit = std::chrono::seconds(10)) {
    Recorder recorder;
    LostQuery* q = LostQuery::create(url, uid);
    // The observer has to be in place before query(), since the report goes to it.
    q->observer = &recorder;
    q->setTimeoutSeconds(timeoutSeconds);
    q->query();
    stage::ReleasePool::shared().drain();  // the query keeps itself alive while it waits
    auto deadline = std::chrono::steady_clock::now() + limit;
    // Answers arrive as tasks on the main queue, so this loop plays the part of the game's main
    // thread. It sleeps only when nothing was waiting. After the limit the recorder comes back
    // with 0 reports, and the test's own checks fail.
    while (recorder.reports == 0 && std::chrono::steady_clock::now() < deadline) {
      if (stage::MainQueue::shared().drain() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return recorder;
  }

  // Asked for afresh at each use, because SetUp replaces the shared store.
  stage::KeyValueStore& store() { return stage::KeyValueStore::shared(); }
};

// The stored version is 2 and the document's is 3, so it is applied and 3 is stored. With no
// member for this player, the query ends in a failure with an empty reason.
TEST_F(LostQueryTest, NewVersionWithoutEntryIsAppliedOnceAndFails) {
  store().setInt("cfg_ver", 2);
  testing::LogCapture log;
  std::string url = serve("v3.json", R"({"ver":3})");
  Recorder first = run(url, "player-1");
  EXPECT_EQ(first.reports, 1);
  EXPECT_EQ(first.failReason, "");
  EXPECT_EQ(store().getInt("cfg_ver"), 3);
  EXPECT_TRUE(log.contains(">>querying, uid:player-1, query:" + url));
  EXPECT_TRUE(log.contains("ver remote:3"));
  EXPECT_TRUE(log.contains(">> not need to get lost"));

  // The same document again: 3 is now also the stored version, so the document is skipped and the
  // observer still gets its report.
  Recorder second = run(url, "player-1");
  EXPECT_EQ(second.failReason, "");
  EXPECT_TRUE(log.contains("no need to parser cfg, as parsered before"));
  EXPECT_EQ(store().getInt("cfg_ver"), 3);
}

// The member named by the uid carries the amounts: cp becomes chips, bt boosters and xp
// experience. Fields it doesn't mention stay 0, and the entry of the other player is left alone.
TEST_F(LostQueryTest, EntryOfThePlayerRestoresItsAmountsAndStoresTheSettings) {
  testing::LogCapture log;
  std::string doc =
      R"({"ver":4,"httpsrv":"https://packs.example.net/base/","ld":7,"srv":2,"amazon":1,)"
      R"("player-1":{"cp":"500","bt":"0","xp":"100"},"other":{"cp":"9"}})";
  Recorder r = run(serve("v4.json", doc), "player-1");
  ASSERT_TRUE(r.restored.has_value());
  EXPECT_EQ(r.restored->chips, 500);
  EXPECT_EQ(r.restored->boosters, 0);
  EXPECT_EQ(r.restored->xp, 100);
  EXPECT_EQ(r.restored->dailyBonusTime, 0);
  EXPECT_EQ(r.restored->jackpotMega, 0);
  EXPECT_EQ(store().getString("httpsrv"), "https://packs.example.net/base/");
  EXPECT_EQ(store().getInt("cfg_ver"), 4);
  EXPECT_EQ(store().getInt("ld"), 7);
  EXPECT_EQ(store().getInt("srv"), 2);
  EXPECT_EQ(store().getInt("amazon"), 1);
  EXPECT_TRUE(log.contains(">> query success:\n" + doc));
  EXPECT_TRUE(log.contains(">> need to get lost"));
  EXPECT_TRUE(log.contains("cp:500"));
  EXPECT_TRUE(log.contains("bt:0"));
  EXPECT_TRUE(log.contains("xp:100"));

  // The next start sees the same version: the entry is not honoured twice.
  Recorder again = run(serve("v4.json", doc), "player-1");
  EXPECT_FALSE(again.restored.has_value());
  EXPECT_EQ(again.reports, 1);
}

TEST_F(LostQueryTest, EmptyUidLooksUpTheMemberNamedByTheEmptyText) {
  // The store is new and holds no cfg_ver, so version 1 is enough for the entry to be read.
  Recorder r = run(serve("empty-uid.json", R"({"ver":1,"":{"cp":"12","bt":"3","xp":"4"}})"), "");
  ASSERT_TRUE(r.restored.has_value());
  EXPECT_EQ(r.restored->chips, 12);
  EXPECT_EQ(r.restored->boosters, 3);
  EXPECT_EQ(r.restored->xp, 4);
}

TEST_F(LostQueryTest, ReadsAmountsGivenAsJsonIntegersAndRefusesBadOnes) {
  struct Case {
    const char* entry;
    bool restores;
    int64_t chips;
  };
  // An amount is taken as a JSON integer or as decimal text, and one bad amount refuses the entry.
  // The largest accepted is 9223372036854775807; one more is refused, not wrapped. Leading zeros
  // do no harm: "000500" is 500.
  const Case cases[] = {
      {R"({"cp":500,"bt":2,"xp":100})", true, 500},
      {R"({"cp":"700"})", true, 700},  // absent amounts are 0
      {R"({"cp":"-5","bt":"0","xp":"0"})", false, 0},
      {R"({"cp":-5})", false, 0},
      {R"({"cp":"lots"})", false, 0},
      {R"({"cp":1.5})", false, 0},
      {R"({"cp":true})", false, 0},
      {R"("500")", false, 0},
      // Only plain decimal integers within the 64-bit range: no fraction, exponent, sign or tail.
      {R"({"cp":"1.5e9"})", false, 0},
      {R"({"cp":1.5e9})", false, 0},
      {R"({"cp":"12abc"})", false, 0},
      {R"({"cp":" 12"})", false, 0},
      {R"({"cp":"+12"})", false, 0},
      {R"({"cp":""})", false, 0},
      {R"({"cp":"12345678901234567890123"})", false, 0},
      {R"({"cp":12345678901234567890123})", false, 0},
      {R"({"cp":"9223372036854775808"})", false, 0},
      {R"({"cp":18446744073709551615})", false, 0},
      {R"({"cp":"9223372036854775807"})", true, INT64_MAX},
      {R"({"cp":9223372036854775807})", true, INT64_MAX},
      {R"({"cp":"000500"})", true, 500},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // Each document has version 1. Without this reset the first case would leave 1 in the store
    // and the later entries would be skipped unread.
    store().setInt("cfg_ver", 0);
    testing::LogCapture log;
    std::string name = "entry" + std::to_string(n++) + ".json";
    Recorder r = run(serve(name, std::string(R"({"ver":1,"p":)") + c.entry + "}"), "p");
    EXPECT_EQ(r.reports, 1);
    EXPECT_EQ(r.restored.has_value(), c.restores);
    if (c.restores) {
      EXPECT_EQ(r.restored->chips, c.chips);
    } else {
      EXPECT_TRUE(log.contains(">> lost entry refused"));
    }
    EXPECT_EQ(store().getInt("cfg_ver"), 1);  // the version is used up either way
  }
}

// Each setting is judged by itself: ld is text and srv has a fraction, so both are left out, while
// amazon from the same document is stored.
TEST_F(LostQueryTest, StoresOnlySettingsOfTheRightKind) {
  testing::LogCapture log;
  run(serve("kinds.json", R"({"ver":1,"ld":"7","srv":2.5,"amazon":3,"httpsrv":"file:///etc/"})"), "p");
  EXPECT_FALSE(store().contains("ld"));
  EXPECT_FALSE(store().contains("srv"));
  EXPECT_EQ(store().getInt("amazon"), 3);
  EXPECT_FALSE(store().contains("httpsrv"));  // a downloaded document may not point at local files
  EXPECT_TRUE(log.contains(">> config \"httpsrv\" ignored"));

  // Another scheme, a script, a missing host, a space in the host and a number are all refused.
  // The second literal needs the x delimiter because its text contains the sequence that would
  // otherwise end a raw string.
  for (const char* bad : {R"("ftp://host/")", R"x("javascript:alert(1)")x", R"("http://")", R"("http://a b/")", "42"}) {
    SCOPED_TRACE(bad);
    run(serve("srv.json", std::string(R"({"httpsrv":)") + bad + "}"), "p");
    EXPECT_FALSE(store().contains("httpsrv"));
  }
  // The scheme is accepted in capitals and the address is stored just as written. The document has
  // no ver, which doesn't keep its address from being stored.
  run(serve("srv.json", R"({"httpsrv":"HTTP://127.0.0.1:8000/packs/"})"), "p");
  EXPECT_EQ(store().getString("httpsrv"), "HTTP://127.0.0.1:8000/packs/");
}

TEST_F(LostQueryTest, LocalDocumentMayNameALocalPackServer) {
  fs::path file = server->docs / "local.json";
  std::ofstream(file) << R"({"ver":2,"httpsrv":"file:///srv/packs/"})";
  Recorder r = run("file://" + file.string(), "p");
  EXPECT_EQ(r.failReason, "");
  EXPECT_EQ(store().getString("httpsrv"), "file:///srv/packs/");
  EXPECT_EQ(store().getInt("cfg_ver"), 2);
}

TEST_F(LostQueryTest, BodyThatIsNotJsonFailsAndStoresNothing) {
  // Arrays nested 1001 deep are refused although the brackets match. At 2002 characters the text
  // is also long enough to show that the log line is cut.
  const std::string deep = std::string(1001, '[') + std::string(1001, ']');
  // The good members come before the deep one, so this catches a reader that stores settings
  // before the whole document has been accepted. The truncated case below does the same.
  const std::string deepInside = R"({"ver":5,"httpsrv":"http://x/","p":)" + deep + "}";
  for (const std::string& body : {std::string("<html>not json</html>"), std::string(), std::string("[1,2]"),
                                  std::string(R"({"ver":5,"httpsrv":"http://x/")"), deep, deepInside}) {
    SCOPED_TRACE(body.substr(0, 60));
    testing::LogCapture log;
    Recorder r = run(serve("bad.json", body), "p");
    EXPECT_EQ(r.failReason, "");
    EXPECT_TRUE(log.contains("not an invalid json file"));
    EXPECT_FALSE(store().contains("cfg_ver"));
    EXPECT_FALSE(store().contains("httpsrv"));
    EXPECT_EQ(r.reports, 1);
    // The body is logged, but of a document that is not one only its start.
    for (const std::string& line : log.lines) EXPECT_LT(line.size(), 600u);
  }
}

TEST_F(LostQueryTest, ServerErrorsAndNoServerEndInFailure) {
  // A port nobody listens on.
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zeroed, so the port is 0 and bind picks a free one; getsockname then tells which. Once the
  // socket is closed, a connection to that port is refused.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(s);
  std::string down = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/doc/x.json";

  // A refused connection and two HTTP error codes must look the same to the observer: one report,
  // an empty reason and nothing stored.
  for (const std::string& url : {down, at("/status/500"), at("/status/404")}) {
    SCOPED_TRACE(url);
    testing::LogCapture log;
    Recorder r = run(url, "p");
    EXPECT_EQ(r.reports, 1);
    EXPECT_EQ(r.failReason, "");
    EXPECT_TRUE(log.contains(">> query error:"));
    EXPECT_FALSE(store().contains("cfg_ver"));
  }
}

TEST_F(LostQueryTest, ServerThatNeverAnswersTimesOut) {
  testing::LogCapture log;
  auto start = std::chrono::steady_clock::now();
  Recorder r = run(at("/hang"), "p", /*timeoutSeconds=*/1);
  EXPECT_EQ(r.reports, 1);
  EXPECT_EQ(r.failReason, "");
  EXPECT_TRUE(log.contains(">> query error:"));
  // The bound sits above the one-second timeout to allow for a slow machine, yet below the ten
  // seconds after which run() gives up.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
}

TEST_F(LostQueryTest, AnswerWithoutObserverOrResponseIsHandled) {
  LostQuery* q = LostQuery::create(serve("v1.json", R"({"ver":1})"), "p");
  q->query();  // no observer: the answer is handled and dropped
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // With no observer there is no report to wait for, so the stored version shows that the answer
  // was handled.
  while (store().getInt("cfg_ver") != 1 && std::chrono::steady_clock::now() < deadline) {
    if (stage::MainQueue::shared().drain() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(store().getInt("cfg_ver"), 1);

  testing::LogCapture log;
  Recorder recorder;
  LostQuery* nil = LostQuery::create("http://unused/", "p");
  nil->observer = &recorder;
  // Called directly, without query(), so nothing is sent to the address; this is the only way here
  // to hand over a missing response.
  nil->onReqComplete(nullptr);
  EXPECT_TRUE(log.contains(">> query error: response is nil"));
  EXPECT_EQ(recorder.failReason, "");
}

TEST_F(LostQueryTest, QueryWhoseAnswerIsDroppedGoesWithIt) {
  // Reports its own destruction through a flag of the test, which therefore has to outlive it.
  struct Probe : LostQuery {
    explicit Probe(bool& g) : gone(g) {}
    ~Probe() override { gone = true; }
    bool& gone;
  };
  bool gone = false;
  LostQuery* q = stage::initAndAutorelease(new Probe(gone), serve("drop.json", "{}"), std::string("p"));
  q->query();
  // Drops the pool's hold on the query; from here only the request or its waiting answer keeps it
  // alive.
  stage::ReleasePool::shared().drain();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Waits for the network side only. The main queue is deliberately not drained, so the finished
  // answer stays in it.
  while (stage::HttpClient::shared().inFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(gone);
  // Clearing discards the waiting answer without running it, and with it goes the last hold on the
  // query.
  stage::MainQueue::shared().clear();  // the game ended before the answer was handled
  EXPECT_TRUE(gone);
}

}  // namespace
}  // namespace velmora
