/*
 * Reads the two server addresses from an optional settings file and merges them with those from
 * the command line. Lines are trimmed, split into key and value, checked by refuseBaseAddress and
 * stored with a closing slash. An empty address means "not given" throughout, which is why parsing
 * refuses empty values. The file counts as a whole or not at all: one bad line gives an error, and
 * readSettingsFile then logs it and returns empty addresses.
 */
#include "game/app/ServerSettings.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/base/Log.hpp"
#include "engine/base/SafeFile.hpp"

namespace velmora::app {

namespace {

std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
  // std::equal reads as many characters from text as prefix has, so a shorter text must be turned
  // away first.
  if (text.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

// Starts from a fresh result, so addresses accepted on earlier lines are not returned along with
// the error.
ParsedSettings settingsFailure(int line, const std::string& message) {
  ParsedSettings result;
  result.error = "line " + std::to_string(line) + ": " + message;
  return result;
}

}  // namespace

// Returns the reason for refusing the address, or nullopt when it is acceptable. Only the form is
// checked; nothing is opened or contacted.
std::optional<std::string> refuseBaseAddress(const std::string& address) {
  const std::string shown = "'" + stage::quotedForLog(address) + "'";
  if (address.empty()) return std::string("an empty address");
  for (char c : address) {
    // As a signed char, bytes from 0x80 up would be negative and fall under the 0x20 test;
    // unsigned, they pass.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return shown + " contains a space or a control character";
  }
  if (address.find_first_of("?#") != std::string::npos) {
    return shown + " has a query or a fragment; give the folder the files are in";
  }
  for (const char* scheme : {"http://", "https://"}) {
    if (startsWithNoCase(address, scheme)) {
      const std::string rest = address.substr(std::string(scheme).size());
      // A slash or colon straight after the scheme means the host part is empty, as when only a
      // port is given.
      if (rest.empty() || rest.front() == '/' || rest.front() == ':') return shown + " names no host";
      return std::nullopt;
    }
  }
  if (startsWithNoCase(address, "file://")) {
    const std::string path = address.substr(7);
    if (path.empty() || path.front() != '/') return shown + " needs an absolute folder (file:///path/to/folder/)";
    return std::nullopt;
  }
  return shown + " is not an http:// or https:// address (or file:// for a local folder)";
}

std::string asBaseAddress(std::string address) {
  // Empty stays empty: a lone "/" would look like a given address to chooseAddresses.
  if (!address.empty() && address.back() != '/') address += '/';
  return address;
}

ParsedSettings parseSettings(const std::string& text) {
  ParsedSettings result;
  bool seenConfig = false;
  bool seenPacks = false;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    const std::string line = trim(raw);
    // A # counts only at the start of a line. After a value it becomes part of the address, which
    // is then refused for its space.
    if (line.empty() || line.front() == '#') continue;
    // Splits at the first =, so a value may itself contain one.
    const auto eq = line.find('=');
    if (eq == std::string::npos) {
      return settingsFailure(number, "'" + stage::quotedForLog(line) + "' is not \"key = value\"");
    }
    const std::string key = trim(line.substr(0, eq));
    const std::string value = trim(line.substr(eq + 1));
    std::string* into = nullptr;
    bool* seen = nullptr;
    if (key == "config-base") {
      into = &result.addresses.configBase;
      seen = &seenConfig;
    } else if (key == "pack-server") {
      into = &result.addresses.packServer;
      seen = &seenPacks;
    } else {
      return settingsFailure(number,
                             "unknown key '" + stage::quotedForLog(key) + "' (known: config-base, pack-server)");
    }
    // A repeated key is an error even when both values are equal, so the order of lines can't
    // decide which one wins.
    if (*seen) return settingsFailure(number, "'" + key + "' is given twice");
    if (auto refused = refuseBaseAddress(value)) return settingsFailure(number, key + ": " + *refused);
    *seen = true;
    *into = asBaseAddress(value);
  }
  return result;
}

ServerAddresses readSettingsFile(const std::string& folder) {
  const std::string path = (std::filesystem::path(folder) / kSettingsFileName).string();
  std::string text;
  std::string why;
  switch (stage::readRegularFile(path, kMaxSettingsBytes, text, why)) {
    case stage::FileRead::Ok: break;
    // The file is optional, so its absence is silent; other read failures are logged before
    // falling back to empty addresses.
    case stage::FileRead::Missing: return {};
    default:
      stage::log("settings: cannot read %s (%s); it is ignored", path.c_str(), why.c_str());
      return {};
  }
  ParsedSettings parsed = parseSettings(text);
  if (!parsed.error.empty()) {
    stage::log("settings: %s %s; the file is ignored", path.c_str(), parsed.error.c_str());
    return {};
  }
  return parsed.addresses;
}

// Each address is chosen on its own: with only configBase on the command line, packServer still
// comes from the settings.
ServerAddresses chooseAddresses(const ServerAddresses& commandLine, const ServerAddresses& settings) {
  return {commandLine.configBase.empty() ? settings.configBase : commandLine.configBase,
          commandLine.packServer.empty() ? settings.packServer : commandLine.packServer};
}

}  // namespace velmora::app
