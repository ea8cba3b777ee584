/*
 * Runs HTTP, HTTPS and file transfers through libcurl, on the calling thread with perform() or one
 * after another on a worker thread. send() puts a request and its callback into a deque; the
 * worker takes the front one, runs performWith() with the mutex released and posts the answer to
 * the MainQueue. performWith() reports failure by filling response.error, so an empty error means
 * success. The first send() starts the worker, and the destructor has to join it before State is
 * freed, because the thread reaches State through a plain pointer.
 */
#include "engine/net/HttpClient.hpp"

#include <curl/curl.h>
#include <strings.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace stage {
namespace {

// What the libcurl callbacks of one transfer share.
struct Transfer {
  std::string body;
  std::FILE* file = nullptr;  // the ".part" file when the body goes to a file
  std::size_t received = 0;
  std::size_t maxBody = 0;
  bool tooLarge = false;
  bool writeFailed = false;
  // Null for perform(), where only the request's own progress function can cancel.
  const std::atomic<bool>* cancel = nullptr;
  const std::function<bool(std::size_t, std::size_t)>* progress = nullptr;
};

// Returning anything but n makes libcurl stop with a write error; the two flags let performWith()
// tell the causes apart.
size_t onData(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  // Tested before the chunk is kept: with maxBody 100 and 90 received, 10 more bytes pass and 11
  // end the transfer.
  if (t->received + n > t->maxBody) {
    t->tooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  if (t->file) {
    if (std::fwrite(data, 1, n, t->file) != n) {
      t->writeFailed = true;
      return 0;
    }
  } else {
    t->body.append(data, n);
  }
  t->received += n;
  return n;
}

// A nonzero result ends curl_easy_perform() with CURLE_ABORTED_BY_CALLBACK, reported as
// "cancelled". libcurl also calls this while no data arrives, so a stalled transfer can still be
// cancelled.
int onProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  if (t->cancel && t->cancel->load()) return 1;
  if (t->progress && *t->progress &&
      !(*t->progress)(static_cast<std::size_t>(now), static_cast<std::size_t>(total))) {
    return 1;
  }
  return 0;
}

// perform() may run on several threads beside the worker, so the global setup is done exactly
// once, before the first handle is made.
void globalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// For a file:// address, why it cannot be read as a document ("" when it can): libcurl would open a
// FIFO or a device and wait on it (or read it for ever), so only a regular file is handed over.
std::string unreadableLocalFile(const std::string& url) {
  if (url.size() < 7 || strncasecmp(url.c_str(), "file://", 7) != 0) return {};
  CURLU* parsed = curl_url();
  if (!parsed) return "cannot read the address";
  std::string why;
  char* path = nullptr;
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK ||
      curl_url_get(parsed, CURLUPART_PATH, &path, CURLU_URLDECODE) != CURLUE_OK || path == nullptr) {
    why = "cannot read the address";
  } else {
    struct stat info {};
    // stat() follows symbolic links, so a link is judged by what it points to.
    if (::stat(path, &info) != 0) {
      why = std::string(path) + ": " + std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
      why = std::string(path) + " is not a regular file";
    }
  }
  curl_free(path);
  curl_url_cleanup(parsed);
  return why;
}

// Refuses bad local files first, while there is nothing to release; from then on each way out has
// to free what was acquired so far.
HttpResponse performWith(const HttpRequest& request, const std::atomic<bool>* cancel) {
  globalInit();
  HttpResponse response;
  response.url = request.url;
  if (std::string why = unreadableLocalFile(request.url); !why.empty()) {
    response.error = why;
    return response;
  }
  CURL* curl = curl_easy_init();
  if (!curl) {
    response.error = "cannot start a transfer";
    return response;
  }
  Transfer transfer;
  transfer.maxBody = request.maxBodyBytes;
  transfer.cancel = cancel;
  transfer.progress = &request.progress;
  const std::string partFile = request.saveTo.empty() ? std::string() : request.saveTo + ".part";
  if (!partFile.empty()) {
    transfer.file = std::fopen(partFile.c_str(), "wb");
    if (!transfer.file) {
      response.error = "cannot write " + partFile + ": " + std::strerror(errno);
      curl_easy_cleanup(curl);
      return response;
    }
  }
  // Starts empty, so that an empty text later means libcurl left no detail and
  // curl_easy_strerror() is used instead.
  char errorText[CURL_ERROR_SIZE] = {0};
  curl_slist* headers = nullptr;
  for (const auto& h : request.headers) headers = curl_slist_append(headers, h.c_str());

  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");  // a redirect never reaches a file
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, request.connectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, request.timeoutSeconds);
  if (request.lowSpeedBytesPerSecond > 0 && request.lowSpeedSeconds > 0) {
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, request.lowSpeedBytesPerSecond);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, request.lowSpeedSeconds);
  }
  // Keeps libcurl from using signals for timeouts, which does not work with transfers on several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!request.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, request.caFile.c_str());
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "velmora/0.1");
  // Refuses a body whose announced length is too large before reading it; onData() covers answers
  // that announce none.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  // Progress calls are off by default; without this onProgress() would not run and cancelling
  // would have no effect.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (request.method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // The explicit size lets the body contain zero bytes. CURLOPT_POSTFIELDS does not copy, so
    // request.body has to stay unchanged until the transfer ends.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
  }

  CURLcode rc = request.method == "GET" || request.method == "POST" ? curl_easy_perform(curl) : CURLE_UNSUPPORTED_PROTOCOL;
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  const char* scheme = nullptr;
  curl_easy_getinfo(curl, CURLINFO_SCHEME, &scheme);
  // A file transfer has no HTTP status, so the 2xx test below applies only to these two schemes.
  bool isHttp = scheme && (strcasecmp(scheme, "http") == 0 || strcasecmp(scheme, "https") == 0);
  response.status = status;

  // The order matters: a chunk refused by onData() also comes back as a plain write error, so the
  // flags are tested before the general rc branch.
  if (request.method != "GET" && request.method != "POST") {
    response.error = "unsupported method " + request.method;
  } else if (transfer.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
    response.error = "the answer is larger than " + std::to_string(request.maxBodyBytes) + " bytes";
  } else if (transfer.writeFailed) {
    response.error = "cannot write " + partFile;
  } else if (rc == CURLE_ABORTED_BY_CALLBACK) {
    response.error = "cancelled";
  } else if (rc != CURLE_OK) {
    response.error = errorText[0] ? errorText : curl_easy_strerror(rc);
  } else if (isHttp && (status < 200 || status > 299)) {
    // A 404 ends here although the transfer itself worked, and the body that came with it is not
    // handed on.
    response.error = "HTTP status " + std::to_string(status);
  }
  if (transfer.file) {
    // Closing writes out buffered data and can fail, for instance on a full disk, so the rename
    // waits for its result.
    bool closed = std::fclose(transfer.file) == 0;
    if (response.error.empty() && !closed) response.error = "cannot write " + partFile;
    if (response.error.empty() && std::rename(partFile.c_str(), request.saveTo.c_str()) != 0) {
      response.error = "cannot rename " + partFile + ": " + std::strerror(errno);
    }
    if (!response.error.empty()) std::remove(partFile.c_str());
  } else if (response.error.empty()) {
    response.body = std::move(transfer.body);
  }

  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return response;
}

}  // namespace

// The mutex guards jobs, inFlight and stopping; cancel is atomic because onProgress() reads it in
// mid-transfer without the lock.
struct HttpClient::State {
  explicit State(MainQueue& q) : queue(q) {}
  MainQueue& queue;
  mutable std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::pair<HttpRequest, Callback>> jobs;
  std::size_t inFlight = 0;
  bool stopping = false;
  std::atomic<bool> cancel{false};
  std::thread worker;

  void run() {
    for (;;) {
      std::pair<HttpRequest, Callback> job;
      {
        std::unique_lock<std::mutex> lock(mutex);
        // The condition covers spurious wakeups and a job queued before the wait began. stopping
        // is looked at first, so jobs still waiting are not started.
        wake.wait(lock, [&] { return stopping || !jobs.empty(); });
        if (stopping) return;
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      HttpResponse response = performWith(job.first, &cancel);
      {
        std::lock_guard<std::mutex> lock(mutex);
        // The destructor began during the transfer, so the answer is dropped without a callback.
        if (stopping) return;
      }
      // The closure owns the callback and the answer and refers to nothing in State, so it does
      // not need the client when it runs.
      queue.post([callback = std::move(job.second), response = std::move(response)] {
        if (callback) callback(response);
      });
      // Counted until the answer is in the queue, so that whoever waits for inFlight() to reach 0
      // finds the answer there.
      std::lock_guard<std::mutex> lock(mutex);
      --inFlight;
    }
  }
};

HttpClient::HttpClient(MainQueue& queue) : state_(std::make_unique<State>(queue)) {}

// Sets stopping under the mutex so that the worker cannot miss it between testing its condition
// and going to sleep. cancel then ends a running transfer at its next progress call, which keeps
// the join short.
HttpClient::~HttpClient() {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->stopping = true;
    state_->jobs.clear();
  }
  state_->cancel = true;
  state_->wake.notify_all();
  if (state_->worker.joinable()) state_->worker.join();
}

HttpClient& HttpClient::shared() {
  static HttpClient* client = new HttpClient();  // never destroyed: its worker may be mid-transfer at exit
  return *client;
}

// Starting the thread under the lock keeps two simultaneous callers from each creating a worker.
void HttpClient::send(HttpRequest request, Callback callback) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  if (state_->stopping) return;
  state_->jobs.emplace_back(std::move(request), std::move(callback));
  // Counts waiting jobs too: three quick sends give 3, and the count falls to 2 once the first
  // answer is posted.
  ++state_->inFlight;
  if (!state_->worker.joinable()) state_->worker = std::thread([s = state_.get()] { s->run(); });
  state_->wake.notify_one();
}

void HttpClient::get(const std::string& url, Callback callback) {
  HttpRequest request;
  request.url = url;
  send(std::move(request), std::move(callback));
}

std::size_t HttpClient::inFlight() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->inFlight;
}

HttpResponse HttpClient::perform(const HttpRequest& request) { return performWith(request, nullptr); }

}  // namespace stage
