#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/audio/VoiceMixer.h"

namespace {

using audio::VoiceMixer;

VoiceMixer::Samples SamplesOf(std::vector<int16_t> samples) {
  return std::make_shared<const std::vector<int16_t>>(std::move(samples));
}

std::vector<int16_t> Mixed(VoiceMixer& mixer, std::vector<int16_t> buffer) {
  mixer.Mix(buffer);
  return buffer;
}

// Each sample is scaled by the volume (of 128, truncated as SDL does), added to what the
// buffer holds and clipped to 16 bits.
TEST(VoiceMixerTest, AVoiceIsScaledAddedAndClipped) {
  struct Case {
    const char* what;
    std::vector<int16_t> samples;
    int volume;
    std::vector<int16_t> before;
    std::vector<int16_t> after;
  };
  const Case cases[] = {
      {"full volume", {100, -100}, 128, {0, 0}, {100, -100}},
      {"half volume", {101, -101}, 64, {0, 0}, {50, -50}},
      {"muted", {1000, -1000}, 0, {7, 7}, {7, 7}},
      {"added", {100, 200}, 128, {-50, 50}, {50, 250}},
      {"clipped", {30000, -30000}, 128, {10000, -10000}, {32767, -32768}},
      {"volume above the top", {100, 100}, 500, {0, 0}, {100, 100}},
  };
  for (const Case& c : cases) {
    VoiceMixer mixer(2);
    ASSERT_NE(mixer.Start(SamplesOf(c.samples), true, c.volume), 0u) << c.what;
    EXPECT_EQ(Mixed(mixer, c.before), c.after) << c.what;
  }
}

TEST(VoiceMixerTest, AVoiceEndsAtItsLastSampleUnlessItLoops) {
  VoiceMixer mixer(2);
  const auto once = mixer.Start(SamplesOf({1, 2, 3}), false, 128);
  const auto looping = mixer.Start(SamplesOf({10, 20}), true, 128);
  EXPECT_EQ(Mixed(mixer, {0, 0, 0, 0, 0}), (std::vector<int16_t>{11, 22, 13, 20, 10}));
  EXPECT_FALSE(mixer.IsPlaying(once));
  EXPECT_TRUE(mixer.IsPlaying(looping));
  EXPECT_EQ(Mixed(mixer, {0, 0, 0}), (std::vector<int16_t>{20, 10, 20})) << "goes on in place";
}

// A muted voice keeps its place in the sound, so unmuting it brings it back where it would be.
TEST(VoiceMixerTest, AMutedVoicePlaysOnSilently) {
  VoiceMixer mixer(1);
  const auto voice = mixer.Start(SamplesOf({1, 2, 3, 4, 5, 6}), false, 128);
  mixer.SetVolume(voice, 0);
  EXPECT_EQ(Mixed(mixer, {0, 0}), (std::vector<int16_t>{0, 0}));
  EXPECT_TRUE(mixer.IsPlaying(voice));
  mixer.SetVolume(voice, 128);
  EXPECT_EQ(Mixed(mixer, {0, 0}), (std::vector<int16_t>{3, 4}));
}

// Every slot taken: no voice. A stopped or ended voice frees its slot, and its id never
// reaches the voice that takes it next.
TEST(VoiceMixerTest, SlotsAreTakenFreedAndReusedUnderNewIds) {
  VoiceMixer mixer(2);
  EXPECT_EQ(mixer.Start(nullptr, false, 128), 0u);
  EXPECT_EQ(mixer.Start(SamplesOf({}), false, 128), 0u);
  const auto first = mixer.Start(SamplesOf({1}), true, 128);
  const auto second = mixer.Start(SamplesOf({2}), false, 128);
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  EXPECT_EQ(mixer.Start(SamplesOf({3}), false, 128), 0u);
  mixer.Stop(first);
  EXPECT_FALSE(mixer.IsPlaying(first));
  const auto third = mixer.Start(SamplesOf({3}), true, 128);
  ASSERT_NE(third, 0u);
  EXPECT_NE(third, first);
  mixer.Stop(first);  // a stale id: the new voice plays on
  mixer.SetVolume(first, 0);
  EXPECT_TRUE(mixer.IsPlaying(third));
  EXPECT_EQ(Mixed(mixer, {0}), (std::vector<int16_t>{5}));
  EXPECT_FALSE(mixer.IsPlaying(second));  // ended after its one sample
  mixer.ReleaseEnded();
  EXPECT_NE(mixer.Start(SamplesOf({4}), false, 128), 0u);
  EXPECT_EQ(Mixed(mixer, {0}), (std::vector<int16_t>{7}));
}

}  // namespace
