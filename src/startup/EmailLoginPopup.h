#pragma once

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Ref.h"
#include "src/framework/ui/UIPageAnimator.h"

namespace ui {
class Button;
class ComponentRegistry;
class InputField;
class TextLabel;
}  // namespace ui

namespace game {

// The e-mail dialog's open data: actions run before the dialog's own handler of that button.
struct EmailLoginPopupData {
  std::function<void()> SignUpAction;
  std::function<void()> SignInAction;
};

// The developer e-mail sign-up and sign-in dialog (UIPageType::EmailLoginPopup). The
// password field is masked, and the password is forgotten when the dialog closes.
class EmailLoginPopup : public UIPageAnimator {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  EmailLoginPopup();

  engine::Ref<ui::InputField> _emailInputField;
  engine::Ref<ui::InputField> _passwordInputField;
  engine::Ref<ui::TextLabel> _msgText;
  engine::Ref<ui::Button> _signUpButton;
  engine::Ref<ui::Button> _signInButton;

  void OnSignUpButtonPressed();
  void OnSignInButtonPressed();
  void GetEmailInput(const std::string& inputText);
  void GetPasswordInput(const std::string& inputText);
  void SignUpCallBack(const std::string& message, bool success);
  void SignInCallBack(const std::string& message, bool success);

  const std::string& InputEmail() const { return _inputEmail; }
  bool HasPassword() const { return !_inputPassword.empty(); }

 protected:
  void OnInit() override;
  void OnOpen(const std::any& data) override;
  void OnClose() override;
  bool CanCloseFromBackground() override { return true; }

 private:
  void SignIn();
  void SignUp();
  void ShowMessage(const std::string& message, bool success);

  std::string _inputEmail;
  std::string _inputPassword;
  std::vector<std::function<void()>> _signUpButtonEvent;
  std::vector<std::function<void()>> _signInButtonEvent;
};

}  // namespace game
