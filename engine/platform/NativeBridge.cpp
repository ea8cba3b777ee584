/*
 * Carries named messages between the game and its host in both directions. send() calls the host's
 * handler directly on the caller's thread, or logs the message when there is none. Incoming text
 * passes through receive() and parseEnvelope() to post(), which queues a deliver() call on the
 * MainQueue, and deliver() calls the listeners in order of id. One mutex guards the handler and
 * the listeners; it is released before either is called, so they may call back into the bridge
 * without deadlock.
 */
#include "engine/platform/NativeBridge.hpp"

#include <json/json.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/base/JsonDocument.hpp"
#include "engine/base/Log.hpp"

namespace stage {
namespace {

std::string escapedForLog(const std::string& s) {
  std::string out;
  // Unsigned, because with a signed char the bytes of UTF-8 letters would be negative and be
  // escaped as control characters.
  for (unsigned char c : s) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

}  // namespace

NativeBridge::NativeBridge(MainQueue& queue) : queue_(queue) {}

NativeBridge& NativeBridge::shared() {
  static NativeBridge* bridge = new NativeBridge();  // never destroyed: the host may post at exit
  return *bridge;
}

void NativeBridge::setHostHandler(Handler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  handler_ = std::move(handler);
}

void NativeBridge::send(const std::string& name, const BridgeParams& params) {
  BridgeMessage message{name, params};
  Handler handler;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Works on a copy, so replacing the handler during the call does not destroy the one that is
    // running.
    handler = handler_;
  }
  if (handler) {
    handler(message);
  } else {
    log("%s", logLine(message).c_str());
  }
}

int NativeBridge::addListener(Listener listener) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Ids count up and are not reused, so an old id cannot remove a later listener.
  int id = nextId_++;
  listeners_.emplace(id, std::move(listener));
  return id;
}

void NativeBridge::removeListener(int id) {
  std::lock_guard<std::mutex> lock(mutex_);
  listeners_.erase(id);
}

bool NativeBridge::receive(const std::string& envelopeText) {
  std::string why;
  auto message = parseEnvelope(envelopeText, &why);
  if (!message) {
    log("bridge: dropped a malformed incoming message (%s)", why.c_str());
    return false;
  }
  post(std::move(*message));
  return true;
}

void NativeBridge::post(BridgeMessage message) {
  queue_.post([this, message = std::move(message)] { deliver(message); });
}

void NativeBridge::deliver(const BridgeMessage& message) {
  std::vector<std::pair<int, Listener>> listeners;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A snapshot: a listener added during delivery first hears the next message, and changes to
    // the map do not disturb the loop.
    listeners.assign(listeners_.begin(), listeners_.end());
  }
  for (auto& [id, listener] : listeners) {
    bool stillThere;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // With listeners 1, 2 and 3, if 1 removes 2, the count for 2 is 0 and only 3 is still
      // called.
      stillThere = listeners_.count(id) != 0;  // removed by an earlier listener of this message
    }
    if (stillThere) listener(message);
  }
}

std::string NativeBridge::envelope(const BridgeMessage& message) {
  Json::Value root(Json::objectValue);
  root["name"] = message.name;
  Json::Value params(Json::objectValue);
  for (const auto& [k, v] : message.params) params[k] = v;
  root["params"] = params;
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  writer["emitUTF8"] = true;
  return Json::writeString(writer, root);
}

std::optional<BridgeMessage> NativeBridge::parseEnvelope(const std::string& text, std::string* why) {
  auto fail = [&](const std::string& reason) -> std::optional<BridgeMessage> {
    if (why) *why = reason;
    return std::nullopt;
  };
  if (text.size() > kMaxEnvelopeBytes) return fail("longer than " + std::to_string(kMaxEnvelopeBytes) + " bytes");
  Json::Value root;
  std::string errors;
  JsonLimits limits;
  limits.maxBytes = kMaxEnvelopeBytes;
  if (!parseJsonDocument(text, root, errors, limits)) {
    // Shortened and escaped so that the reason stays a single line in the log entry of receive().
    return fail("not JSON: " + escapedForLog(errors.substr(0, 160)));
  }
  if (!root.isObject()) return fail("not a JSON object");
  // A missing name yields a null value here, which the isString() test refuses.
  const Json::Value& name = root["name"];
  if (!name.isString() || name.asString().empty()) return fail("no message name");
  BridgeMessage message;
  message.name = name.asString();
  // Membership is tested first because indexing a non-const value inserts a null member, and an
  // absent params would then be refused as not being an object.
  if (root.isMember("params")) {
    const Json::Value& params = root["params"];
    if (!params.isObject()) return fail("params is not an object");
    for (const auto& key : params.getMemberNames()) {
      // One wrong value rejects the whole message: {"n":5} in params gives "parameter n is not a
      // text".
      if (!params[key].isString()) return fail("parameter " + escapedForLog(key.substr(0, 64)) + " is not a text");
      message.params[key] = params[key].asString();
    }
  }
  return message;
}

// The name buy with b=2 and a=1 gives "bridge> buy a=1 b=2".
std::string NativeBridge::logLine(const BridgeMessage& message) {
  std::string line = "bridge> " + escapedForLog(message.name);
  for (const auto& [k, v] : message.params) {
    line.push_back(' ');
    line.append(escapedForLog(k));
    line.push_back('=');
    line.append(escapedForLog(v));
  }
  return line;
}

}  // namespace stage
