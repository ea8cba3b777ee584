// Synthesises the game's short sound effects and its two looping tunes as mono PCM and encodes
// them as MP3 with LAME (constant bit rate, no tag frames, so the bytes depend only on the input).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace velmora::assetgen {

constexpr int kSampleRate = 22050;

// The samples (-1..1) of a named voice ("click", "thud", "chime", ...); params tune it (pitch,
// seconds, notes). Unknown voices are an error.
[[nodiscard]] std::vector<float> synthesise(const std::string& voice, const std::map<std::string, std::string>& params,
                                            std::uint32_t seed);

// True when the voice is known.
[[nodiscard]] bool knowsVoice(const std::string& voice);
// The names of every voice, in name order.
[[nodiscard]] std::vector<std::string> voiceNames();

// Encodes mono samples at kSampleRate as MP3.
[[nodiscard]] std::vector<std::uint8_t> encodeMp3(const std::vector<float>& samples, int kbps);

}  // namespace velmora::assetgen
