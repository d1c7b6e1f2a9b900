/*
 * Connects the dialog's two text fields and two buttons to FirebaseManager. Finished edits are
 * stored in the page, a button runs its list of actions, and the last of these sends the stored
 * values; the answer returns through a callback that shows a message or closes the dialog. OnOpen
 * fills the action lists and OnClose empties them, a pair that must stay matched because the page
 * is declared to hide on closing. The e-mail is kept from one opening to the next, the password is
 * not.
 */
#include "src/startup/EmailLoginPopup.h"

#include <utility>

#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/InputField.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/AudioModule.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/ui/PageDeclaration.h"
#include "src/startup/FirebaseManager.h"

namespace game {

void EmailLoginPopup::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  auto declaration = registry.Declare<EmailLoginPopup>("EmailLoginPopup");
  declaration.Reference("_emailInputField", &EmailLoginPopup::_emailInputField)
      .Reference("_passwordInputField", &EmailLoginPopup::_passwordInputField)
      .Reference("_msgText", &EmailLoginPopup::_msgText)
      .Reference("_signUpButton", &EmailLoginPopup::_signUpButton)
      .Reference("_signInButton", &EmailLoginPopup::_signInButton);
  PageDeclaration::Settings(declaration);
}

EmailLoginPopup::EmailLoginPopup()
    : UIPageAnimator(UIPageType::EmailLoginPopup, UICloseMode::Hide, UIPauseMode::Hide) {}

void EmailLoginPopup::OnInit() {
  // The click handlers are added at init and only run the action lists, so each opening can change
  // what a button does without subscribing again.
  if (ui::Button* signUp = _signUpButton.Get())
    signUp->onClick.Add(this, [this] { OnSignUpButtonPressed(); });
  if (ui::Button* signIn = _signInButton.Get())
    signIn->onClick.Add(this, [this] { OnSignInButtonPressed(); });
  UIPageAnimator::OnInit();
}

void EmailLoginPopup::OnOpen(const std::any& data) {
  UIPageAnimator::OnOpen(data);
  engine::Ref<EmailLoginPopup> self(this);
  if (ui::InputField* email = _emailInputField.Get()) {
    // Drops the handler of an earlier opening, which would otherwise pile up with each new one.
    // Listeners added to this field from elsewhere go as well.
    email->onEndEdit.RemoveAll();
    email->onEndEdit.Add(*this, [self](const std::string& text) {
      if (auto* p = self.Get())
        p->GetEmailInput(text);
    });
  }
  if (ui::InputField* password = _passwordInputField.Get()) {
    password->contentType = ui::InputField::ContentType::Password;
    password->onEndEdit.RemoveAll();
    password->onEndEdit.Add(*this, [self](const std::string& text) {
      if (auto* p = self.Get())
        p->GetPasswordInput(text);
    });
  }
  const auto* options = std::any_cast<EmailLoginPopupData>(&data);
  // Null for an empty std::any as well as for another type: the dialog closes at once, before an
  // action is added to either list.
  if (options == nullptr) {
    CloseUI();
    return;
  }
  // The caller's action goes in first, so it runs before the dialog's own handler. An empty
  // std::function is left out because calling it would throw.
  if (options->SignUpAction)
    _signUpButtonEvent.push_back(options->SignUpAction);
  if (options->SignInAction)
    _signInButtonEvent.push_back(options->SignInAction);
  // The dialog's own handlers come last and are added even when the caller gave no action.
  _signInButtonEvent.push_back([self] {
    if (auto* p = self.Get())
      p->SignIn();
  });
  _signUpButtonEvent.push_back([self] {
    if (auto* p = self.Get())
      p->SignUp();
  });
}

void EmailLoginPopup::OnClose() {
  // Without this a second opening would append to the old lists, and one press would sign in twice
  // and repeat the earlier caller's action.
  _signUpButtonEvent.clear();
  _signInButtonEvent.clear();
  // The password lives no longer than the dialog: neither the field nor this page keeps it.
  _inputPassword.clear();
  if (ui::InputField* password = _passwordInputField.Get())
    password->SetTextWithoutNotify("");
}

void EmailLoginPopup::GetEmailInput(const std::string& inputText) {
  // New input removes the message of the previous attempt, which no longer fits the values
  // entered.
  if (ui::TextLabel* message = _msgText.Get())
    message->SetText("");
  _inputEmail = inputText;
}

void EmailLoginPopup::GetPasswordInput(const std::string& inputText) {
  if (ui::TextLabel* message = _msgText.Get())
    message->SetText("");
  _inputPassword = inputText;
}

void EmailLoginPopup::OnSignInButtonPressed() {
  const auto actions = _signInButtonEvent;  // an action may close the page
  for (const auto& action : actions)
    action();
  if (AudioModule* audio = GameCore::Audio())
    audio->PlaySFX(Enums::AudioClip::ButtonClick);
}

void EmailLoginPopup::OnSignUpButtonPressed() {
  // Copied as in OnSignInButtonPressed: if an action closes the page, OnClose clears the member
  // list, and a loop running over that list would be left with invalid iterators.
  const auto actions = _signUpButtonEvent;
  for (const auto& action : actions)
    action();
  if (AudioModule* audio = GameCore::Audio())
    audio->PlaySFX(Enums::AudioClip::ButtonClick);
}

// Sends the values of the last finished edits, since the fields are read through onEndEdit alone.
// Without a FirebaseManager the press has no effect and shows no message.
void EmailLoginPopup::SignIn() {
  FirebaseManager* firebase = FirebaseManager::Instance();
  if (firebase == nullptr)
    return;
  // The answer may arrive after the page is destroyed; the Ref then gives null and the answer is
  // dropped.
  engine::Ref<EmailLoginPopup> self(this);
  firebase->SignInWithEmail(
      [self](const std::string& message, bool success) {
        if (auto* p = self.Get())
          p->SignInCallBack(message, success);
      },
      _inputEmail, _inputPassword);
}

// Works like SignIn, with the same stored values, but the answer goes to SignUpCallBack, which
// treats success differently.
void EmailLoginPopup::SignUp() {
  FirebaseManager* firebase = FirebaseManager::Instance();
  if (firebase == nullptr)
    return;
  engine::Ref<EmailLoginPopup> self(this);
  firebase->SignUpWithEmail(
      [self](const std::string& message, bool success) {
        if (auto* p = self.Get())
          p->SignUpCallBack(message, success);
      },
      _inputEmail, _inputPassword);
}

void EmailLoginPopup::ShowMessage(const std::string& message, bool success) {
  if (ui::TextLabel* label = _msgText.Get()) {
    label->SetText(message);
    label->SetColor(success ? GameUtility::GameColor::Blue : GameUtility::GameColor::Red);
  }
}

// A successful sign-up leaves the dialog open with the message in blue, whereas a successful
// sign-in closes it.
void EmailLoginPopup::SignUpCallBack(const std::string& message, bool success) {
  ShowMessage(message, success);
}

void EmailLoginPopup::SignInCallBack(const std::string& message, bool success) {
  // Closing also runs the cleanup in OnClose; after a failure the dialog and the stored values
  // stay, so the user can correct them and press again.
  if (success)
    CloseUI();
  else
    ShowMessage(message, false);
}

}  // namespace game
