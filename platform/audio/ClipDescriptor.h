#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace audio {

// A sound described instead of recorded, until real recordings exist: a list of tones
// (a frequency, optionally sliding to a second one, or noise) with a simple envelope.
//   {"sampleRate": 22050, "volume": 0.4, "wave": "sine",
//    "notes": [{"hz": 660, "toHz": 880, "ms": 90}, {"rest": true, "ms": 30}]}
// "wave" is sine, square, triangle or noise; a note may set its own "wave" and "volume".
class ClipDescriptor {
 public:
  struct Note {
    std::string wave;
    double hz = 440.0;
    double toHz = 0.0;  // 0: no slide
    double ms = 100.0;
    double volume = -1.0;  // below 0: the descriptor's volume
    bool rest = false;
  };

  // Refuses unknown waves, negative or absurd lengths (over 60 s in all) and rates.
  static std::unique_ptr<ClipDescriptor> Parse(std::string_view json, std::string& error);

  std::shared_ptr<AudioClip> Synthesize(std::string name) const;

  int sampleRate = 22050;
  double volume = 0.4;
  double attackMs = 4.0;
  double releaseMs = 20.0;
  std::string wave = "sine";
  std::vector<Note> notes;
};

}  // namespace audio
