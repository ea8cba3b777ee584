#include "game/account/LostQuery.hpp"

#include <json/json.h>

#include <cctype>
#include <memory>
#include <sstream>
#include <thread>

#include "engine/base/JsonDocument.hpp"
#include "engine/base/Log.hpp"
#include "engine/base/SafeFile.hpp"
#include "engine/net/HttpClient.hpp"
#include "engine/store/KeyValueStore.hpp"
#include "game/account/PlainNumber.hpp"
#include "game/util/UtilConversions.hpp"

namespace velmora {

namespace {

bool startsWithNoCase(const std::string& text, const char* prefix) {
  std::size_t i = 0;
  for (; prefix[i] != '\0'; ++i) {
    if (i >= text.size()) return false;
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// A JSON integer within the signed 64-bit range (reals and texts are not).
bool isJsonInteger(const Json::Value& v) {
  return (v.type() == Json::intValue || v.type() == Json::uintValue) && v.isInt64();
}

// A value as compact JSON, at most 200 bytes of it, for a log line.
std::string compact(const Json::Value& v) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  return stage::quotedForLog(Json::writeString(builder, v));
}

stage::JsonLimits documentLimits() {
  stage::JsonLimits limits;
  limits.maxBytes = LostQuery::kMaxDocumentBytes;
  return limits;
}

// One amount of a restore entry: absent reads as 0 (as an absent text would); a text must be a
// plain non-negative decimal integer within the 64-bit range (no sign, fraction, exponent or
// trailing text), a JSON integer must lie within 0 and that range. A refused amount is logged.
// `shown` is what the log line shows (at most 200 bytes).
bool readAmount(const Json::Value& entry, const char* name, int64_t& out, std::string& shown) {
  const Json::Value& v = entry[name];
  out = 0;
  if (v.isNull()) {
    shown.clear();
    return true;
  }
  if (v.isString()) {
    const std::string text = v.asString();
    shown = stage::quotedForLog(text);
    if (isPlainInteger(text, false)) {
      out = UtilConversions::atollEx(text);
      return true;
    }
    stage::log(">> lost entry: \"%s\" refused: \"%s\" is not a plain non-negative decimal integer within range", name,
               shown.c_str());
    return false;
  }
  shown = compact(v);
  if (isJsonInteger(v) && v.asInt64() >= 0) {
    out = v.asInt64();
    return true;
  }
  stage::log(">> lost entry: \"%s\" refused: %s is not a non-negative integer within range", name, shown.c_str());
  return false;
}

}  // namespace

LostQuery* LostQuery::create(const std::string& url, const std::string& uid) {
  return stage::initAndAutorelease(new LostQuery, url, uid);
}

bool LostQuery::init(const std::string& address, const std::string& user) {
  url = address;
  uid = user;
  return true;
}

bool LostQuery::isAcceptedServerAddress(const std::string& text, bool localAllowed) {
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  if (startsWithNoCase(text, "http://")) return text.size() > 7 && text[7] != '/';
  if (startsWithNoCase(text, "https://")) return text.size() > 8 && text[8] != '/';
  if (localAllowed && startsWithNoCase(text, "file://")) return text.size() > 7;
  return false;
}

void LostQuery::query() {
  stage::log(">>querying, uid:%s, query:%s", stage::quotedForLog(uid).c_str(), url.c_str());
  stage::HttpRequest request;
  request.url = url;
  request.connectTimeoutSeconds = kConnectTimeoutSeconds;
  request.timeoutSeconds = timeoutSeconds_;
  request.maxBodyBytes = kMaxDocumentBytes;
  // The query keeps itself alive until its answer has been handled. Should the answer be dropped
  // (the game ends first), the hold goes when the dropped callback is destroyed on this thread.
  struct Hold {
    explicit Hold(LostQuery* q) : query(q) {}
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    LostQuery* query;
    std::thread::id owner = std::this_thread::get_id();
    bool handled = false;
    ~Hold() {
      if (!handled && std::this_thread::get_id() == owner) query->release();
    }
  };
  retain();
  auto hold = std::make_shared<Hold>(this);
  stage::HttpClient& client = client_ ? *client_ : stage::HttpClient::shared();
  client.send(std::move(request), [hold](const stage::HttpResponse& response) {
    if (hold->handled) return;
    hold->handled = true;
    hold->query->onReqComplete(&response);
    hold->query->release();
  });
}

void LostQuery::onReqComplete(const stage::HttpResponse* response) {
  if (response == nullptr) {
    stage::log(">> query error: response is nil");
    _fail();
    return;
  }
  if (!response->succeeded()) {
    stage::log(">> query error:%s", response->error.c_str());
    _fail();
    return;
  }
  body = response->body;
  {
    // A document that is not one is shown by its start only.
    Json::Value root;
    std::string error;
    const bool readable = stage::parseJsonDocument(body, root, error, documentLimits());
    stage::log(">> query success:\n%s", readable ? body.c_str() : stage::quotedForLog(body).c_str());
  }
  parser();
}

void LostQuery::parser() {
  reported_ = false;
  try {
    _parse();
  } catch (const std::exception& e) {
    // Nothing read from the document may keep the start from going on.
    stage::log(">> configuration document not handled: %s", stage::quotedForLog(e.what()).c_str());
    if (!reported_) _fail();
  } catch (...) {
    stage::log(">> configuration document not handled");
    if (!reported_) _fail();
  }
}

void LostQuery::_parse() {
  Json::Value root;
  {
    std::string error;
    if (!stage::parseJsonDocument(body, root, error, documentLimits()) || !root.isObject()) {
      stage::log("not an invalid json file");
      if (!error.empty()) stage::log(">> configuration document refused: %s", error.c_str());
      _fail();
      return;
    }
  }

  stage::KeyValueStore& store = stage::KeyValueStore::shared();
  for (const char* key : {"ld", "srv", "amazon"}) {
    if (!root.isMember(key)) continue;
    const Json::Value& v = root[key];
    if (!isJsonInteger(v)) {
      stage::log(">> config \"%s\" ignored: %s is not an integer", key, compact(v).c_str());
      continue;
    }
    store.setInt(key, v.asInt64());
    store.flush();
  }
  if (root.isMember("httpsrv")) {
    const Json::Value& v = root["httpsrv"];
    const bool local = startsWithNoCase(url, "file://");
    if (v.isString() && isAcceptedServerAddress(v.asString(), local)) {
      store.setString("httpsrv", v.asString());
      store.flush();
    } else {
      stage::log(">> config \"httpsrv\" ignored: %s is not an accepted server address", compact(v).c_str());
    }
  }

  int64_t remote = 0;
  if (root.isMember("ver")) {
    if (isJsonInteger(root["ver"])) {
      remote = root["ver"].asInt64();
    } else {
      stage::log(">> config \"ver\" ignored: %s is not an integer", compact(root["ver"]).c_str());
    }
  }
  stage::log("ver remote:%lld", static_cast<long long>(remote));
  const int64_t local = store.getInt("cfg_ver", 0);
  if (local >= remote) {
    stage::log("no need to parser cfg, as parsered before");
    _fail();
    return;
  }
  // The version and the amounts it restores are committed together (the observer credits them
  // before this batch ends), so a crash in between neither loses the restore nor applies it twice.
  stage::KeyValueStore::Batch batch(store);
  store.setInt("cfg_ver", remote);
  store.flush();

  if (!root.isMember(uid)) {
    stage::log(">> not need to get lost");
    _fail();
    return;
  }
  stage::log(">> need to get lost");
  const Json::Value& entry = root[uid];
  if (!entry.isObject()) {
    stage::log(">> lost entry refused: %s is not an object", compact(entry).c_str());
    _fail();
    return;
  }
  UserInfo info;
  std::string cp, bt, xp;
  const bool okChips = readAmount(entry, "cp", info.chips, cp);
  const bool okBoosters = readAmount(entry, "bt", info.boosters, bt);
  const bool okXp = readAmount(entry, "xp", info.xp, xp);
  stage::log("cp:%s", cp.c_str());
  stage::log("bt:%s", bt.c_str());
  stage::log("xp:%s", xp.c_str());
  if (!okChips || !okBoosters || !okXp) {
    stage::log(">> lost entry refused: every amount must be a plain non-negative decimal integer within range");
    _fail();
    return;
  }
  _succeed(info);
}

void LostQuery::_fail() {
  reported_ = true;
  if (observer != nullptr) observer->onLostFail("");
}

void LostQuery::_succeed(const UserInfo& info) {
  reported_ = true;
  if (observer != nullptr) observer->onLostSuccess(info);
}

}  // namespace velmora
