#include "game/app/PlatformHost.hpp"

#include <cstdio>
#include <fstream>
#include <random>

#include "engine/base/Log.hpp"
#include "engine/base/SafeFile.hpp"
#include "engine/platform/NativeBridge.hpp"

namespace velmora::app {

namespace {

std::string param(const MessageParams& params, const std::string& key) {
  auto it = params.find(key);
  return it == params.end() ? std::string() : it->second;
}

}  // namespace

PlatformHost::PlatformHost(Deliver deliver) : deliver_(std::move(deliver)) {}

std::string PlatformHost::describe(const std::string& name, const MessageParams& params) {
  // The bridge's own line without its "bridge> " prefix, so both directions read alike.
  std::string line = stage::NativeBridge::logLine(stage::BridgeMessage{name, params});
  const std::string prefix = "bridge> ";
  return line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : line;
}

void PlatformHost::notice(const std::string& text, double seconds) {
  stage::log("notice> %s", text.c_str());
  if (showNotice_) showNotice_(text, seconds);
}

void PlatformHost::onOutgoing(const std::string& name, const MessageParams& params) {
  stage::log("bridge> %s", describe(name, params).c_str());
  if (name == "buy") {
    const std::string sku = param(params, "sku");
    if (sku.empty()) {
      stage::log("store> a purchase without a product id is ignored");
    } else if (storeDeclines_) {
      stage::log("store> declined sku=%s", sku.c_str());
    } else {
      stage::log("store> sandbox purchase of sku=%s, answer in %.0f s", sku.c_str(), kPurchaseDelay);
      pending_.push_back({now_ + kPurchaseDelay, "purchase", MessageParams{{"sku", sku}}});
    }
  } else if (name == "showCBADs") {
    notice("Advertisement (" + param(params, "cb") + ")", kNoticeSeconds);
  } else if (name == "postNotification") {
    stage::log("notice> local notification in %s s", param(params, "notify").c_str());
  } else if (name == "goAppStore") {
    stage::log("notice> the store page would open here");
  } else if (name == "feedback") {
    stage::log("notice> the feedback mail would open here");
  }
}

void PlatformHost::update(double dt) {
  if (dt > 0) now_ += dt;
  // Deliver in due order (the list is kept in the order the messages were made, and every delay is
  // the same); a delivery may add new messages, which wait for a later update.
  std::vector<Pending> due;
  std::vector<Pending> later;
  for (auto& p : pending_) {
    // A small tolerance keeps 60 frames of 1/60 s from missing the one-second mark.
    (p.due <= now_ + 1e-9 ? due : later).push_back(std::move(p));
  }
  pending_ = std::move(later);
  for (const auto& p : due) sendToGame(p.name, p.params);
}

void PlatformHost::sendToGame(const std::string& name, const MessageParams& params) {
  stage::log("bridge< %s", describe(name, params).c_str());
  if (deliver_) deliver_(name, params);
}

void PlatformHost::sendDeviceId(const std::string& uuid) {
  pending_.push_back({now_, "recvUUID", MessageParams{{"uuid", uuid}}});
}

std::string deviceUserId(const std::string& writableDir) {
  std::string path = writableDir;
  if (!path.empty() && path.back() != '/') path += '/';
  path += "device-id";
  {
    // Only a regular file is read (a FIFO there must not stop the start), and only its first line.
    std::string text, why;
    const stage::FileRead read = stage::readRegularFile(path, 4096, text, why);
    const std::string id = text.substr(0, text.find('\n'));
    if (read == stage::FileRead::Ok && id.size() == 36) return id;
    if (read != stage::FileRead::Ok && read != stage::FileRead::Missing) {
      stage::log("device id: cannot read %s (%s); making a new id", path.c_str(), why.c_str());
    } else if (read == stage::FileRead::Ok) {
      stage::log("device id: %s holds no id (%zu bytes); making a new id", path.c_str(), text.size());
    }
  }
  // A version-4 style id from the system's entropy source (never the game's random generator,
  // whose sequence is part of the game's behaviour).
  std::random_device rd;
  unsigned char b[16];
  for (auto& byte : b) byte = static_cast<unsigned char>(rd() & 0xff);
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
  char text[37];
  std::snprintf(text, sizeof text,
                "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                b[15]);
  // Written aside, synced and renamed into place: a full disk leaves no empty file behind.
  std::string why;
  if (!stage::writeFileAtomically(path, std::string(text) + "\n", why)) {
    stage::log("device id: cannot keep the id in %s (%s); the next start makes another", path.c_str(), why.c_str());
  }
  return text;
}

}  // namespace velmora::app
