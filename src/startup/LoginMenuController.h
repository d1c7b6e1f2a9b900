#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "src/startup/SignInSequence.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

class FiniteStateMachine;

// The one controller of the "Home" scene: the loading sequence behind the percent bar, then
// the sign-in buttons (or the automatic guest sign-in of test group "B"), the version gate,
// and the sign-in sequence behind the loading overlay, which leads into "Game".
class LoginMenuController : public engine::Component {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  static constexpr double kDisplayTickMs = 20.0;
  static constexpr int kDisplayStep = 3;

  // Set in the scene.
  engine::Ref<engine::GameObject> _enLogo;
  engine::Ref<engine::GameObject> _jpLogo;
  engine::Ref<ui::Slider> _loadSlider;              // 0 to 100
  engine::Ref<ui::TextLabel> _loadingProgressText;  // "{0}%"
  engine::Ref<engine::GameObject> _loginSliderGroup;
  engine::Ref<ui::TextLabel> _loadingStateDescription;
  engine::Ref<ui::Slider> _downloadingSlider;           // 0.0 to 1.0
  engine::Ref<ui::TextLabel> _downloadingSizeProgress;  // "{0} / {1}"
  engine::Ref<ui::RectTransform> _backGroundRectTransfrom;
  engine::Ref<ui::Button> _startGameButton;
  engine::Ref<ui::Button> _FBLoginButton;
  engine::Ref<ui::Button> _switchAccountButton;
  engine::Ref<ui::Button> _emailLoginButton;

  // The controller of the open "Home" scene, or nullptr.
  static LoginMenuController* Instance() { return s_instance.Get(); }

  void GuestLogin();
  void FBLogin();
  void OpenEmailPopup();
  void SetDownloadingUI(bool show);
  // current / max on the bar (0 when max is 0), both sizes in K/M/G bytes on the label.
  void UpdateDownloadSizeProgress(int64_t current, int64_t max);

  // The next shown percent from the shown one and the machine's: up 3 at most, down at once.
  static int NextShownProgress(int shown, int target);
  // Dotted versions part by part ("1.10" is newer than "1.9"); missing parts count 0 and a
  // part that is not a number is 0.
  static int CompareVersions(const std::string& a, const std::string& b);

  int LoadingProgress() const { return _loadingProgress; }
  bool HasTriedLogin() const { return m_signIn && m_signIn->HasTriedLogin(); }
  const FiniteStateMachine* LoadingMachine() const { return m_loadingFSM.get(); }

  // The sign-in steps' modules and providers; the game's own when left empty (tests).
  static void SetSignInOptionsForTests(SignInSequence::Options options);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void SetupBackgroundScale();
  static engine::Task<void> SetupLoadingProgress(engine::Ref<LoginMenuController> self);
  void OnLoadingEnded();
  bool CheckAppVersion();
  void CreateSwitchAccountPanel();
  void SendInteractOnce();
  void LoginingEvent(const std::string& loginType);
  void LoginCancelEvent();
  void ShowLoginButtons();
  static engine::Task<void> StartLoginSequence(engine::Ref<LoginMenuController> self,
                                               std::shared_ptr<FiniteStateMachine> fsm);
  static void Funnel(const std::string& step);

  static engine::Ref<LoginMenuController> s_instance;
  static SignInSequence::Options s_testOptions;
  std::string _appVersion;  // dotted text, compared part by part
  int _loadingProgress = 0;
  bool _hasPressEitherLoginButtons = false;
  std::shared_ptr<FiniteStateMachine> m_loadingFSM;
  std::unique_ptr<SignInSequence> m_signIn;
};

}  // namespace game
