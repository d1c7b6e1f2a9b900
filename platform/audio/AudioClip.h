#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace audio {

// Decoded sound: signed 16-bit samples, interleaved when there is more than one channel.
class AudioClip {
 public:
  AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples);

  const std::string& Name() const { return m_name; }
  int SampleRate() const { return m_sampleRate; }
  int Channels() const { return m_channels; }
  const std::vector<int16_t>& Samples() const { return m_samples; }
  size_t FrameCount() const;
  double DurationMs() const;

 private:
  std::string m_name;
  int m_sampleRate;
  int m_channels;
  std::vector<int16_t> m_samples;
};

}  // namespace audio
