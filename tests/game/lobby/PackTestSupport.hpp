// What the pack tests share: a fresh folder per test, packs built with the zip command, a loopback
// HTTP server (python3 -m http.server on a free port), addresses where nothing answers, and a log
// collector that the downloader's worker may write to while the test reads it.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Log.hpp"
#include "tests/support/LogLines.hpp"
#include "tests/support/TempFolder.hpp"

namespace velmora::packtest {

using testsupport::LogLines;

namespace fs = std::filesystem;

// A shell command's exit status (its output goes to the test's output).
inline int sh(const std::string& command) { return std::system(command.c_str()); }

inline std::string quoted(const fs::path& p) {
  std::string out(1, '\'');  // built by appending: the optimiser warns of nothing
  out += p.string();
  out += '\'';
  return out;
}

inline void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces every occurrence of `from` in a file by `to` (same length): an entry name is kept in the
// local header and in the central directory of a zip archive.
inline int patchBytes(const fs::path& file, const std::string& from, const std::string& to) {
  EXPECT_EQ(from.size(), to.size());
  std::string data = readFile(file);
  int n = 0;
  for (std::size_t at = data.find(from); at != std::string::npos; at = data.find(from, at + to.size())) {
    data.replace(at, from.size(), to);
    ++n;
  }
  std::ofstream(file, std::ios::binary | std::ios::trunc) << data;
  return n;
}

// Zips the items (paths relative to folder) into archive with the zip command; extra options go
// before the archive name ("-y" keeps links as links, "-0" stores without compression).
inline void zipUp(const fs::path& folder, const fs::path& archive, const std::string& items,
                  const std::string& options = "-r") {
  fs::remove(archive);
  ASSERT_EQ(sh("cd " + quoted(folder) + " && zip -q " + options + " " + quoted(archive) + " " + items), 0);
}

// Every file below a folder, as paths relative to it, sorted.
inline std::vector<std::string> filesBelow(const fs::path& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator(); ++it) {
    out.push_back(fs::relative(it->path(), folder).string() + (it->is_directory() ? "/" : ""));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// A python3 program on a free loopback port, stopped (SIGTERM) when the object goes. The program
// prints a first line naming its port ("... port 43125 ..."), which port() then gives.
class PythonServer {
 public:
  explicit PythonServer(const std::vector<std::string>& args) {
    int out[2];
    if (::pipe(out) != 0) return;
    std::vector<char*> argv;
    std::string python = "python3";
    argv.push_back(python.data());
    std::vector<std::string> copies(args);
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      ::execvp("python3", argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    FILE* in = ::fdopen(out[0], "r");
    char line[256] = {0};
    if (in != nullptr && std::fgets(line, sizeof line, in) != nullptr) {
      const char* at = std::strstr(line, "port ");
      if (at != nullptr) port_ = std::atoi(at + 5);
    }
    if (in != nullptr) std::fclose(in);
  }
  ~PythonServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  PythonServer(const PythonServer&) = delete;
  PythonServer& operator=(const PythonServer&) = delete;

  [[nodiscard]] int port() const { return port_; }
  [[nodiscard]] std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

// python3 -m http.server serving a folder on a free loopback port
// ("Serving HTTP on 127.0.0.1 port 43125 (http://127.0.0.1:43125/) ..."), stopped when it goes.
class LoopbackServer : public PythonServer {
 public:
  explicit LoopbackServer(const fs::path& folder)
      : PythonServer({"-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", folder.string()}) {}
};

// An HTTP server on a free loopback port (python3) that answers every request with a status line,
// headers promising `length` bytes, and then one byte every `interval` seconds: a peer that never
// quite stalls and never finishes. A request for a version file (a path ending in "-srv") gets
// `version` at once. Stopped when it goes.
class TrickleServer : public PythonServer {
 public:
  explicit TrickleServer(double interval, long length = 1 << 20, const std::string& version = "1")
      : PythonServer({"-u", "-c", script(interval, length, version)}) {}

 private:
  static std::string script(double interval, long length, const std::string& version) {
    return
        "import socket, sys, threading, time\n"
        "s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)\n"
        "s.bind(('127.0.0.1', 0)); s.listen(8)\n"
        "print('port', s.getsockname()[1], flush=True)\n"
        "def serve(c):\n"
        "  try:\n"
        "    if c.recv(65536).split(b' ')[1].endswith(b'-srv'):\n"
        "      c.sendall(b'HTTP/1.1 200 OK\\r\\nContent-Length: " + std::to_string(version.size()) +
        "\\r\\nConnection: close\\r\\n\\r\\n" + version + "'); c.close(); return\n"
        "    c.sendall(b'HTTP/1.1 200 OK\\r\\nContent-Length: " + std::to_string(length) +
        "\\r\\n\\r\\n')\n"
        "    while True:\n"
        "      c.sendall(b'x'); time.sleep(" + std::to_string(interval) + ")\n"
        "  except OSError:\n"
        "    pass\n"
        "while True:\n"
        "  c, _ = s.accept(); threading.Thread(target=serve, args=(c,), daemon=True).start()\n";
  }
};

// A loopback port that takes connections and never answers (nothing accepts them), open while the
// object lives; or, after close(), a port where nothing listens.
class SilentPort {
 public:
  SilentPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(fd_, 8) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
      port_ = ntohs(addr.sin_port);
    }
  }
  ~SilentPort() { close(); }
  SilentPort(const SilentPort&) = delete;
  SilentPort& operator=(const SilentPort&) = delete;
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  [[nodiscard]] std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A fresh folder named after the running test, removed afterwards.
class TempFolder : public testsupport::TempFolder {
 public:
  TempFolder() : testsupport::TempFolder("velmora-packs") {}
};

}  // namespace velmora::packtest
