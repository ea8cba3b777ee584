// Where the game fetches its configuration document and its downloadable packs: the base address
// of the configuration document (the file name "com.velmora.tovalo" is appended to it) and the
// default pack server (used while the store holds no "httpsrv"). Each comes from the command line
// (--config-base, --pack-server), else from the settings file in the writable folder, else from the
// built-in default (the build's own folders as file:// addresses).
//
// The settings file is "<writable folder>/settings", optional, one "key = value" a line; blank
// lines and lines starting with # are skipped; the keys are "config-base" and "pack-server":
//   # our test servers
//   config-base = https://config.example.com/velmora/
//   pack-server = https://packs.example.com/
// A damaged file (a line without "=", an unknown or repeated key, a refused address) is logged and
// ignored as a whole. Plain values and free functions; nothing here keeps state.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace velmora::app {

// The two addresses; an empty one means "no choice made here".
struct ServerAddresses {
  std::string configBase;
  std::string packServer;
};

// The settings file's name inside the writable folder.
inline constexpr const char* kSettingsFileName = "settings";
// A settings file longer than this is not read (it holds two lines).
inline constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

// Why an address given by the player cannot be a base address (nullopt when it can): it must be
// http:// or https:// with a host, or file:// with an absolute folder, without spaces, control
// characters, a query or a fragment.
[[nodiscard]] std::optional<std::string> refuseBaseAddress(const std::string& address);

// The address as a base to which a file name is appended: with a "/" at its end.
[[nodiscard]] std::string asBaseAddress(std::string address);

// Either the addresses a settings text gives or a message naming the line that is wrong.
struct ParsedSettings {
  ServerAddresses addresses;
  std::string error;
};
[[nodiscard]] ParsedSettings parseSettings(const std::string& text);

// Reads "<folder>/settings": the addresses it gives; none when the file is missing; none, with a
// log line, when it cannot be read, is not a regular file (a FIFO, a device: never opened for
// reading), is longer than kMaxSettingsBytes or is damaged.
[[nodiscard]] ServerAddresses readSettingsFile(const std::string& folder);

// Each address from the command line when given there, else from the settings file (else empty).
[[nodiscard]] ServerAddresses chooseAddresses(const ServerAddresses& commandLine, const ServerAddresses& settings);

}  // namespace velmora::app
