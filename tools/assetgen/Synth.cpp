/*
 * Synthesises the sound effects and looping tunes from named recipes and encodes samples as MP3. A
 * recipe takes the text parameters and a seed, adds tones, noise and struck metal into one
 * zero-filled mono buffer, and hands the samples back; the effects pass through a closing step
 * that limits the peak and fades the end, the tune does not. Randomness comes from the seed
 * through small integer generators, so the same voice, parameters and seed repeat the same sound.
 * Generators passed by reference move on with each noise sample, so the order of calls inside a
 * recipe is part of its sound.
 */
#include "tools/assetgen/Synth.hpp"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <stdexcept>

namespace velmora::assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A missing key gives the fallback, but a value that is present and not a number gives 0, because
// strtod reads nothing from it.
double param(const std::map<std::string, std::string>& p, const std::string& key, double fallback) {
  auto it = p.find(key);
  if (it == p.end()) return fallback;
  return std::strtod(it->second.c_str(), nullptr);
}

// Equal temperament around A4 = 440 Hz: 12 gives 880 Hz, 3 gives about 523 Hz and -12 gives 220
// Hz.
double noteHz(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// The sound under construction. The generators add to what is already there, so layers may overlap
// freely, and they stop at the end of the buffer: a note that runs past it is cut and the length
// never grows.
struct Track {
  std::vector<float> s;
  explicit Track(double seconds) : s(static_cast<std::size_t>(seconds * kSampleRate) + 1, 0.0f) {}

  // A tone from t0 lasting dur with an attack/decay envelope; shape 0 sine, 1 square-ish, 2 bell.
  void tone(double t0, double dur, double hz, double amp, int shape = 0, double hzEnd = -1) {
    // A negative hzEnd means no glide. Start times here and in the other generators are seconds
    // turned into unsigned sample indices, so they must not be negative.
    if (hzEnd < 0) hzEnd = hz;
    std::size_t a = static_cast<std::size_t>(t0 * kSampleRate);
    std::size_t n = static_cast<std::size_t>(dur * kSampleRate);
    double phase = 0;
    for (std::size_t i = 0; i < n && a + i < s.size(); ++i) {
      double t = static_cast<double>(i) / kSampleRate;
      double f = hz + (hzEnd - hz) * (static_cast<double>(i) / static_cast<double>(n));
      // The phase is accumulated instead of computed as f * t, so a gliding frequency bends
      // smoothly without jumps in the wave.
      phase += 2 * kPi * f / kSampleRate;
      // A 5 ms ramp avoids a click at the start; the decay is relative to dur, so about 5% of the
      // level (exp(-3)) is left at the end whatever the length.
      double env = std::min(1.0, t / 0.005) * std::exp(-3.0 * t / dur);
      double v;
      if (shape == 1) {
        // The first three odd harmonics of a square wave.
        v = std::sin(phase) + std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5;
        v *= 0.8;
      } else if (shape == 2) {
        // The two upper partials are not whole multiples of the pitch and fade by absolute time,
        // so the strike is bright and a purer tone rings on.
        v = std::sin(phase) + 0.5 * std::sin(2.76 * phase) * std::exp(-6 * t) + 0.25 * std::sin(5.4 * phase) * std::exp(-9 * t);
        v *= 0.6;
      } else {
        v = std::sin(phase);
      }
      s[a + i] += static_cast<float>(amp * env * v);
    }
  }

  // Filtered noise burst (lowpass amount 0..1: closer to 1 is duller).
  void noise(double t0, double dur, double amp, double dull, std::uint32_t& rng, double attack = 0.002) {
    std::size_t a = static_cast<std::size_t>(t0 * kSampleRate);
    std::size_t n = static_cast<std::size_t>(dur * kSampleRate);
    double y = 0;
    for (std::size_t i = 0; i < n && a + i < s.size(); ++i) {
      // The multiplication wraps at 32 bits by design. The caller's generator is advanced, so a
      // second burst from the same variable continues with different noise.
      rng = rng * 1664525u + 1013904223u;
      // Takes 16 of the middle bits and maps 0..65535 to -1 up to just below 1.
      double x = ((rng >> 8) & 0xffff) / 32768.0 - 1.0;
      // A one-pole lowpass: dull is the share of the previous output that is kept, so 0 passes the
      // noise unchanged and a value near 1 leaves a rumble.
      y = dull * y + (1 - dull) * x;
      double t = static_cast<double>(i) / kSampleRate;
      double env = std::min(1.0, t / attack) * std::exp(-4.0 * t / dur);
      // The factor makes up for level lost in the lowpass; dull 0.93 gives 2.86.
      s[a + i] += static_cast<float>(amp * env * y * (1 + dull * 2));
    }
  }

  // A struck piece of metal: inharmonic partials, each dying away faster the higher it is (a coin,
  // a bell, a latch).
  void metal(double t0, double hz, double amp, double decay, const std::vector<double>& ratios) {
    std::size_t a = static_cast<std::size_t>(t0 * kSampleRate);
    // Six decay times, after which the lowest partial is down to about 0.25%.
    std::size_t n = static_cast<std::size_t>(decay * 6 * kSampleRate);
    for (std::size_t k = 0; k < ratios.size(); ++k) {
      const double f = hz * ratios[k];
      // Partials close to half the sample rate are left out, since above it they would fold back
      // as wrong, lower pitches.
      if (f > kSampleRate * 0.45) continue;
      // Higher partials are both weaker and shorter: the third one (k = 2) has amp / 2.2 and decay
      // / 2.4.
      const double w = amp / (1.0 + 0.6 * static_cast<double>(k)), tau = decay / (1.0 + 0.7 * static_cast<double>(k));
      for (std::size_t i = 0; i < n && a + i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double env = std::min(1.0, t / 0.0008) * std::exp(-t / tau);
        // Ends a partial once it is inaudible. The time test is needed because the envelope is
        // also 0 at the very first sample, where the loop would otherwise stop at once.
        if (env < 1e-4 && t > 0.01) break;
        // The offset of k radians keeps the partials from all starting in step.
        s[a + i] += static_cast<float>(w * env * std::sin(2 * kPi * f * t + static_cast<double>(k)));
      }
    }
  }

  // A coin landing: a bright clink, its short bounce a little higher, a tick of noise.
  void clink(double t0, double hz, double amp, std::uint32_t& rng) {
    static const std::vector<double> coin = {1.0, 2.32, 4.25, 6.63, 9.38};
    metal(t0, hz, amp, 0.09, coin);
    // The bounce follows 35 to 54 ms after the first hit. Its delay is read from the generator's
    // present state, before the noise below advances it, so the caller should step rng between
    // coins.
    metal(t0 + 0.035 + ((rng >> 12) % 20) / 1000.0, hz * 1.07, amp * 0.45, 0.06, coin);
    noise(t0, 0.012, amp * 0.5, 0.05, rng, 0.0005);
  }

  // A brass voice: a sawtooth of eight harmonics that brightens after its attack, with vibrato.
  void brass(double t0, double dur, double hz, double amp) {
    std::size_t a = static_cast<std::size_t>(t0 * kSampleRate);
    std::size_t n = static_cast<std::size_t>(dur * kSampleRate);
    double phase = 0;
    for (std::size_t i = 0; i < n && a + i < s.size(); ++i) {
      const double t = static_cast<double>(i) / kSampleRate;
      // The vibrato is 0.6% deep at 5.5 Hz and grows in over the first 0.3 s, so short notes stay
      // nearly straight.
      phase += 2 * kPi * hz * (1 + 0.006 * std::sin(2 * kPi * 5.5 * t) * std::min(1.0, t / 0.3)) / kSampleRate;
      const double bright = std::min(1.0, t / 0.06);
      double v = 0;
      // Higher harmonics arrive later: 15 ms in, bright is 0.25, so the first harmonic has half
      // its weight and the eighth about 0.4%.
      for (int k = 1; k <= 8; ++k) v += std::sin(k * phase) / k * std::pow(bright, 0.5 * k);
      // A 30 ms attack, a settling to three quarters of the level, and a release over the last 80
      // ms of dur.
      const double env = std::min(1.0, t / 0.03) * (0.75 + 0.25 * std::exp(-t / 0.15)) *
                         std::min(1.0, (dur - t) / 0.08);
      s[a + i] += static_cast<float>(amp * env * v * 0.55);
    }
  }

  // Noise through a resonant band-pass that sweeps from one centre to another, swelling in the
  // middle: a whoosh.
  void sweep(double t0, double dur, double fromHz, double toHz, double amp, std::uint32_t& rng) {
    std::size_t a = static_cast<std::size_t>(t0 * kSampleRate);
    std::size_t n = static_cast<std::size_t>(dur * kSampleRate);
    // The two memories of a state-variable filter; they carry over from sample to sample, so the
    // centre can move without a break in the sound.
    double low = 0, band = 0;
    for (std::size_t i = 0; i < n && a + i < s.size(); ++i) {
      const double x = static_cast<double>(i) / static_cast<double>(n);
      rng = rng * 1664525u + 1013904223u;
      const double in = ((rng >> 8) & 0xffff) / 32768.0 - 1.0;
      // The filter coefficient for the present centre frequency, which moves in a straight line
      // from fromHz to toHz.
      const double f = 2 * std::sin(kPi * (fromHz + (toHz - fromHz) * x) / kSampleRate);
      // This is the damping, so a smaller value gives a narrower, more ringing band.
      const double q = 0.35;
      low += f * band;
      const double high = in - low - q * band;
      band += f * high;
      // The swell is 0 at the start and peaks where x to the power 0.7 is one half, at about 37%
      // of the duration.
      const double env = std::sin(kPi * std::pow(x, 0.7));
      s[a + i] += static_cast<float>(amp * env * band);
    }
  }

  // A room: two feedback echoes mixed in behind the sound.
  void room(double wet) {
    // Delays of 47 and 83 ms, in samples.
    const std::size_t d1 = static_cast<std::size_t>(0.047 * kSampleRate), d2 = static_cast<std::size_t>(0.083 * kSampleRate);
    std::vector<float> out = s;
    for (std::size_t i = 0; i < out.size(); ++i) {
      float v = out[i];
      // Reads from out, not s, so echoes are themselves echoed. The gains add up to 0.6, below 1,
      // so the tail dies away.
      if (i >= d1) v += 0.35f * out[i - d1];
      if (i >= d2) v += 0.25f * out[i - d2];
      out[i] = v;
    }
    // Since out already contains the dry sound, the mix leaves that at full level and adds only
    // the echoes, scaled by wet. The buffer is not lengthened, so echoes past its end are lost.
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>((1 - wet) * s[i] + wet * out[i]);
  }

  // Notes are semitones from A4. With len longer than step, neighbouring notes ring over each
  // other.
  void arpeggio(double t0, double step, const std::vector<int>& notes, double amp, int shape, double len) {
    for (std::size_t i = 0; i < notes.size(); ++i) tone(t0 + step * static_cast<double>(i), len, noteHz(notes[i]), amp, shape);
  }

  // The last call on a Track, because it moves the samples out. Only a peak above 0.95 is scaled
  // down, so a quiet sound keeps its level; a peak of 1.9 halves every sample.
  std::vector<float> done() {
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    if (peak > 0.95f) {
      for (float& v : s) v *= 0.95f / peak;
    }
    // fade the last 10 ms to avoid a click
    std::size_t fade = std::min<std::size_t>(s.size(), kSampleRate / 100);
    // Counts backwards from the end: the last sample is multiplied by 0, and earlier ones by
    // rising factors.
    for (std::size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    return std::move(s);
  }
};

using Voice = std::function<std::vector<float>(const std::map<std::string, std::string>&, std::uint32_t)>;

// A looping tune: a chord progression with bass, pads and a melody drawn from the scale.
std::vector<float> tune(const std::map<std::string, std::string>& p, std::uint32_t seed) {
  const double bpm = param(p, "bpm", 112);
  const int bars = static_cast<int>(param(p, "bars", 8));
  const int root = static_cast<int>(param(p, "root", -9));  // semitones from A4
  const bool minor = param(p, "minor", 0) != 0;
  const double beat = 60.0 / bpm;
  // Exactly the bars in 4/4 plus one sample: at 120 bpm a beat is 0.5 s and 8 bars take 16 s.
  Track t(bars * 4 * beat);
  // The seven scale steps in semitones above the root; the progression below holds scale degrees
  // counted from 0, one per bar, repeating every four bars.
  std::vector<int> scale = minor ? std::vector<int>{0, 2, 3, 5, 7, 8, 10} : std::vector<int>{0, 2, 4, 5, 7, 9, 11};
  std::vector<int> prog = minor ? std::vector<int>{0, 5, 2, 6} : std::vector<int>{0, 5, 3, 4};
  std::uint32_t rng = seed;
  // Turns a scale degree of any octave into semitones from A4. In major, degree 9 is one octave
  // plus index 2, so root + 12 + 4.
  auto degree = [&](int d) {
    int oct = d / 7 - (d < 0 && d % 7 ? 1 : 0);
    int idx = ((d % 7) + 7) % 7;
    return root + scale[static_cast<std::size_t>(idx)] + 12 * oct;
  };
  for (int bar = 0; bar < bars; ++bar) {
    int chord = prog[static_cast<std::size_t>(bar % 4)];
    double t0 = bar * 4 * beat;
    // A bass note on each beat, an octave below the chord. The levels of bass, pads, melody and
    // hats add up to less than 0.7, so the tune stays in range without the limiting in done().
    for (int b = 0; b < 4; ++b) t.tone(t0 + b * beat, beat * 0.9, noteHz(degree(chord) - 12), 0.28, 0);
    // Every second scale degree from the chord's own, which makes a triad that stays in the key.
    for (int k : {0, 2, 4}) t.tone(t0, 4 * beat, noteHz(degree(chord + k)), 0.07, 1);
    for (int b = 0; b < 8; ++b) {
      rng = rng * 1103515245u + 12345u;
      // Two bits decide on a rest, so about one eighth note in four is silent.
      if (((rng >> 16) & 3) == 0) continue;
      // The pitch uses the bits above those of the rest: one of five degrees from the chord
      // upwards, raised an octave by the 7.
      int d = chord + static_cast<int>((rng >> 18) % 5) + 7;
      t.tone(t0 + b * beat / 2, beat * 0.45, noteHz(degree(d)), 0.16, 2);
    }
    // The hats have a generator of their own for each bar, so their noise draws do not alter the
    // melody.
    std::uint32_t hat = seed + static_cast<std::uint32_t>(bar);
    for (int b = 0; b < 8; ++b) t.noise(t0 + b * beat / 2, 0.04, 0.05, 0.1, hat);
  }
  // No end fade: the loop restarts at the same level it ends.
  return std::move(t.s);
}

// Built on first use and then constant. The keys are the names accepted as a voice; being a map,
// it also lists them in alphabetical order.
const std::map<std::string, Voice>& voices() {
  static const std::map<std::string, Voice> table = {
      {"click",
       [](const auto& p, std::uint32_t seed) {
         Track t(0.08);
         t.tone(0, 0.05, param(p, "pitch", 1800), 0.5, 1);
         t.noise(0, 0.02, 0.3, 0.2, seed);
         return t.done();
       }},
      {"thud",
       [](const auto& p, std::uint32_t seed) {
         // A reel stopping: a low thump falling in pitch, a woody knock and a small metal latch.
         Track t(0.3);
         double pitch = param(p, "pitch", 120);
         // With the default pitch of 120 the thump falls from 216 to 72 Hz.
         t.tone(0, 0.18, pitch * 1.8, 0.75, 0, pitch * 0.6);
         t.noise(0, 0.03, 0.45, 0.55, seed, 0.0008);
         // The noise above has already advanced seed, so moving this line would change the knock.
         std::uint32_t knock = seed ^ 0x3cu;
         t.sweep(0, 0.05, 1800, 900, 0.6, knock);
         t.metal(0.004, pitch * 11, 0.08, 0.03, {1.0, 2.7, 5.1});
         return t.done();
       }},
      {"chime",
       [](const auto& p, std::uint32_t) {
         // Four bells rising, in a small room.
         Track t(1.2);
         // The default of 15 semitones above A4 is about 1047 Hz; the four bells form a major
         // chord closed by its octave.
         int base = static_cast<int>(param(p, "note", 15));
         const std::vector<double> bell = {0.5, 1.0, 1.19, 1.5, 2.0, 2.5, 3.0};
         const int notes[] = {base, base + 4, base + 7, base + 12};
         for (int i = 0; i < 4; ++i) t.metal(0.08 * i, noteHz(notes[i]), 0.22, 0.45, bell);
         t.room(0.35);
         return t.done();
       }},
      {"jingle",
       [](const auto& p, std::uint32_t seed) {
         // size 1..3: longer and higher with a bigger win; bells over a few clinking coins.
         int size = static_cast<int>(param(p, "size", 1));
         // Sizes 1, 2 and 3 last 0.9, 1.3 and 1.7 s. A larger size keeps the third melody but
         // still gains length and coins.
         Track t(0.5 + 0.4 * size);
         std::vector<int> notes = {3, 7, 10};
         if (size >= 2) notes = {3, 7, 10, 15, 10, 15};
         if (size >= 3) notes = {3, 7, 10, 15, 19, 22, 27, 22, 27};
         const int shift = static_cast<int>(param(p, "shift", 0));
         const std::vector<double> bell = {1.0, 2.0, 2.76, 4.07, 5.4};
         // The shift transposes the bells only; the coins below keep their range.
         for (std::size_t i = 0; i < notes.size(); ++i) t.metal(0.07 * static_cast<double>(i), noteHz(notes[i] + shift), 0.22, 0.22, bell);
         std::uint32_t rng = seed;
         for (int i = 0; i < 2 * size; ++i) {
           rng = rng * 1664525u + 1013904223u;
           t.clink(0.05 + 0.09 * i, 2800 + ((rng >> 10) % 1000), 0.1, rng);
         }
         t.room(0.25);
         return t.done();
       }},
      {"fanfare",
       [](const auto& p, std::uint32_t seed) {
         // Brass calling up to a held chord over a timpani roll, a cymbal and a shower of coins.
         double len = param(p, "seconds", 2.4);
         Track t(len);
         std::vector<int> notes = {-2, 2, 5, 10, 10, 14, 17, 22};
         for (std::size_t i = 0; i < notes.size(); ++i) {
           double t0 = 0.12 * static_cast<double>(i);
           t.brass(t0, 0.22, noteHz(notes[i] - 12), 0.28);
           // The second voice lies a fifth (7 semitones) above the first and is quieter.
           t.brass(t0, 0.22, noteHz(notes[i] - 5), 0.12);
         }
         // The chord enters at 1.0 s, while the last call note is still sounding until 1.06 s, and
         // ends 0.05 s before the track does.
         for (int k : {-2, 2, 5, 10}) t.brass(1.0, len - 1.05, noteHz(k), 0.14);
         // Strikes of 120 ms only 20 ms apart blend into a roll that leads into the chord.
         for (int i = 0; i < 14; ++i) t.tone(0.02 * i + 0.85, 0.12, 70, 0.25, 0, 55);
         std::uint32_t cym = seed;
         t.noise(0.96, len - 0.96, 0.22, 0.05, cym, 0.004);
         std::uint32_t rng = seed ^ 0x9au;
         for (int i = 0; i < 18; ++i) {
           rng = rng * 1664525u + 1013904223u;
           // Spreads the coins over len - 1.3 s, so with the default 2.4 s they start between 1.0
           // and about 2.04 s.
           t.clink(1.0 + (len - 1.3) * i / 18.0, 2600 + ((rng >> 10) % 1400), 0.12, rng);
         }
         t.room(0.3);
         return t.done();
       }},
      {"levelup",
       [](const auto&, std::uint32_t) {
         Track t(1.4);
         t.arpeggio(0, 0.1, {0, 4, 7, 12, 16, 19, 24}, 0.28, 1, 0.35);
         // The chord takes over 0.1 s after the last run note starts and lasts to the end of the
         // track.
         for (int k : {12, 16, 19, 24}) t.tone(0.7, 0.7, noteHz(k), 0.1, 2);
         return t.done();
       }},
      {"coins",
       [](const auto& p, std::uint32_t seed) {
         // Coins landing one after another, each a clink with its bounce, pitches scattered.
         int count = static_cast<int>(param(p, "count", 6));
         double len = param(p, "seconds", 0.9);
         Track t(len);
         std::uint32_t rng = seed;
         for (int i = 0; i < count; ++i) {
           rng = rng * 1664525u + 1013904223u;
           // Even spacing plus up to 29 ms of scatter. Holding back 0.25 s leaves time for the
           // last coins to bounce; six coins in 0.9 s are about 108 ms apart.
           double t0 = (len - 0.25) * static_cast<double>(i) / std::max(1, count) + ((rng >> 20) % 30) / 1000.0;
           double hz = 2300 + ((rng >> 10) % 1500);
           t.clink(t0, hz, 0.3, rng);
         }
         t.room(0.2);
         return t.done();
       }},
      {"whoosh",
       [](const auto& p, std::uint32_t seed) {
         double len = param(p, "seconds", 0.45);
         Track t(len);
         std::uint32_t rng = seed;
         const double from = param(p, "from", 300), to = param(p, "to", 900);
         // Two bands an octave apart, by default 600 to 1800 Hz and a quieter 1200 to 3600 Hz; the
         // second continues the generator and so gets different noise.
         t.sweep(0, len, from * 2, to * 2, 0.9, rng);
         t.sweep(0, len, from * 4, to * 4, 0.35, rng);
         return t.done();
       }},
      {"fire",
       [](const auto& p, std::uint32_t seed) {
         double len = param(p, "seconds", 1.0);
         Track t(len);
         // Very dull noise with a slow 80 ms attack is the body of the fire; twelve short, bright
         // ticks make the crackle.
         t.noise(0, len, 0.6, 0.93, seed, 0.08);
         std::uint32_t crackle = seed ^ 0x55u;
         for (int i = 0; i < 12; ++i) t.noise(len * i / 12.0, 0.02, 0.3, 0.1, crackle);
         t.tone(0, len, 70, 0.3, 0, 50);
         return t.done();
       }},
      {"pop",
       [](const auto& p, std::uint32_t) {
         Track t(0.15);
         // Glides upwards to 2.2 times the pitch, from 500 to 1100 Hz by default.
         t.tone(0, 0.12, param(p, "pitch", 500), 0.5, 0, param(p, "pitch", 500) * 2.2);
         return t.done();
       }},
      {"bomb",
       [](const auto&, std::uint32_t seed) {
         Track t(0.6);
         t.noise(0, 0.5, 0.7, 0.75, seed);
         t.tone(0, 0.4, 110, 0.6, 0, 40);
         return t.done();
       }},
      {"flip",
       [](const auto&, std::uint32_t seed) {
         Track t(0.2);
         t.noise(0, 0.05, 0.5, 0.2, seed);
         std::uint32_t s2 = seed + 7;
         t.noise(0.08, 0.05, 0.4, 0.3, s2);
         return t.done();
       }},
      {"lose",
       [](const auto&, std::uint32_t) {
         Track t(1.0);
         t.arpeggio(0, 0.22, {3, 2, 1}, 0.3, 1, 0.3);
         // Starts at 3 * 0.22 s, where the next step of the run would fall, and slides down two
         // semitones from 440 to 392 Hz.
         t.tone(0.66, 0.4, noteHz(0), 0.3, 1, noteHz(-2));
         return t.done();
       }},
      {"buzz",
       [](const auto&, std::uint32_t) {
         Track t(0.45);
         t.tone(0, 0.18, 140, 0.45, 1);
         t.tone(0.22, 0.2, 120, 0.45, 1);
         return t.done();
       }},
      {"register",
       [](const auto&, std::uint32_t seed) {
         Track t(0.8);
         t.noise(0, 0.08, 0.5, 0.3, seed);
         t.tone(0.1, 0.6, noteHz(27), 0.35, 2);
         t.tone(0.1, 0.6, noteHz(34), 0.2, 2);
         return t.done();
       }},
      {"spin",
       [](const auto& p, std::uint32_t seed) {
         double len = param(p, "seconds", 0.6);
         Track t(len);
         double pitch = param(p, "pitch", 200);
         // Ten ticks, each a tenth of the base pitch higher than the one before: 200 up to 380 Hz
         // by default.
         for (int i = 0; i < 10; ++i) t.tone(len * i / 10.0, 0.05, pitch * (1 + 0.1 * i), 0.25, 1);
         t.noise(0, len, 0.12, 0.7, seed);
         return t.done();
       }},
      {"sword",
       [](const auto&, std::uint32_t seed) {
         Track t(0.7);
         // The long attack lets the noise swell for 0.1 s before the two ringing tones enter at
         // 0.15 s.
         t.noise(0, 0.18, 0.4, 0.4, seed, 0.1);
         t.tone(0.15, 0.5, 2200, 0.25, 2);
         t.tone(0.15, 0.5, 3300, 0.12, 2);
         return t.done();
       }},
      {"crack",
       [](const auto&, std::uint32_t seed) {
         Track t(0.4);
         std::uint32_t s2 = seed;
         // The bursts share one generator, so they differ; 40 ms long and 30 ms apart, they
         // overlap slightly.
         for (int i = 0; i < 4; ++i) t.noise(0.03 * i, 0.04, 0.5, 0.15, s2);
         t.tone(0, 0.2, 300, 0.2, 0, 180);
         return t.done();
       }},
      {"voice",
       [](const auto& p, std::uint32_t) {
         // A vowel-like sweep standing in for a spoken word: a buzzy source through two formants.
         double len = param(p, "seconds", 0.8);
         Track t(len);
         int syllables = static_cast<int>(param(p, "syllables", 2));
         for (int k = 0; k < syllables; ++k) {
           // A syllable fills 90% of its slot, which leaves a short gap before the next.
           double t0 = len * k / syllables, d = len / syllables * 0.9;
           double f0 = param(p, "pitch", 160) * (1 - 0.1 * k);
           for (int hsm = 1; hsm <= 12; ++hsm) {
             double f = f0 * hsm;
             // Weights a harmonic by its distance from two resonances, at 800 and 1200 Hz or, for
             // every second syllable, 500 and 1900 Hz. At a pitch of 160 the fifth harmonic is 800
             // Hz and gets about 1.1.
             double formant = std::exp(-std::pow((f - (k % 2 ? 500 : 800)) / 250, 2)) +
                              0.6 * std::exp(-std::pow((f - (k % 2 ? 1900 : 1200)) / 300, 2));
             // All harmonics fall by the same 8%, so they stay in tune with each other while the
             // voice drops.
             t.tone(t0, d, f, 0.35 * formant, 0, f * 0.92);
           }
         }
         return t.done();
       }},
      {"notify",
       [](const auto&, std::uint32_t) {
         Track t(0.5);
         t.tone(0, 0.2, noteHz(19), 0.35, 2);
         t.tone(0.15, 0.3, noteHz(26), 0.35, 2);
         return t.done();
       }},
      {"five",
       [](const auto&, std::uint32_t) {
         Track t(1.6);
         for (int i = 0; i < 5; ++i) t.tone(0.15 * i, 0.4, noteHz(12 + 2 * i), 0.3, 2);
         // The chord enters after the fifth bell, which is struck at 0.6 s.
         for (int k : {12, 16, 19, 24}) t.tone(0.8, 0.8, noteHz(k), 0.12, 1);
         return t.done();
       }},
      {"tune", tune},
  };
  return table;
}

}  // namespace

bool knowsVoice(const std::string& voice) { return voices().count(voice) != 0; }

std::vector<std::string> voiceNames() {
  std::vector<std::string> out;
  for (const auto& [name, voice] : voices()) out.push_back(name);
  return out;
}

std::vector<float> synthesise(const std::string& voice, const std::map<std::string, std::string>& params,
                              std::uint32_t seed) {
  auto it = voices().find(voice);
  if (it == voices().end()) throw std::runtime_error("unknown sound voice \"" + voice + "\"");
  // The seed is passed by value, so a recipe may advance its copy without effect on the caller.
  return it->second(params, seed);
}

std::vector<std::uint8_t> encodeMp3(const std::vector<float>& samples, int kbps) {
  // Nothing frees this handle automatically, so each explicit throw after the null check comes
  // after lame_close.
  lame_t lame = lame_init();
  if (!lame) throw std::runtime_error("LAME: cannot start");
  lame_set_in_samplerate(lame, kSampleRate);
  lame_set_out_samplerate(lame, kSampleRate);
  lame_set_num_channels(lame, 1);
  lame_set_mode(lame, MONO);
  lame_set_brate(lame, kbps);
  lame_set_VBR(lame, vbr_off);
  lame_set_quality(lame, 5);
  // The first frame carries the encoder's information tag (its delay and padding), so a decoder
  // cuts the silence the encoder adds at both ends and a tune loops without a gap.
  lame_set_bWriteVbrTag(lame, 1);
  // Fixes the settings made above, so they must be complete before this call.
  if (lame_init_params(lame) < 0) {
    lame_close(lame);
    throw std::runtime_error("LAME: bad parameters");
  }
  // LAME's worst case for one encode call is 1.25 bytes per sample plus 7200; the second 7200 is
  // for the flush and the rest is reserve.
  std::vector<std::uint8_t> out(samples.size() * 5 / 4 + 7200 * 2 + 16384);
  // The input is declared as one channel; this silent buffer only fills the call's argument for
  // the second.
  std::vector<float> right(samples.size(), 0.0f);
  // lame_encode_buffer_ieee_float expects -1..1 floats.
  int n = lame_encode_buffer_ieee_float(lame, samples.data(), right.data(), static_cast<int>(samples.size()),
                                        out.data(), static_cast<int>(out.size()));
  if (n < 0) {
    lame_close(lame);
    throw std::runtime_error("LAME: encoding failed");
  }
  // Writes the frames still held in the encoder directly behind the n bytes already there.
  int m = lame_encode_flush(lame, out.data() + n, static_cast<int>(out.size()) - n);
  if (m < 0) {
    lame_close(lame);
    throw std::runtime_error("LAME: flush failed");
  }
  out.resize(static_cast<std::size_t>(n + m));
  // The stream starts with a frame kept for the tag; now that the lengths are known it is written.
  // (At the effects' 48 kbit/s a frame is too small for the tag: LAME then keeps none and writes
  // no such frame, and those sounds start with the encoder's few milliseconds of silence.)
  std::vector<std::uint8_t> tag(4096);
  // Must follow the flush, when the totals are final, and precede lame_close, which frees the
  // handle. A size of 0 means there is no tag, and the copy below then changes nothing.
  const std::size_t tagSize = lame_get_lametag_frame(lame, tag.data(), tag.size());
  lame_close(lame);
  if (tagSize > out.size()) throw std::runtime_error("LAME: the information tag is larger than the stream");
  std::copy(tag.begin(), tag.begin() + static_cast<std::ptrdiff_t>(tagSize), out.begin());
  return out;
}

}  // namespace velmora::assetgen
