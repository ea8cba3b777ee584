// Asynchronous HTTP(S) and file:// requests. Transfers run one after another on the client's own
// worker thread (libcurl); each answer is handed to the main thread through a MainQueue, so the
// callback runs where the game runs, at the next drain. TLS peers are always verified. A request
// never hangs: the connection, the whole transfer and the body size are bounded, and a transfer
// that stays below a speed floor for a while (a peer that trickles) is given up. The process-wide
// client (shared()) lives until the process ends; a client destroyed early cancels the transfer in
// progress and drops answers not yet handed over.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/MainQueue.hpp"

namespace stage {

// One request. Only url is required.
struct HttpRequest {
  std::string url;                    // http://, https:// or file://
  std::string method = "GET";         // "GET" or "POST"
  std::string body;                   // sent with POST
  std::vector<std::string> headers;   // "Name: value" lines
  long connectTimeoutSeconds = 10;    // bound on setting up the connection
  long timeoutSeconds = 120;          // bound on the whole transfer
  // A transfer slower than lowSpeedBytesPerSecond over lowSpeedSeconds in a row is given up
  // (either 0: no floor).
  long lowSpeedBytesPerSecond = 1024;
  long lowSpeedSeconds = 20;
  std::size_t maxBodyBytes = 64u << 20;  // a longer answer is an error
  std::string caFile;                 // trusted certificates in PEM; empty: the system's
  // When set, the body goes into this file instead of HttpResponse::body: it is written as
  // saveTo + ".part" and renamed to saveTo only when the whole transfer succeeded (a failed
  // transfer leaves no file and never touches an existing saveTo).
  std::string saveTo;
  // When set, called on the transferring thread with the bytes received so far and the expected
  // total (0 while unknown); returning false cancels the transfer.
  std::function<bool(std::size_t received, std::size_t total)> progress;
};

// The answer. succeeded() means the transfer completed and, for HTTP, the status was 2xx.
struct HttpResponse {
  std::string url;     // as requested
  long status = 0;     // the HTTP status; 0 for file:// and when nothing came back
  std::string body;    // empty after an error, and when the body went to HttpRequest::saveTo
  std::string error;   // what went wrong, readable; empty on success
  [[nodiscard]] bool succeeded() const { return error.empty(); }
};

class HttpClient {
 public:
  using Callback = std::function<void(const HttpResponse&)>;

  // Answers are posted to queue (the process-wide MainQueue by default), which must outlive them.
  explicit HttpClient(MainQueue& queue = MainQueue::shared());
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The process-wide client.
  static HttpClient& shared();

  // Queues a request; callback runs on the thread that drains the queue, exactly once per request
  // (unless the client is destroyed first). Safe from any thread.
  void send(HttpRequest request, Callback callback);
  // A GET of url with the default bounds.
  void get(const std::string& url, Callback callback);

  // Requests queued or in progress whose answer has not been posted to the queue yet.
  [[nodiscard]] std::size_t inFlight() const;

  // Runs one request on the calling thread and returns its answer (the worker uses this).
  static HttpResponse perform(const HttpRequest& request);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace stage
