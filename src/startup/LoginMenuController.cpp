/*
 * Drives the login screen from the loading bar to the jump into the game scene. Start launches the
 * loading sequence and a display loop side by side; when the shown value reaches 100,
 * OnLoadingEnded picks what to offer by login group. A sign-in attempt goes through LoginingEvent,
 * which hides the buttons and runs a fresh sequence on m_signIn; LoginCancelEvent undoes that.
 * Callbacks and coroutines hold an engine::Ref and test it before use, because the scene object
 * can be gone by the time they run.
 */
#include "src/startup/LoginMenuController.h"

#include <charconv>
#include <exception>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/WaitAwaiter.h"
#include "platform/services/HostedServices.h"
#include "platform/services/UrlOpener.h"
#include "platform/settings/Settings.h"
#include "platform/ui/ComponentRegistry.h"
#include "src/framework/AudioModule.h"
#include "src/framework/Extension.h"
#include "src/framework/FiniteStateMachine.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/SceneHelper.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/framework/ui/LoadingPanel.h"
#include "src/framework/ui/OptionPopupData.h"
#include "src/framework/ui/UIModule.h"
#include "src/startup/EmailLoginPopup.h"
#include "src/startup/FacebookController.h"
#include "src/startup/FirebaseManager.h"
#include "src/startup/LoadingSequence.h"

namespace game {

engine::Ref<LoginMenuController> LoginMenuController::s_instance;
SignInSequence::Options LoginMenuController::s_testOptions;

namespace {

void PlayButtonClick() {
  if (AudioModule* audio = GameCore::Audio())
    audio->PlaySFX(Enums::AudioClip::ButtonClick);
}

void SetShown(const engine::Ref<ui::Button>& button, bool shown) {
  GameUtility::SetObjectActive(button, shown);
}

// Splits at the dots into numbers. A part that is not wholly a number, or does not fit in 64 bits,
// counts as 0: "1.12.3b" gives 1, 12, 0. Empty text gives a single 0, so the result is never
// empty.
std::vector<int64_t> VersionParts(const std::string& text) {
  std::vector<int64_t> parts;
  size_t start = 0;
  // The test allows start == size, so a trailing dot still yields its empty last part: "2." gives
  // 2, 0.
  while (start <= text.size()) {
    const size_t dot = text.find('.', start);
    const size_t end = dot == std::string::npos ? text.size() : dot;
    int64_t value = 0;
    const auto [ptr, error] = std::from_chars(text.data() + start, text.data() + end, value);
    parts.push_back(error == std::errc() && ptr == text.data() + end ? value : 0);
    if (dot == std::string::npos)
      break;
    start = dot + 1;
  }
  return parts;
}

}  // namespace

// The strings are independent of the C++ names: renaming a field does not change the name it is
// declared under.
void LoginMenuController::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<LoginMenuController>("LoginMenuController")
      .Reference("_enLogo", &LoginMenuController::_enLogo)
      .Reference("_jpLogo", &LoginMenuController::_jpLogo)
      .Reference("_loadSlider", &LoginMenuController::_loadSlider)
      .Reference("_loadingProgressText", &LoginMenuController::_loadingProgressText)
      .Reference("_loginSliderGroup", &LoginMenuController::_loginSliderGroup)
      .Reference("_loadingStateDescription", &LoginMenuController::_loadingStateDescription)
      .Reference("_downloadingSlider", &LoginMenuController::_downloadingSlider)
      .Reference("_downloadingSizeProgress", &LoginMenuController::_downloadingSizeProgress)
      .Reference("_backGroundRectTransfrom", &LoginMenuController::_backGroundRectTransfrom)
      .Reference("_startGameButton", &LoginMenuController::_startGameButton)
      .Reference("_FBLoginButton", &LoginMenuController::_FBLoginButton)
      .Reference("_switchAccountButton", &LoginMenuController::_switchAccountButton)
      .Reference("_emailLoginButton", &LoginMenuController::_emailLoginButton);
}

void LoginMenuController::SetSignInOptionsForTests(SignInSequence::Options options) {
  // Start copies these options and SetupLoadingProgress reads their modules, so they have to be
  // set before Start runs. Their onCancelled is replaced there.
  s_testOptions = std::move(options);
}

// Hides whatever depends on later decisions: Start shows one logo, ShowLoginButtons shows two of
// the buttons, and OnLoadingEnded alone may show the email button.
void LoginMenuController::Awake() {
  s_instance = this;
  SetShown(_startGameButton, false);
  SetShown(_switchAccountButton, false);
  SetShown(_emailLoginButton, false);
  GameUtility::SetObjectActive(_enLogo.Get(), false);
  GameUtility::SetObjectActive(_jpLogo.Get(), false);
}

void LoginMenuController::OnDestroy() {
  // The next scene's controller may have registered itself already; clearing without this test
  // would remove the new entry.
  if (s_instance.SameAs(this))
    s_instance.Reset();
  // The services must not call into a scene that is gone.
  if (auto* facebook = FacebookController::Instance()) {
    facebook->LoginCancelAction = nullptr;
    facebook->LoginingAction = nullptr;
  }
  if (auto* firebase = FirebaseManager::Instance())
    firebase->LoginCancelAction = nullptr;
}

void LoginMenuController::Start() {
  engine::Engine& engine = engine::Engine::Current();
  _appVersion = engine.GetDevice().AppVersion();
  const bool japanese = engine.GetDevice().Language() == engine::SystemLanguage::Japanese;
  GameUtility::SetObjectActive(japanese ? _jpLogo.Get() : _enLogo.Get(), true);
  SetupBackgroundScale();

  SignInSequence::Options options = s_testOptions;
  // Runs when an attempt is cancelled. LoginCancelEvent relies on it to bring the buttons back, as
  // it does not show them itself once m_signIn exists.
  options.onCancelled = [self = engine::Ref<LoginMenuController>(this)] {
    if (auto* controller = self.Get())
      controller->ShowLoginButtons();
  };
  // Has to exist before the loading display starts and the buttons are wired, since LoginingEvent
  // uses m_signIn without a check.
  m_signIn = std::make_unique<SignInSequence>(std::move(options));
  SetupLoadingProgress(engine::Ref<LoginMenuController>(this)).Forget(*this);

  engine::Ref<LoginMenuController> self(this);
  if (ui::Button* button = _FBLoginButton.Get())
    button->onClick.Add(*this, [self] {
      if (auto* c = self.Get())
        c->FBLogin();
    });
  if (ui::Button* button = _switchAccountButton.Get())
    button->onClick.Add(*this, [self] {
      if (auto* c = self.Get())
        c->CreateSwitchAccountPanel();
    });
  if (ui::Button* button = _startGameButton.Get())
    button->onClick.Add(*this, [self] {
      if (auto* c = self.Get())
        c->GuestLogin();
    });
  // OnDestroy resets the actions set here and on the Firebase service; an action added here needs
  // its reset there too.
  if (auto* facebook = FacebookController::Instance()) {
    facebook->LoginCancelAction = [self] {
      if (auto* c = self.Get())
        c->LoginCancelEvent();
    };
    facebook->LoginingAction = [self] {
      if (auto* c = self.Get())
        c->LoginingEvent("FB");
    };
  }
  if (auto* firebase = FirebaseManager::Instance()) {
    firebase->LoginCancelAction = [self] {
      if (auto* c = self.Get())
        c->LoginCancelEvent();
    };
  }
}

// Multiplies the scale the background already has, so a second call on the same object would
// enlarge or shrink it again.
void LoginMenuController::SetupBackgroundScale() {
  ui::RectTransform* background = _backGroundRectTransfrom.Get();
  if (background == nullptr)
    return;
  const engine::Device& device = engine::Engine::Current().GetDevice();
  // The width is a divisor below, so an unknown or zero width leaves the scale as it is.
  if (device.ScreenWidth() <= 0)
    return;
  // The screen's height-to-width ratio relative to 360 by 640. A 1080 by 1920 screen gives 1,
  // leaving the scale alone; 1080 by 2340 gives 842400 / 691200, about 1.22.
  const float factor = static_cast<float>(device.ScreenHeight()) * 360.0f /
                       (static_cast<float>(device.ScreenWidth()) * 640.0f);
  const auto scale = background->GetLocalScale();
  background->SetLocalScale({scale.x * factor, scale.y * factor});
}

// Climbs by kDisplayStep while the gap is at least that wide, then by 1, so the bar does not
// overshoot. A lower target is taken at once: from 60 with a target of 45 the bar drops to 45, as
// can happen when a step restarts. The result is kept within 0 to 100.
int LoginMenuController::NextShownProgress(int shown, int target) {
  int next = target;
  if (target - shown >= kDisplayStep)
    next = shown + kDisplayStep;
  else if (shown < target)
    next = shown + 1;
  return next < 0 ? 0 : (next > 100 ? 100 : next);
}

engine::Task<void> LoginMenuController::SetupLoadingProgress(
    engine::Ref<LoginMenuController> self) {
  self->m_loadingFSM = LoadingSequence::CreateLoadingSequence(s_testOptions.modules);
  std::shared_ptr<FiniteStateMachine> fsm = self->m_loadingFSM;
  // Runs the sequence as a task of its own, so the display loop below can tick meanwhile. The
  // machine is passed as a parameter, not captured: the coroutine keeps its parameters, while
  // captures would die with the temporary lambda.
  [](std::shared_ptr<FiniteStateMachine> machine) -> engine::Task<void> {
    try {
      co_await machine->StartFSM();
    } catch (const std::exception& error) {
      engine::Log::Error(std::string("loading sequence stopped: ") + error.what());
    }
  }(fsm)
                                                         .Forget(*self.Get());
  self->_loadingProgress = 0;
  while (true) {
    // Fetched again on each round, because the object can be destroyed during the delay at the end
    // of the last one.
    LoginMenuController* controller = self.Get();
    // The shown value decides, not the sequence's own progress, so the bar visibly fills before
    // the sign-in choices appear.
    if (controller == nullptr || controller->_loadingProgress >= 100)
      break;
    const int target = fsm->CurrentProgress();
    if (auto* label = controller->_loadingStateDescription.Get())
      label->SetText(fsm->CurrentDescription());
    controller->_loadingProgress = NextShownProgress(controller->_loadingProgress, target);
    if (auto* label = controller->_loadingProgressText.Get())
      label->SetText(Extension::Format("{0}%", {controller->_loadingProgress}));
    if (auto* slider = controller->_loadSlider.Get())
      slider->SetValue(static_cast<float>(controller->_loadingProgress));
    co_await engine::Delay(kDisplayTickMs);
  }
  // Both exits of the loop lead here, so the Ref is tested once more to tell a full bar from a
  // destroyed controller.
  if (LoginMenuController* controller = self.Get())
    controller->OnLoadingEnded();
}

void LoginMenuController::OnLoadingEnded() {
  GameUtility::SetObjectActive(_loginSliderGroup.Get(), false);
  const FirebaseManager* firebase = FirebaseManager::Instance();
  // Without the service or a configured type the group is empty, which is handled like "A".
  const std::string group =
      firebase && firebase->LoginMenuType() ? *firebase->LoginMenuType() : std::string();
  if (group == "A" || group.empty()) {
    ShowLoginButtons();
    // An outdated app gets the update popup in place of the automatic sign-in. The buttons are
    // already visible then, but GuestLogin and FBLogin repeat the check.
    if (CheckAppVersion()) {
      if (auto* facebook = FacebookController::Instance())
        facebook->AutoLogin();
    }
    if (firebase && firebase->IsDevelopEnv() && _emailLoginButton) {
      SetShown(_emailLoginButton, true);
      engine::Ref<LoginMenuController> self(this);
      _emailLoginButton->onClick.Add(*this, [self] {
        if (auto* c = self.Get())
          c->OpenEmailPopup();
      });
    }
  } else if (group == "B") {
    // Signs in as a guest without a tap: invoking the click runs GuestLogin, including its version
    // check, though the button is still hidden.
    if (ui::Button* start = _startGameButton.Get())
      start->onClick.Invoke();
  } else {
    engine::Log::Info("login group \"" + group + "\": no sign-in offered");
  }
}

// Returns -1, 0 or 1 by comparing the parts as numbers from the left. "1.10" is therefore newer
// than "1.9", and since missing parts count as 0, "1.2" equals "1.2.0".
int LoginMenuController::CompareVersions(const std::string& a, const std::string& b) {
  std::vector<int64_t> left = VersionParts(a);
  std::vector<int64_t> right = VersionParts(b);
  const size_t count = std::max(left.size(), right.size());
  left.resize(count, 0);
  right.resize(count, 0);
  for (size_t i = 0; i < count; ++i) {
    if (left[i] != right[i])
      return left[i] < right[i] ? -1 : 1;
  }
  return 0;
}

void LoginMenuController::Funnel(const std::string& step) {
  FirebaseManager::LogABEvent("open_game", "login_step", step, Enums::ABTestingType::Login);
}

// Answers whether sign-in may proceed; on false it has already opened the update popup, so callers
// simply return.
bool LoginMenuController::CheckAppVersion() {
  const FirebaseManager* firebase = FirebaseManager::Instance();
  // With no remote version the minimum is empty and parses as 0, so an ordinary version such as
  // "1.4" passes.
  const std::string minimum = firebase ? firebase->RemoteVersion() : std::string();
  if ((firebase && firebase->IsDebug()) || CompareVersions(_appVersion, minimum) >= 0)
    return true;
  Funnel("05_Update_Detected");
  engine::Ref<LoginMenuController> self(this);
  OptionPopupData data;
  data.TitleKey = "^text_warning!";
  data.ExplanationKey = "^hint_need_update";
  data.YesDescriptionKey = "^text_yes";
  data.NoDescriptionKey = "^text_no";
  data.EnableBackgroundClick = false;
  data.ComfirmAction = [] {
    Funnel("05_[a]_Update_Go_Store");
    const std::string url = settings::Settings::Current().GetString("app.storeUrl");
    services::UrlOpener* opener = services::HostedServices::Current().urlOpener.get();
    if (opener == nullptr || !opener->Open(url))
      engine::Log::Warning("the store page " + url + " could not be opened");
  };
  // Declining the update takes the same way back as a cancelled sign-in, which ends with the
  // buttons shown.
  data.CancelAction = [self] {
    Funnel("05_[b]_Update_Cancel");
    if (auto* c = self.Get())
      c->LoginCancelEvent();
  };
  if (UIModule* module = GameCore::UI())
    module->OpenUI(UIPageType::OptionsPopup, std::move(data), true, UIPauseMode::Hide);
  return false;
}

void LoginMenuController::SendInteractOnce() {
  // The flag is not reset here, so repeated presses on this controller report the step a single
  // time.
  if (_hasPressEitherLoginButtons)
    return;
  _hasPressEitherLoginButtons = true;
  Funnel("06_Has_Interact_Button");
}

void LoginMenuController::GuestLogin() {
  PlayButtonClick();
  if (!CheckAppVersion())
    return;
  SendInteractOnce();
  // Comes before the service call, so the buttons are hidden and the sequence is started by the
  // time the service can answer.
  LoginingEvent("");
  if (auto* firebase = FirebaseManager::Instance())
    firebase->AnonymouslyLogin();
}

void LoginMenuController::FBLogin() {
  if (!CheckAppVersion())
    return;
  LoginingEvent("FB");
  PlayButtonClick();
  if (auto* facebook = FacebookController::Instance())
    facebook->Login();
}

void LoginMenuController::CreateSwitchAccountPanel() {
  PlayButtonClick();
  SendInteractOnce();
  Funnel("06_[Switch Account]_01_Open_Panel");
  // No sign-in starts here. The popup is handed _FBLoginButton, whose click handler from Start
  // runs FBLogin; the closure passed last only deals with cancelling.
  AlertPopup::OpenWithCustomButtonsAndInfo(
      {"^login_fb_dialog_1", "^login_fb_dialog_2", "^login_fb_dialog_3"}, _FBLoginButton.Get(),
      "^login_fb_title", "", "", nullptr, [] {
        PlayButtonClick();
        Funnel("06_[Switch Account]_02_Cancel_Panel");
      });
}

void LoginMenuController::ShowLoginButtons() {
  SetShown(_switchAccountButton, true);
  SetShown(_startGameButton, true);
  // Also closes the loading overlay, which is still open when a cancelled attempt leads here.
  if (UIModule* module = GameCore::UI())
    module->CloseUI(UIPageType::LoadingUI, UICloseMode::Hide);
}

void LoginMenuController::LoginingEvent(const std::string& loginType) {
  // Hidden first, so a second tap cannot start another attempt while this one runs.
  SetShown(_switchAccountButton, false);
  SetShown(_startGameButton, false);
  // Whatever is not "FB" counts as a guest sign-in, including the empty type sent by the email
  // popup. A guest attempt is reported as [b] if a Facebook login failed before it, otherwise as
  // [a].
  const bool fromFB = loginType == "FB";
  const FacebookController* facebook = FacebookController::Instance();
  std::string step;
  if (fromFB)
    step = "06_[FB]_01_Try_Login";
  else if (facebook && facebook->HasTriedFBLoginButFailed())
    step = "06_[Guest]_02_[b]_FB_Failed_Then_Try_Login";
  else
    step = "06_[Guest]_02_[a]_Try_Login";
  Funnel(step);
  LoadingPanel::Open(fromFB ? "^text_facebook_logining" : "^text_guest_logining", false, false);
  // Each attempt gets a new state machine, so nothing is carried over from a cancelled one.
  std::shared_ptr<FiniteStateMachine> fsm = m_signIn->CreateLoginSequence(fromFB);
  StartLoginSequence(engine::Ref<LoginMenuController>(this), std::move(fsm)).Forget(*this);
}

engine::Task<void> LoginMenuController::StartLoginSequence(
    engine::Ref<LoginMenuController> self, std::shared_ptr<FiniteStateMachine> fsm) {
  bool enter = false;
  try {
    enter = co_await self->m_signIn->StartLoginSequence(std::move(fsm));
  } catch (const std::exception& error) {
    // An error is treated like a cancel, so the player gets the buttons back instead of a stuck
    // overlay.
    engine::Log::Error(std::string("sign-in sequence stopped: ") + error.what());
    if (auto* c = self.Get())
      c->LoginCancelEvent();
    co_return;
  }
  // The wait may have outlasted the scene, so the controller has to be alive as well before the
  // scene changes.
  if (!enter || !self)
    co_return;
  Funnel("11_Load_Game_Scene");
  SceneHelper::GoTo("Game", "Home");
}

// Buttons back, overlay closed, the attempt stopped without entering the game.
void LoginMenuController::LoginCancelEvent() {
  // m_signIn is empty until Start has built it; before that there is no attempt to stop and the
  // buttons are shown directly.
  if (m_signIn)
    m_signIn->Cancel();  // runs ShowLoginButtons
  else
    ShowLoginButtons();
}

void LoginMenuController::OpenEmailPopup() {
  EmailLoginPopupData data;
  engine::Ref<LoginMenuController> self(this);
  // The popup reports its sign-in through this action, which hides the buttons and starts the
  // sequence just as for a guest.
  data.SignInAction = [self] {
    if (auto* c = self.Get())
      c->LoginingEvent("");
  };
  if (UIModule* module = GameCore::UI())
    module->OpenUI(UIPageType::EmailLoginPopup, std::move(data), true, UIPauseMode::Hide);
}

void LoginMenuController::SetDownloadingUI(bool show) {
  GameUtility::SetObjectActive(_downloadingSlider, show);
}

void LoginMenuController::UpdateDownloadSizeProgress(int64_t current, int64_t max) {
  // A fraction from 0 to 1, unlike the loading slider, which is set to 0 to 100: 30 of 120 bytes
  // gives 0.25. An unknown total of 0 shows an empty bar instead of dividing by zero. The division
  // is done in double because float cannot hold every byte count above 16777216.
  const float value =
      max == 0 ? 0.0f : static_cast<float>(static_cast<double>(current) / static_cast<double>(max));
  if (auto* slider = _downloadingSlider.Get())
    slider->SetValue(value);
  if (auto* label = _downloadingSizeProgress.Get()) {
    label->SetText(Extension::Format("{0} / {1}",
                                     {Extension::ToKMGBytes(current), Extension::ToKMGBytes(max)}));
  }
}

}  // namespace game
