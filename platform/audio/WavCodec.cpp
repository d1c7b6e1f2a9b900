/*
 * Converts between WAV bytes and clips of 16-bit samples. Decode walks the chunks in file order,
 * remembers the format chunk and returns at the first data chunk, so the format must come first;
 * other chunks are skipped. Encode writes one fixed layout with a 44-byte header, always 16-bit,
 * which Decode can read back for the channel counts and rates it accepts.
 */
#include "platform/audio/WavCodec.h"

#include <optional>

namespace audio {

namespace {

// Builds the little-endian value byte by byte, whatever the host's byte order or the data's
// alignment: 44 AC 00 00 gives 44100. The caller must have checked that four bytes are there.
uint32_t ReadU32(std::string_view bytes, size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t ReadU16(std::string_view bytes, size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void PutU32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void PutU16(std::string& out, uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

struct Format {
  uint16_t tag = 0;
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint16_t bits = 0;
};

}  // namespace

std::shared_ptr<AudioClip> WavCodec::Decode(std::string name, std::string_view bytes,
                                            std::string& error) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
    error = "not a RIFF WAVE file";
    return nullptr;
  }
  std::optional<Format> format;
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::string_view id = bytes.substr(at, 4);
    const uint32_t size = ReadU32(bytes, at + 4);
    const size_t body = at + 8;
    // Subtracting from the total cannot wrap, since the loop condition keeps body within the
    // bytes; adding body and size could wrap where size_t has 32 bits.
    if (size > bytes.size() - body) {
      error = "chunk runs past the end of the file";
      return nullptr;
    }
    if (id == "fmt ") {
      // The fields read below end at byte 16; a longer format chunk is accepted and its extra
      // bytes ignored.
      if (size < 16) {
        error = "format chunk too short";
        return nullptr;
      }
      format = Format{ReadU16(bytes, body), ReadU16(bytes, body + 2), ReadU32(bytes, body + 4),
                      ReadU16(bytes, body + 14)};
    } else if (id == "data") {
      if (!format || format->tag != 1 || (format->bits != 8 && format->bits != 16) ||
          format->channels == 0 || format->channels > 8 || format->sampleRate == 0 ||
          format->sampleRate > 384000) {
        error = "unsupported sample format";
        return nullptr;
      }
      const size_t width = format->bits / 8;
      // Integer division drops an odd last byte of 16-bit data: 5 bytes give 2 samples.
      const size_t count = size / width;
      std::vector<int16_t> samples(count);
      for (size_t i = 0; i < count; ++i) {
        if (width == 2) {
          samples[i] = static_cast<int16_t>(ReadU16(bytes, body + 2 * i));
        } else {
          const auto byte = static_cast<unsigned char>(bytes[body + i]);
          // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -32768, 128 becomes 0
          // and 255 becomes 32512.
          samples[i] = static_cast<int16_t>((static_cast<int>(byte) - 128) * 256);
        }
      }
      return std::make_shared<AudioClip>(std::move(name), static_cast<int>(format->sampleRate),
                                         format->channels, std::move(samples));
    }
    // Chunks are padded to an even length that the size field leaves out: a 5-byte body is
    // followed by one pad byte.
    at = body + size + (size & 1);
  }
  error = "no data chunk";
  return nullptr;
}

std::string WavCodec::Encode(const AudioClip& clip) {
  const auto dataBytes = static_cast<uint32_t>(clip.Samples().size() * 2);
  const auto channels = static_cast<uint16_t>(clip.Channels());
  const auto rate = static_cast<uint32_t>(clip.SampleRate());
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the data.
  PutU32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  PutU32(out, 16);
  PutU16(out, 1);
  PutU16(out, channels);
  PutU32(out, rate);
  // Bytes per second, then bytes per frame: 176400 and 4 for stereo at 44100 Hz.
  PutU32(out, rate * channels * 2);
  PutU16(out, static_cast<uint16_t>(channels * 2));
  PutU16(out, 16);
  out += "data";
  PutU32(out, dataBytes);
  for (int16_t sample : clip.Samples())
    PutU16(out, static_cast<uint16_t>(sample));
  return out;
}

}  // namespace audio
