/*
 * Drives two sources that share one recording backend and checks what that backend reports as
 * playing. The runtime's Step moves time forward, so a clip reaches its end without any real
 * waiting. PlayingClips shows the state at the current moment, while Entries keeps the starts and
 * stops in order with their times.
 */
#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "platform/audio/NullAudioBackend.h"
#include "platform/engine/TestRuntime.h"

namespace {

// At 1000 samples a second and one channel, a sample lasts one millisecond, so the vector's size
// is also the clip's length in ms.
std::shared_ptr<const audio::AudioClip> ClipOf(std::string name, int ms) {
  return std::make_shared<audio::AudioClip>(std::move(name), 1000, 1,
                                            std::vector<int16_t>(static_cast<size_t>(ms), 1));
}

class AudioSourceTest : public testing::Test {
 protected:
  engine::TestRuntime runtime;
  std::shared_ptr<audio::NullAudioBackend> backend = std::make_shared<audio::NullAudioBackend>();
  audio::AudioSource sfx{backend, "sfx"};
  audio::AudioSource music{backend, "bgm"};
};

TEST_F(AudioSourceTest, OneShotsLayerAndEndByThemselvesEvenWithLoopSet) {
  sfx.SetLoop(true);
  sfx.PlayOneShot(ClipOf("a", 100));
  runtime.Step(50);
  sfx.PlayOneShot(ClipOf("b", 100));
  EXPECT_EQ(backend->PlayingClips(), (std::vector<std::string>{"a", "b"}));
  // "a" runs from 0 to 100 ms and "b" from 50 to 150. At 110 ms only "b" is left, at 170 ms
  // neither.
  runtime.Step(60);
  EXPECT_EQ(backend->PlayingClips(), (std::vector<std::string>{"b"}));
  runtime.Step(60);
  EXPECT_FALSE(sfx.IsPlaying());
}

TEST_F(AudioSourceTest, StopCutsOwnClipAndEveryOneShot) {
  sfx.PlayOneShot(ClipOf("a", 1000));
  sfx.PlayOneShot(ClipOf("b", 1000));
  sfx.SetClip(ClipOf("own", 1000));
  sfx.Play();
  sfx.Stop();
  EXPECT_TRUE(backend->PlayingClips().empty());
  EXPECT_FALSE(sfx.IsPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsOwnClipAndLoopsWhenSet) {
  music.SetLoop(true);
  music.SetClip(ClipOf("bgm", 100));
  music.Play();
  runtime.Step(50);
  music.Play();
  ASSERT_EQ(backend->PlayingClips(), (std::vector<std::string>{"bgm"}));
  runtime.Step(1000);
  EXPECT_TRUE(music.IsPlaying());
  const auto& entries = backend->Entries();
  // Start, stop and start again: the second Play cuts the first at 50 ms. Later loop passes add no
  // entries.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[1].kind, audio::NullAudioBackend::Entry::Kind::Stop);
  EXPECT_EQ(entries[2].atMs, 50.0);
}

TEST_F(AudioSourceTest, MuteSilencesRunningAndLaterSoundsOfThatSourceOnly) {
  music.SetClip(ClipOf("bgm", 10000));
  music.Play();
  sfx.PlayOneShot(ClipOf("click", 1000));
  sfx.SetMute(true);
  sfx.PlayOneShot(ClipOf("coin", 1000));
  // Passing true leaves out muted sounds; without it they still count as playing.
  EXPECT_EQ(backend->PlayingClips(true), (std::vector<std::string>{"bgm"}));
  EXPECT_EQ(backend->PlayingClips().size(), 3u);
  sfx.SetMute(false);
  EXPECT_EQ(backend->PlayingClips(true).size(), 3u);
}

TEST_F(AudioSourceTest, NothingWithoutClipOrBackend) {
  sfx.Play();
  sfx.PlayOneShot(nullptr);
  audio::AudioSource detached(nullptr);
  detached.SetClip(ClipOf("x", 10));
  detached.Play();
  EXPECT_FALSE(detached.IsPlaying());
  EXPECT_TRUE(backend->Entries().empty());
}

}  // namespace
