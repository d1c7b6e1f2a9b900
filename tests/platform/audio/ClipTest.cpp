/*
 * Checks clips from their sources to the device: JSON descriptors are turned into samples, WAV
 * bytes are written and read back, and SDL plays the result. Parsing and decoding report failure
 * through an empty result, with the reason in the error string. The SDL tests use the dummy driver
 * and skip themselves if no device opens.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipDescriptor.h"
#include "platform/audio/ClipFactory.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/audio/WavCodec.h"

namespace {

TEST(ClipDescriptor, SynthesizesNotesToTheirLengthWithinRange) {
  std::string error;
  auto clip = audio::ClipFactory::FromBytes("coin",
                                            R"({"sampleRate": 8000, "volume": 0.5, "wave": "square",
          "notes": [{"hz": 1000, "ms": 100}, {"rest": true, "ms": 50},
                    {"wave": "noise", "hz": 0, "ms": 50}]})",
                                            error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->Name(), "coin");
  // 100 + 50 + 50 ms at 8000 samples a second is 200 ms, or 1600 frames.
  EXPECT_EQ(clip->FrameCount(), 1600u);
  EXPECT_DOUBLE_EQ(clip->DurationMs(), 200.0);
  int peak = 0;
  for (auto s : clip->Samples())
    peak = std::max(peak, std::abs(static_cast<int>(s)));
  // Half volume caps the peak near half of 32767; the lower bound proves that the notes are not
  // silent.
  EXPECT_LE(peak, 16384);
  EXPECT_GT(peak, 10000);
  // The rest follows 100 ms of sound, so it covers samples 800 to 1199, and each must be exactly
  // zero.
  for (size_t i = 800; i < 1200; ++i)
    ASSERT_EQ(clip->Samples()[i], 0) << i;
}

TEST(ClipDescriptor, RefusesBadDescriptors) {
  for (const char* text : {"[]", "not json", R"({"wave": "organ"})", R"({"notes": [{"ms": -1}]})",
                           R"({"notes": [{"ms": 70000}]})", R"({"sampleRate": 100})",
                           R"({"volume": "loud"})", R"({"notes": [{"hz": "high"}]})"}) {
    std::string error;
    EXPECT_FALSE(audio::ClipDescriptor::Parse(text, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(WavCodec, RoundTripsAndRefusesTruncatedFiles) {
  // Six samples over two channels make three frames. Both 16-bit extremes are included so that a
  // lost sign or a swapped byte would show.
  audio::AudioClip clip("tone", 16000, 2, {1, -2, 300, -32768, 32767, 0});
  const std::string bytes = audio::WavCodec::Encode(clip);
  std::string error;
  auto back = audio::WavCodec::Decode("tone", bytes, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->Samples(), clip.Samples());
  EXPECT_EQ(back->Channels(), 2);
  EXPECT_EQ(back->SampleRate(), 16000);
  // The cuts leave nothing, one byte less than the 12-byte RIFF/WAVE header, a partial file at 30
  // bytes, and a file lacking just its last byte.
  for (size_t cut : {size_t{0}, size_t{11}, size_t{30}, bytes.size() - 1}) {
    EXPECT_FALSE(audio::WavCodec::Decode("t", bytes.substr(0, cut), error)) << cut;
  }
}

TEST(SdlAudioBackend, PlaysStopsAndMutesOnTheDummyDriver) {
  // Must be set before Open, since SDL picks its audio driver when the audio subsystem starts.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  auto opened = audio::SdlAudioBackend::Open(error);
  if (!opened)
    GTEST_SKIP() << "no audio device: " << error;
  std::shared_ptr<audio::AudioBackend> backend(std::move(opened));
  std::string clipError;
  std::shared_ptr<const audio::AudioClip> clip =
      audio::ClipFactory::FromBytes("long", R"({"notes": [{"hz": 440, "ms": 5000}]})", clipError);
  ASSERT_TRUE(clip) << clipError;
  audio::AudioSource source(backend);
  source.PlayOneShot(clip);
  source.PlayOneShot(clip);
  EXPECT_TRUE(source.IsPlaying());
  source.SetMute(true);
  // Muting changes only the volume, so both one-shots still count as playing until Stop.
  EXPECT_TRUE(source.IsPlaying());
  source.Stop();
  EXPECT_FALSE(source.IsPlaying());
  source.SetClip(clip);
  source.SetLoop(true);
  source.Play();
  EXPECT_TRUE(source.IsPlaying());
}

// The device's thread plays a voice to its end: a short clip stops by itself, and its slot
// takes the next sound.
TEST(SdlAudioBackend, AShortClipEndsByItselfOnTheDummyDriver) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  // The second argument limits the backend to one voice, which makes a taken slot easy to provoke.
  auto backend = audio::SdlAudioBackend::Open(error, 1);
  if (!backend)
    GTEST_SKIP() << "no audio device: " << error;
  std::string clipError;
  std::shared_ptr<const audio::AudioClip> clip = audio::ClipFactory::FromBytes(
      "blip", R"({"sampleRate": 8000, "notes": [{"hz": 440, "ms": 30}]})", clipError);
  ASSERT_TRUE(clip) << clipError;
  const auto voice = backend->Start(clip, false, 1.0f);
  ASSERT_NE(voice, 0u);
  EXPECT_EQ(backend->Start(clip, false, 1.0f), 0u) << "its only slot is taken";
  // The clip lasts 30 ms, but real time is involved here: the loop polls, and the deadline keeps a
  // stuck voice from hanging the test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (backend->IsPlaying(voice) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(backend->IsPlaying(voice));
  EXPECT_NE(backend->Start(clip, false, 1.0f), 0u);
}

}  // namespace
