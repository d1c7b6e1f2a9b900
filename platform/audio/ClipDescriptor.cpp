/*
 * Reads a JSON list of tones and renders it to a mono 16-bit clip. Parse fills in defaults and
 * enforces the limits; Synthesize then runs through the notes in order, shaping an oscillator with
 * an envelope, and does not check the limits again.
 */
#include "platform/audio/ClipDescriptor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include <nlohmann/json.hpp>

namespace audio {

namespace {

// At the highest accepted rate of 96000 this bounds a parsed clip to 5,760,000 samples.
constexpr double kMaxTotalMs = 60000.0;

bool IsKnownWave(const std::string& wave) {
  return wave == "sine" || wave == "square" || wave == "triangle" || wave == "noise";
}

double Oscillate(const std::string& wave, double phase, uint32_t& noiseState) {
  const double cycle = phase - std::floor(phase);
  if (wave == "square")
    return cycle < 0.5 ? 1.0 : -1.0;
  // Runs from -1 at the start of the cycle through 0 at a quarter to 1 at the half, then back.
  if (wave == "triangle")
    return 1.0 - 4.0 * std::abs(cycle - 0.5);
  if (wave == "noise") {
    noiseState = noiseState * 1664525u + 1013904223u;
    // The top 24 bits divided by 2^23 give 0 up to just under 2, so the result lies from -1 to
    // just below 1.
    return static_cast<double>(noiseState >> 8) / static_cast<double>(1u << 23) - 1.0;
  }
  return std::sin(2.0 * std::numbers::pi * cycle);
}

}  // namespace

std::unique_ptr<ClipDescriptor> ClipDescriptor::Parse(std::string_view json, std::string& error) {
  auto doc = nlohmann::json::parse(json, nullptr, false);
  if (!doc.is_object()) {
    error = "descriptor is not a JSON object";
    return nullptr;
  }
  auto result = std::make_unique<ClipDescriptor>();
  try {
    result->sampleRate = doc.value("sampleRate", 22050);
    result->volume = doc.value("volume", 0.4);
    result->attackMs = doc.value("attackMs", 4.0);
    result->releaseMs = doc.value("releaseMs", 20.0);
    result->wave = doc.value("wave", std::string("sine"));
    double total = 0.0;
    for (const auto& item : doc.value("notes", nlohmann::json::array())) {
      Note note;
      // The descriptor's own wave has to be read before the notes, which inherit it.
      note.wave = item.value("wave", result->wave);
      note.hz = item.value("hz", 440.0);
      note.toHz = item.value("toHz", 0.0);
      note.ms = item.value("ms", 100.0);
      note.volume = item.value("volume", -1.0);
      note.rest = item.value("rest", false);
      if (!IsKnownWave(note.wave) || !(note.ms >= 0.0) || !(note.hz >= 0.0) ||
          !(note.toHz >= 0.0)) {
        error = "bad note";
        return nullptr;
      }
      total += note.ms;
      result->notes.push_back(note);
    }
    if (result->sampleRate < 4000 || result->sampleRate > 96000 || !(total <= kMaxTotalMs) ||
        !IsKnownWave(result->wave) || !(result->volume >= 0.0 && result->volume <= 1.0)) {
      error = "descriptor out of range";
      return nullptr;
    }
  } catch (const nlohmann::json::exception& e) {
    error = std::string("descriptor member of the wrong kind: ") + e.what();
    return nullptr;
  }
  return result;
}

std::shared_ptr<AudioClip> ClipDescriptor::Synthesize(std::string name) const {
  std::vector<int16_t> samples;
  // A fixed seed makes the same descriptor give the same noise each time; the state carries on
  // from note to note.
  uint32_t noiseState = 0x2545F491u;
  const double rate = sampleRate;
  for (const auto& note : notes) {
    // The fraction is cut off: 90 ms at 22050 is 1984.5, so 1984 samples.
    const auto count = static_cast<size_t>(note.ms * rate / 1000.0);
    const double gain = note.volume >= 0.0 ? std::min(note.volume, 1.0) : volume;
    // At least one sample, which avoids a division by zero and lets a zero attack start at full
    // level.
    const double attack = std::max(1.0, attackMs * rate / 1000.0);
    const double release = std::max(1.0, releaseMs * rate / 1000.0);
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
      double value = 0.0;
      if (!note.rest) {
        const double t = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0.0;
        const double hz = note.toHz > 0.0 ? note.hz + (note.toHz - note.hz) * t : note.hz;
        // Adding up the phase step by step keeps the wave continuous while the frequency slides.
        phase += hz / rate;
        const double fromEnd = static_cast<double>(count - i);
        // The lowest of the three wins, so a note too short for its attack and release never
        // reaches full level.
        const double envelope =
            std::min({1.0, static_cast<double>(i + 1) / attack, fromEnd / release});
        value = Oscillate(note.wave, phase, noiseState) * envelope * gain;
      }
      // Rests come here too and write zeros, which keeps later notes in time.
      samples.push_back(static_cast<int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0)));
    }
  }
  return std::make_shared<AudioClip>(std::move(name), sampleRate, 1, std::move(samples));
}

}  // namespace audio
