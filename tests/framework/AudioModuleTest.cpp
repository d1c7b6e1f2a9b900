/*
 * Drives the audio module against a null backend that records what is played and stopped, so sound
 * can be checked without a device. The fixture hangs an audio component with an effect source and
 * a music source on a scene object, then creates the module. Clips load over later frames, so a
 * test has to step the runtime until loading is done before it can expect to hear them.
 */
#include "src/framework/AudioModule.h"

#include <gtest/gtest.h>

#include "platform/audio/NullAudioBackend.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "src/framework/GameFramework.h"
#include "src/framework/ResourceManager.h"

namespace {

using Clip = game::Enums::AudioClip;

class AudioModuleTest : public testing::Test {
 protected:
  AudioModuleTest() {
    game::GameFramework::ResetForTests();
    auto& object = runtime.GetEngine().Scenes().CreateScene("Init").CreateGameObject("Audio");
    component = &object.AddComponent<game::AudioComponent>();
    component->m_audioFolderPath = "Sounds";
    component->m_sfxAudioSource = std::make_shared<audio::AudioSource>(backend, "sfx");
    component->m_bgmAudioSource = std::make_shared<audio::AudioSource>(backend, "bgm");
    component->m_bgmAudioSource->SetLoop(true);
    module = std::make_unique<game::AudioModule>();
  }
  // The body runs before the fields are destroyed, so the framework is reset while the runtime and
  // the module still exist.
  ~AudioModuleTest() override { game::GameFramework::ResetForTests(); }

  // The ASSERT ends just this helper, so a test that calls it goes on even when loading failed.
  void LoadContentClips() {
    EXPECT_EQ(builtin.RegisterClipDirectory("Sounds", QM_CONTENT_DIR "/audio"), 14u);
    module->LoadAllAudioResource();
    ASSERT_TRUE(runtime.RunUntil([&] { return module->HasLoadedAllClips(); }));
  }

  engine::TestRuntime runtime;
  std::shared_ptr<audio::NullAudioBackend> backend = std::make_shared<audio::NullAudioBackend>();
  assets::BuiltinResources builtin;
  game::ResourceManager resources{builtin, nullptr};
  game::AudioComponent* component = nullptr;
  std::unique_ptr<game::AudioModule> module;
};

// Nothing is registered under the folder here, so the 14 requests must count as finished though
// they find no clip.
TEST_F(AudioModuleTest, EveryClipMissingStillFinishesLoadingOnce) {
  module->LoadAllAudioResource();
  EXPECT_FALSE(module->HasLoadedAllClips());
  ASSERT_TRUE(runtime.RunUntil([&] { return module->HasLoadedAllClips(); }));
  module->LoadAllAudioResource();  // a second start would count past 14 and never be done
  runtime.StepFrames(3);
  EXPECT_TRUE(module->HasLoadedAllClips());
  module->PlaySFX(Clip::SlotStop);
  EXPECT_TRUE(backend->PlayingClips().empty());
}

TEST_F(AudioModuleTest, ClipsLoadByFolderAndNameIntoTheirSlots) {
  LoadContentClips();
  // The enum values run from 0 to 13 and their names equal the clip names, so a clip put in the
  // wrong slot shows up here.
  for (int i = 0; i < 14; ++i) {
    const auto& clip = component->ClipOf(static_cast<Clip>(i));
    ASSERT_TRUE(clip) << i;
    EXPECT_EQ(clip->Name(), game::Enums::NameOf(static_cast<Clip>(i)));
  }
}

TEST_F(AudioModuleTest, LoopedEffectPlaysOnceAndStopCutsEveryEffect) {
  LoadContentClips();
  module->PlaySFX(Clip::RouletteRotating, true);
  module->PlaySFX(Clip::Reward);
  EXPECT_EQ(backend->PlayingClips(), (std::vector<std::string>{"RouletteRotating", "Reward"}));
  // Steps 20 ms past the end of the rotating clip; if the loop flag were honoured it would still
  // be playing.
  runtime.Step(component->ClipOf(Clip::RouletteRotating)->DurationMs() + 20);
  EXPECT_TRUE(backend->PlayingClips().empty()) << "an effect plays once, loop flag or not";
  module->PlaySFX(Clip::RouletteRotating, true);
  module->PlaySFX(Clip::SlotCoin);
  module->StopSFX();
  EXPECT_TRUE(backend->PlayingClips().empty());
}

TEST_F(AudioModuleTest, MusicRestartsAndMutingEffectsLeavesItPlaying) {
  LoadContentClips();
  module->PlayBGM(Clip::BGM);
  runtime.Step(100);
  module->PlayBGM(Clip::BGM);
  // The expected record is play, stop, play: starting the music again first stops the running one.
  const auto& entries = backend->Entries();
  ASSERT_GE(entries.size(), 3u);
  EXPECT_EQ(entries[1].kind, audio::NullAudioBackend::Entry::Kind::Stop);
  EXPECT_EQ(entries[2].clip, "BGM");
  module->SFXAudioSource()->SetMute(true);
  module->PlaySFX(Clip::ButtonClick);
  EXPECT_EQ(backend->PlayingClips(true), (std::vector<std::string>{"BGM"}));
  runtime.Step(60000);
  EXPECT_TRUE(module->BGMAudioSource()->IsPlaying());
}

TEST(AudioModuleAlone, WithoutComponentEverythingIsSilentAndStartUpGoesOn) {
  engine::TestRuntime runtime;
  game::GameFramework::ResetForTests();
  game::AudioModule module;
  module.LoadAllAudioResource();
  module.PlaySFX(Clip::BGM);
  // A start-up that waits for this answer would hang if it stayed false with no component to load
  // clips into.
  EXPECT_TRUE(module.HasLoadedAllClips());
  EXPECT_EQ(module.SFXAudioSource(), nullptr);
}

}  // namespace
