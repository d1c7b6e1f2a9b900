/*
 * Builds a small Init scene with the real dialog modules so tests can open and close pages and
 * watch what happens. Page shapes become prefabs in the built-in resources, the UI module creates
 * pages from them, and each page logs its own life-cycle calls. The fixture also gathers the
 * stack's first-opened and all-closed events and the sounds started on a recording audio backend.
 * Pages must be registered before they are opened, and the modules exist only after the first
 * frame that the constructor steps.
 */
#pragma once

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/assets/BuiltinResources.h"
#include "platform/assets/ClipAsset.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Animator.h"
#include "platform/ui/AnimatorController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/UiSystem.h"
#include "src/framework/AudioComponent.h"
#include "src/framework/EventModule.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameFramework.h"
#include "src/framework/ui/UIModule.h"
#include "src/framework/ui/UIPageAnimator.h"

namespace dialogtest {

// A page that records its life-cycle calls and can be told to throw from its own steps.
class RecordingPage : public game::UIPageAnimator {
 public:
  using UIPageAnimator::UIPageAnimator;

  std::vector<std::string> calls;
  int updates = 0;
  int opened = 0;
  // Handed back by CanCloseFromBackground, so a test can change the answer while the page is open.
  bool allowBackgroundClose = true;
  bool throwOnOpen = false;
  bool throwOnClose = false;

 protected:
  void OnInit() override {
    calls.push_back("OnInit");
    UIPageAnimator::OnInit();
  }
  void PreOpen(const std::any&) override { calls.push_back("PreOpen"); }
  // The throw comes after the call is logged and the base step has run, so a test sees a page that
  // failed late in opening, with "OnOpen" already in calls.
  void OnOpen(const std::any& data) override {
    calls.push_back("OnOpen");
    UIPageAnimator::OnOpen(data);
    if (throwOnOpen)
      throw std::runtime_error("open step failed");
  }
  void OnOpened(const std::any&) override {
    calls.push_back("OnOpened");
    ++opened;
  }
  void OnResume() override { calls.push_back("OnResume"); }
  void OnPause() override { calls.push_back("OnPause"); }
  void OnUpdate() override { ++updates; }
  // Logged before the throw, so calls shows that closing was tried even when it fails.
  void OnClose() override {
    calls.push_back("OnClose");
    if (throwOnClose)
      throw std::runtime_error("close step failed");
  }
  bool CanCloseFromBackground() override { return allowBackgroundClose; }
};

// What a test asks of a page template. openSeconds counts only when animated is true, since
// BuildPage adds no animator otherwise.
struct PageShape {
  game::UIPageType type;
  game::UIPauseMode pauseMode = game::UIPauseMode::Hide;
  game::UICloseMode closeMode = game::UICloseMode::Hide;
  bool animated = false;  // an animator with "Open" (openSeconds) and "Close"
  float openSeconds = 0.2f;
  bool backgroundButton = false;
};

// The "Init" scene as the game builds it: a canvas with "PopupGroup" (block panel first),
// "Base_UI_Camera", the dialog component, an audio component on a recording backend, and
// GameCore, whose first frame builds the modules.
class DialogFixture : public ::testing::Test {
 protected:
  // Both resets come first because the framework and core keep state outside the fixture, which an
  // earlier test may have filled. The order after that matters: the scene and its components must
  // stand before GameCore is added, and the event bus can be subscribed to only once a frame has
  // built the modules.
  DialogFixture() {
    game::GameFramework::ResetForTests();
    game::GameCore::ResetForTests();
    runtime.GetEngine().Scenes().Register("Home", [](engine::Scene&) {});
    engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Init");
    engine::GameObject& canvas = scene.CreateGameObject("Canvas");
    ui::RectOf(canvas);
    canvas.AddComponent<ui::Canvas>();
    engine::GameObject& group = ui::CreateUiObject(canvas, "PopupGroup");
    ui::RectOf(group).Stretch();
    engine::GameObject& panel = ui::CreateUiObject(group, "BlockPanel");
    ui::RectOf(panel).Stretch();
    panel.AddComponent<ui::Image>();
    // The block panel starts hidden, so BlockPanelShown is false until a dialog turns it on.
    panel.SetActive(false);
    scene.CreateGameObject(game::UIComponent::kUICameraName).AddComponent<ui::Camera>();
    scene.CreateGameObject("UIRoot").AddComponent<game::UIComponent>("UI");
    auto& audioObject = scene.CreateGameObject("Audio");
    // The object stays inactive until both sources are assigned, so the audio component does not
    // become active without them.
    audioObject.SetActive(false);
    auto& audio = audioObject.AddComponent<game::AudioComponent>();
    audio.m_sfxAudioSource = std::make_shared<audio::AudioSource>(backend, "sfx");
    audio.m_bgmAudioSource = std::make_shared<audio::AudioSource>(backend, "bgm");
    audioObject.SetActive(true);
    // The clip has to be registered before LoadAllAudioFile runs below, or there would be no click
    // sound for ButtonClicksPlayed to count.
    RegisterButtonClickClip();
    scene.CreateGameObject("GameCore").AddComponent<game::GameCore>();
    runtime.StepFrames(1);
    audio.LoadAllAudioFile();
    runtime.StepFrames(2);
    SubscribeStackEvents();
  }

  // This body runs before the members are destroyed, so the modules are torn down while the
  // runtime and its scenes still exist.
  ~DialogFixture() override {
    game::GameCore::ResetForTests();
    game::GameFramework::ResetForTests();
  }

  game::UIModule& Module() { return *game::GameCore::UI(); }
  engine::GameObject& Group() { return *Module().Component()->UIParentTransform(); }
  ui::Image& BlockPanel() { return *Module().Component()->UIBlockPanel(); }
  bool BlockPanelShown() { return BlockPanel().GetGameObject().ActiveSelf(); }
  bool BlockPanelDimmed() { return BlockPanel().GetColor().a > 0.0f; }

  // A template under "UI/<type name>" holding a RecordingPage.
  static void RegisterPage(const PageShape& shape) {
    const std::string name(game::NameOf(shape.type));
    // The shape is captured by value because the prefab builds its page later, when the caller's
    // temporary PageShape is already gone.
    engine::Prefab prefab(name, [shape](engine::GameObject& root) { BuildPage(root, shape); });
    assets::BuiltinResources::Current().RegisterPrefab("UI/" + name, prefab);
  }

  // Runs for each instance made from the template. The object takes the type's name, and the close
  // and pause modes go to the page's constructor, in that order.
  static void BuildPage(engine::GameObject& root, const PageShape& shape) {
    root.SetName(std::string(game::NameOf(shape.type)));
    ui::RectOf(root).Stretch();
    auto& page = root.AddComponent<RecordingPage>(shape.type, shape.closeMode, shape.pauseMode);
    // The stretched background carries the button that closes the page, while the 200 by 120 box,
    // created after it, stands for the page's content and has no button.
    if (shape.backgroundButton) {
      engine::GameObject& background = ui::CreateUiObject(root, "Background");
      ui::RectOf(background).Stretch();
      background.AddComponent<ui::Image>();
      page.SetBackgroundButton(&background.AddComponent<ui::Button>());
      engine::GameObject& box = ui::CreateUiObject(root, "Box");
      ui::RectOf(box).SetSizeDelta({200, 120});
      box.AddComponent<ui::Image>();
    }
    if (shape.animated) {
      auto controller = std::make_shared<ui::AnimatorController>("Page");
      controller->AddState({"Open", shape.openSeconds, false, {}, ""});
      // Closing lasts 0.3 s whatever openSeconds says, so a test must step more than 300 ms before
      // it expects an animated page to be gone.
      controller->AddState({"Close", 0.3f, false, {}, ""});
      root.AddComponent<ui::Animator>().controller = controller;
    }
  }

  // Opens and lets a first-time template load arrive.
  void Open(game::UIPageType type, bool showBackPanel = true,
            game::UIPauseMode bottomMode = game::UIPauseMode::Hide) {
    Module().OpenUI(type, std::any(), showBackPanel, bottomMode);
    runtime.StepFrames(2);
  }

  // Null when the module has no page of this type, and also when the page is not a RecordingPage,
  // such as the loading overlay.
  RecordingPage* Page(game::UIPageType type) {
    return dynamic_cast<RecordingPage*>(Module().GetUI(type));
  }

  // Keeps the order of OpenUITypes. A type can be listed while GetUI gives no page for it, so the
  // pointer is checked before its focus is read.
  std::vector<game::UIPageType> InFocus() {
    std::vector<game::UIPageType> focused;
    for (auto type : Module().OpenUITypes()) {
      if (Module().GetUI(type) != nullptr && Module().GetUI(type)->InFocus())
        focused.push_back(type);
    }
    return focused;
  }

  // Each comparison adds 0 or 1. A start of "ButtonClick", a start of another clip and a second
  // start of "ButtonClick" give 2.
  int ButtonClicksPlayed() const {
    int count = 0;
    for (const auto& entry : backend->Entries())
      count +=
          entry.kind == audio::NullAudioBackend::Entry::Kind::Start && entry.clip == "ButtonClick";
    return count;
  }

  // Members are built in this order and destroyed in reverse: the systems below take the runtime's
  // engine, so runtime must come before them, and events outlives the runtime whose handlers write
  // to it.
  std::vector<std::string> events;
  engine::TestRuntime runtime;
  ui::UiSystem uiSystem{runtime.GetEngine()};
  tween::TweenManager tweens{runtime.GetEngine()};
  ui::TestInput input{runtime, uiSystem};
  std::shared_ptr<audio::NullAudioBackend> backend = std::make_shared<audio::NullAudioBackend>();

 private:
  // 2205 zero samples on one channel at 22050 Hz make a tenth of a second of silence; the tests
  // need only the clip's name in the backend's log.
  static void RegisterButtonClickClip() {
    auto clip =
        std::make_shared<audio::AudioClip>("ButtonClick", 22050, 1, std::vector<int16_t>(2205, 0));
    assets::BuiltinResources::Current().RegisterAsset(
        "Audio/ButtonClick", std::make_shared<assets::ClipAsset>("ButtonClick", clip));
  }

  // A separate void method because ASSERT_NE returns from the function it is in, which a
  // constructor does not allow. If the bus is missing, the test is marked failed and nothing is
  // subscribed.
  void SubscribeStackEvents() {
    auto* bus = game::GameCore::Event();
    ASSERT_NE(bus, nullptr);
    bus->Subscribe(game::EventType::OpenedFirstPopup,
                   game::EventModule::EventHandle::FromFunction(
                       [this](const game::EventArgs&) { events.push_back("OpenedFirstPopup"); }),
                   false);
    bus->Subscribe(game::EventType::ClosedAllPopups,
                   game::EventModule::EventHandle::FromFunction(
                       [this](const game::EventArgs&) { events.push_back("ClosedAllPopups"); }),
                   false);
  }
};

}  // namespace dialogtest
