/*
 * Stores decoded samples and derives their length from the rate and channel count.
 */
#include "platform/audio/AudioClip.h"

namespace audio {

// Rates and channel counts below 1 are replaced, so the divisions in FrameCount and DurationMs
// never meet a zero.
AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
    : m_name(std::move(name)),
      m_sampleRate(sampleRate > 0 ? sampleRate : 22050),
      m_channels(channels > 0 ? channels : 1),
      m_samples(std::move(samples)) {}

size_t AudioClip::FrameCount() const {
  return m_samples.size() / static_cast<size_t>(m_channels);
}

double AudioClip::DurationMs() const {
  return static_cast<double>(FrameCount()) * 1000.0 / m_sampleRate;
}

}  // namespace audio
