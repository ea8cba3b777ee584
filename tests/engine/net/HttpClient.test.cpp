/*
 * Runs stage::HttpClient against real endpoints: a python3 server or a bare socket on loopback,
 * and file URLs in a temporary folder. Most tests go through fetch, which sends one request,
 * drains a MainQueue on the test's own thread and hands back the answer, or an empty optional if
 * none came in time. Tests that need several requests on one client, or its destruction during a
 * transfer, build the queue and the client themselves. The queue is declared outside the client's
 * block each time, because the client is built on it and must go first.
 */
#include "engine/net/HttpClient.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Owns a fresh folder for one test and removes it with its contents at the end. Copying is deleted
// because two owners would remove the same folder.
class TempDir {
 public:
  TempDir() {
    // mkdtemp overwrites the trailing X characters in place, so the template has to be a writable
    // string; path_ copies the result before tmpl goes away.
    std::string tmpl = (fs::temp_directory_path() / "velmora-net-XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data());
  }
  ~TempDir() {
    // The error_code overload reports filesystem errors through ec, where the other one would
    // throw out of a destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  [[nodiscard]] const fs::path& path() const { return path_; }
  void write(const std::string& name, const std::string& text) const {
    // The temporary stream is closed at the end of this statement, so a server or client can read
    // the file as soon as write returns.
    std::ofstream(path_ / name, std::ios::binary) << text;
  }

 private:
  fs::path path_;
};

// A loopback TCP socket bound to a free port; listening (so connections are accepted by the kernel
// but never answered) or closed again (so the port is free for a server).
class LoopbackPort {
 public:
  // Leaves sin_port at zero, which makes the kernel pick a free port at bind; getsockname then
  // reads the choice back. When listen is false the number is reserved no longer once the
  // constructor returns.
  explicit LoopbackPort(bool listen) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    if (listen) {
      ::listen(fd_, 8);
    } else {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~LoopbackPort() {
    // The constructor sets fd_ to -1 after closing it, so the same descriptor is not closed a
    // second time, when it might already belong to something else.
    if (fd_ >= 0) ::close(fd_);
  }
  LoopbackPort(const LoopbackPort&) = delete;
  LoopbackPort& operator=(const LoopbackPort&) = delete;
  [[nodiscard]] int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Tells whether something accepts TCP connections on this loopback port. The probe connection is
// closed again without sending a byte.
bool canConnect(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

// A python3 web server on loopback serving a folder, stopped (by its pid) at the end.
class PythonServer {
 public:
  // Starts python3 in the folder and waits for its port to accept connections. The word PORT in
  // args stands for the chosen number: with port 40000, {"serve.py", "PORT"} runs "python3
  // serve.py 40000". A failed start does not throw, so callers check up() before they go on.
  PythonServer(const fs::path& folder, const std::vector<std::string>& args) {
    port_ = LoopbackPort(false).port();
    std::vector<std::string> argv = {"python3"};
    for (const auto& a : args) argv.push_back(a == "PORT" ? std::to_string(port_) : a);
    std::vector<char*> raw;
    // posix_spawnp takes a null-terminated array of mutable char pointers. They point into the
    // strings of argv, which must not change once raw is filled.
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);  // its request log
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::string cwd = folder.string();
    // Changes the folder of the child only. http.server serves its current folder, and scripts can
    // name files next to them without a path.
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    // The result is an error number, not -1 with errno. pid_ is put back to -1 because its content
    // is unspecified after a failed spawn.
    if (posix_spawnp(&pid_, "python3", &actions, nullptr, raw.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // Up to 200 tries 25 ms apart give the server about five seconds to come up; a failed spawn
    // skips the wait.
    for (int i = 0; i < 200 && pid_ > 0 && !canConnect(port_); ++i) std::this_thread::sleep_for(25ms);
  }
  // waitpid reaps the child, so no zombie stays behind and the server is gone before the folder it
  // serves, declared earlier in the tests, is removed.
  ~PythonServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  PythonServer(const PythonServer&) = delete;
  PythonServer& operator=(const PythonServer&) = delete;
  // A process id proves only that the spawn worked; python3 may have exited since, so the port is
  // probed as well.
  [[nodiscard]] bool up() const { return pid_ > 0 && canConnect(port_); }
  [[nodiscard]] std::string base(const char* scheme = "http") const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_);
  }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

// Sends a request and drains the queue on this (the "main") thread until the answer arrives.
struct Answer {
  stage::HttpResponse response;
  std::thread::id thread;
};
// An empty result means no answer within limit, which is not the same as an answer that carries an
// error. The inner block destroys the client before the locals its callback refers to.
std::optional<Answer> fetch(stage::HttpRequest request, std::chrono::seconds limit = 30s) {
  stage::MainQueue queue;
  std::optional<Answer> answer;
  {
    stage::HttpClient client(queue);
    client.send(std::move(request), [&](const stage::HttpResponse& r) { answer = Answer{r, std::this_thread::get_id()}; });
    auto until = std::chrono::steady_clock::now() + limit;
    while (!answer && std::chrono::steady_clock::now() < until) {
      queue.drain();
      std::this_thread::sleep_for(2ms);
    }
  }
  return answer;
}
stage::HttpRequest requestFor(const std::string& url) {
  stage::HttpRequest r;
  r.url = url;
  return r;
}

TEST(HttpClient, FetchesFromALoopbackServerAndAnswersOnTheDrainingThread) {
  TempDir dir;
  const std::string doc = R"({"ver":4,"httpsrv":"http://127.0.0.1/packs/"})";
  dir.write("com.velmora.tovalo", doc);
  PythonServer server(dir.path(), {"-m", "http.server", "PORT", "--bind", "127.0.0.1"});
  ASSERT_TRUE(server.up());

  auto ok = fetch(requestFor(server.base() + "/com.velmora.tovalo"));
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->thread, std::this_thread::get_id());
  EXPECT_TRUE(ok->response.succeeded()) << ok->response.error;
  EXPECT_EQ(ok->response.status, 200);
  EXPECT_EQ(ok->response.body, doc);

  // A 404 is a finished exchange but not a success: the status is kept, while the error page that
  // the server sends along is not passed on as a body.
  auto missing = fetch(requestFor(server.base() + "/nothing-here"));
  ASSERT_TRUE(missing);
  EXPECT_FALSE(missing->response.succeeded());
  EXPECT_EQ(missing->response.status, 404);
  EXPECT_EQ(missing->response.error, "HTTP status 404");
  EXPECT_TRUE(missing->response.body.empty());

  auto small = requestFor(server.base() + "/com.velmora.tovalo");
  // The document is 45 bytes long, so a limit of 10 must stop it; the bytes already received are
  // withheld, not returned cut short.
  small.maxBodyBytes = 10;
  auto tooLarge = fetch(small);
  ASSERT_TRUE(tooLarge);
  EXPECT_EQ(tooLarge->response.error, "the answer is larger than 10 bytes");
  EXPECT_TRUE(tooLarge->response.body.empty());
}

TEST(HttpClient, AnswersRequestsInTheOrderTheyWereSent) {
  TempDir dir;
  // File f0 holds 1 byte and f4 holds 5, so the size of a body tells which request it answers.
  for (int i = 0; i < 5; ++i) dir.write("f" + std::to_string(i), std::string(static_cast<size_t>(i + 1), 'x'));
  stage::MainQueue queue;
  std::vector<size_t> sizes;
  {
    stage::HttpClient client(queue);
    for (int i = 0; i < 5; ++i) {
      client.get("file://" + (dir.path() / ("f" + std::to_string(i))).string(),
                 [&](const stage::HttpResponse& r) { sizes.push_back(r.body.size()); });
    }
    for (int i = 0; i < 2000 && sizes.size() < 5; ++i) {
      queue.drain();
      std::this_thread::sleep_for(2ms);
    }
    // Read while the client is still alive: once the fifth callback has run, no request may be
    // counted as open.
    EXPECT_EQ(client.inFlight(), 0u);
  }
  EXPECT_EQ(sizes, (std::vector<size_t>{1, 2, 3, 4, 5}));
}

TEST(HttpClient, SavesTheBodyToAFileOnlyWhenTheTransferSucceeds) {
  TempDir dir;
  std::string pack(200000, '\0');
  // The values run 7, 38, 69 and so on modulo 256 and pass through all byte values, zero and
  // newline included, so lost, shifted or translated bytes would show in the comparison.
  for (size_t i = 0; i < pack.size(); ++i) pack[i] = static_cast<char>(i * 31 + 7);
  dir.write("pack.zip", pack);
  PythonServer server(dir.path(), {"-m", "http.server", "PORT", "--bind", "127.0.0.1"});
  ASSERT_TRUE(server.up());
  const fs::path target = dir.path() / "saved.zip";
  auto readAll = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };

  auto request = requestFor(server.base() + "/pack.zip");
  request.saveTo = target.string();
  size_t lastReceived = 0, lastTotal = 0;
  // Returning true lets the transfer go on. The two counters are read only after fetch has
  // returned and its client is gone.
  request.progress = [&](size_t received, size_t total) {
    lastReceived = received;
    lastTotal = total;
    return true;
  };
  auto saved = fetch(request);
  ASSERT_TRUE(saved);
  EXPECT_TRUE(saved->response.succeeded()) << saved->response.error;
  EXPECT_TRUE(saved->response.body.empty());
  EXPECT_EQ(readAll(target), pack);
  EXPECT_EQ(lastReceived, pack.size());
  EXPECT_EQ(lastTotal, pack.size());
  EXPECT_FALSE(fs::exists(target.string() + ".part"));

  // A failed or cancelled transfer leaves the earlier file as it was and no part file.
  auto missing = requestFor(server.base() + "/nothing.zip");
  missing.saveTo = target.string();
  auto notFound = fetch(missing);
  ASSERT_TRUE(notFound);
  EXPECT_EQ(notFound->response.error, "HTTP status 404");
  auto cancelled = requestFor(server.base() + "/pack.zip");
  cancelled.saveTo = target.string();
  // Accepts calls made before any data has come and refuses at the first bytes, so the
  // cancellation hits a transfer that has really begun.
  cancelled.progress = [](size_t received, size_t) { return received == 0; };
  auto stopped = fetch(cancelled);
  ASSERT_TRUE(stopped);
  EXPECT_EQ(stopped->response.error, "cancelled");
  EXPECT_EQ(readAll(target), pack);
  EXPECT_FALSE(fs::exists(target.string() + ".part"));
}

TEST(HttpClient, ReadsFileUrlsAndReportsMissingFiles) {
  TempDir dir;
  dir.write("version", "7\n");
  auto ok = fetch(requestFor("file://" + (dir.path() / "version").string()));
  ASSERT_TRUE(ok);
  EXPECT_TRUE(ok->response.succeeded()) << ok->response.error;
  // A file URL has no HTTP status, so success comes with 0 here and callers cannot test for 200
  // alone.
  EXPECT_EQ(ok->response.status, 0);
  EXPECT_EQ(ok->response.body, "7\n");

  auto missing = fetch(requestFor("file://" + (dir.path() / "absent").string()));
  ASSERT_TRUE(missing);
  EXPECT_FALSE(missing->response.succeeded());
  EXPECT_FALSE(missing->response.error.empty());
}

// Opening a FIFO for reading can block until a writer comes, and /dev/zero has no end, so a client
// that simply read them would not finish. The folder is the third kind to be turned down.
TEST(HttpClient, RefusesLocalAddressesThatAreNotRegularFilesInsteadOfWaitingOnThem) {
  TempDir dir;
  const fs::path fifo = dir.path() / "version";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo.string(), dir.path().string(), std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    auto answer = fetch(requestFor("file://" + path), 10s);
    ASSERT_TRUE(answer) << "no answer: the transfer waits on the file";
    EXPECT_FALSE(answer->response.succeeded());
    EXPECT_NE(answer->response.error.find("not a regular file"), std::string::npos) << answer->response.error;
  }
}

TEST(HttpClient, RefusesOtherSchemesAndMethods) {
  auto ftp = fetch(requestFor("ftp://127.0.0.1/x"));
  ASSERT_TRUE(ftp);
  EXPECT_FALSE(ftp->response.succeeded());
  // The scheme is one the client accepts, which leaves the method as the reason for the refusal.
  auto put = requestFor("file:///etc/hostname");
  put.method = "DELETE";
  auto refused = fetch(put);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->response.error, "unsupported method DELETE");
}

TEST(HttpClient, GivesAnErrorForADeadOrSilentServerInsteadOfHanging) {
  const int deadPort = LoopbackPort(false).port();  // nothing listens there
  auto dead = fetch(requestFor("http://127.0.0.1:" + std::to_string(deadPort) + "/x"));
  ASSERT_TRUE(dead);
  EXPECT_FALSE(dead->response.succeeded());
  EXPECT_EQ(dead->response.status, 0);
  EXPECT_FALSE(dead->response.error.empty());

  LoopbackPort silent(true);  // accepts connections, never answers
  auto request = requestFor("http://127.0.0.1:" + std::to_string(silent.port()) + "/x");
  // One second is far below the 30 that fetch waits, so an answer shows that the client itself
  // gave up.
  request.timeoutSeconds = 1;
  auto timedOut = fetch(request);
  ASSERT_TRUE(timedOut) << "no answer at all";
  EXPECT_FALSE(timedOut->response.succeeded());
  // The first letter is left out so that "Timed out" and "timed out" both match.
  EXPECT_NE(timedOut->response.error.find("imed out"), std::string::npos) << timedOut->response.error;
}

TEST(HttpClient, CancelsTheTransferInProgressWhenDestroyed) {
  LoopbackPort silent(true);
  stage::MainQueue queue;
  bool answered = false;
  {
    stage::HttpClient client(queue);
    client.get("http://127.0.0.1:" + std::to_string(silent.port()) + "/x", [&](const stage::HttpResponse&) { answered = true; });
    client.get("http://127.0.0.1:" + std::to_string(silent.port()) + "/y", [&](const stage::HttpResponse&) { answered = true; });
    // Gives the first request time to connect, so that the destructor meets a running transfer and
    // not just queued ones.
    std::this_thread::sleep_for(50ms);
  }  // must return although the server never answers (the default bound is two minutes)
  // Draining once more shows that no callback for either request was left in the queue.
  queue.drain();
  EXPECT_FALSE(answered);
}

TEST(HttpClient, VerifiesTheServerCertificate) {
  TempDir dir;
  dir.write("hello", "secure");
  // The certificate is its own issuer, so no installed authority vouches for it. It lists the
  // address as an IP alternative name because the URL names the host by address.
  std::string cmd = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
                    "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                    (dir.path() / "key.pem").string() + "' -out '" + (dir.path() / "cert.pem").string() +
                    "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << "openssl could not make a test certificate";
  dir.write("serve.py",
            "import http.server, ssl, sys\n"
            "srv = http.server.HTTPServer(('127.0.0.1', int(sys.argv[1])), http.server.SimpleHTTPRequestHandler)\n"
            "ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)\n"
            "ctx.load_cert_chain('cert.pem', 'key.pem')\n"
            "srv.socket = ctx.wrap_socket(srv.socket, server_side=True)\n"
            "srv.serve_forever()\n");
  PythonServer server(dir.path(), {"serve.py", "PORT"});
  // up() needs a TCP connection only, so it serves for an HTTPS server too.
  ASSERT_TRUE(server.up());

  auto untrusted = fetch(requestFor(server.base("https") + "/hello"));
  ASSERT_TRUE(untrusted);
  EXPECT_FALSE(untrusted->response.succeeded()) << "a self-signed certificate must not be accepted";
  EXPECT_TRUE(untrusted->response.body.empty());

  auto request = requestFor(server.base("https") + "/hello");
  // Naming the server's own certificate as the authority is the only difference from the refused
  // request above.
  request.caFile = (dir.path() / "cert.pem").string();
  auto trusted = fetch(request);
  ASSERT_TRUE(trusted);
  EXPECT_TRUE(trusted->response.succeeded()) << trusted->response.error;
  EXPECT_EQ(trusted->response.body, "secure");
}

}  // namespace
