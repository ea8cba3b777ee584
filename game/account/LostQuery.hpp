// The lost-coins query: at every start the configuration loading scene fetches the operators' small
// JSON configuration document. The query stores the settings it carries (the pack server's address
// among them), and when the document's version is newer than the one applied last time it looks for
// an entry restoring chips, boosters and experience to this device's player. The answer goes to a
// LostObserver.
//
// Everything read from the document is checked before use: "httpsrv" is kept only when it is an
// http(s) address (a file:// address too when the document itself came from a local file), the
// integer settings only when they are integers, and a restore entry only when each of its amounts
// is a plain non-negative decimal integer within the 64-bit range (a JSON string holding one, or a
// JSON integer). The document is parsed with a bounded depth and size; whatever it holds, the query
// ends with one report to the observer.
//
// A LostQuery is a reference-counted object: create() hands it to the release pool, and query()
// keeps it alive until its answer has been handled. The observer is not owned and must outlive the
// query or be cleared first. Main thread only (the download runs on the HTTP client's worker).
#pragma once

#include <string>

#include "engine/core/Ref.hpp"
#include "game/account/DataCenter.hpp"

namespace stage {
class HttpClient;
struct HttpResponse;
}  // namespace stage

namespace velmora {

// Told how the lost-coins query ended; exactly one of the two is called per query.
class LostObserver {
 public:
  virtual ~LostObserver() = default;
  // Coins to restore were found: only chips, boosters and xp of info are set.
  virtual void onLostSuccess(UserInfo info) = 0;
  // Nothing to restore, for whatever reason (the reason is empty).
  virtual void onLostFail(std::string reason) = 0;
};

class LostQuery : public stage::Ref {
 public:
  // The name of the configuration document under its base address.
  static constexpr const char* kFileName = "com.velmora.tovalo";
  // Bounds of the download: connection set-up, the whole transfer, the document's size.
  static constexpr long kConnectTimeoutSeconds = 10;
  static constexpr long kDefaultTimeoutSeconds = 30;
  static constexpr std::size_t kMaxDocumentBytes = 256 * 1024;

  // A new query of the document at url for the player uid. Autoreleased.
  static LostQuery* create(const std::string& url, const std::string& uid);
  bool init(const std::string& url, const std::string& uid);

  // Starts the download (logged); the answer arrives on the main thread through onReqComplete.
  void query();
  // Handles the client's answer (null: no answer at all).
  void onReqComplete(const stage::HttpResponse* response);
  // Reads the document kept in `body`, stores its settings and reports to the observer.
  void parser();

  // The client to download with (the process-wide one by default); not owned.
  void setHttpClient(stage::HttpClient* client) { client_ = client; }
  // The bound on the whole transfer in seconds (kDefaultTimeoutSeconds by default).
  void setTimeoutSeconds(long seconds) { timeoutSeconds_ = seconds; }

  // True when a text is an address the pack server may have: http:// or https:// followed by a
  // host, or file:// followed by a path when localAllowed; no blanks or control characters.
  [[nodiscard]] static bool isAcceptedServerAddress(const std::string& text, bool localAllowed);

  std::string url;
  std::string uid;
  LostObserver* observer = nullptr;
  // The document as downloaded.
  std::string body;

 protected:
  LostQuery() = default;

 private:
  void _parse();
  void _fail();
  void _succeed(const UserInfo& info);

  bool reported_ = false;  // the observer has had its one report of this parse

  stage::HttpClient* client_ = nullptr;
  long timeoutSeconds_ = kDefaultTimeoutSeconds;
};

}  // namespace velmora
