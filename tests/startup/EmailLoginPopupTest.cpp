/*
 * Opens the email login dialog through the UI module and checks its input handling, its actions
 * and its result messages. Open() and Close() step time on, so a test sees the page after the
 * change has run. The page object is still readable after closing, which the tests rely on when
 * they check that the password is gone.
 */
#include "src/startup/EmailLoginPopup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/InputField.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/GameCore.h"
#include "src/framework/ui/UIModule.h"
#include "tests/startup/ServicesFixture.h"

namespace game {
namespace {

class EmailLoginPopupTest : public startuptest::ServicesFixture {
 protected:
  // The manager is started before any test opens the dialog.
  EmailLoginPopupTest() { StartedFirebaseManager(); }

  // Returns nullptr when the page is missing or of another type, because dynamic_cast yields null
  // in both cases.
  EmailLoginPopup* Open(std::any data) {
    GameCore::UI()->OpenUI(UIPageType::EmailLoginPopup, std::move(data), true, UIPauseMode::Hide);
    runtime.Step(400);
    runtime.Step(400);
    return dynamic_cast<EmailLoginPopup*>(GameCore::UI()->GetUI(UIPageType::EmailLoginPopup));
  }
  // Searches the list of open pages. A page pointer can't answer this, since it stays usable after
  // the dialog has closed.
  bool IsOpen() {
    const auto open = GameCore::UI()->OpenUITypes();
    return std::find(open.begin(), open.end(), UIPageType::EmailLoginPopup) != open.end();
  }
  void Close() {
    GameCore::UI()->GetUI(UIPageType::EmailLoginPopup)->CloseUI();
    runtime.Step(400);
    runtime.Step(400);
  }
  // Setting the text is followed by an explicit onEndEdit, so listeners get the finished text as
  // they would after typing.
  void Enter(ui::InputField& field, const std::string& text) {
    field.SetText(text);
    field.onEndEdit.Invoke(text);
  }
};

TEST_F(EmailLoginPopupTest, WithoutItsOpenDataTheDialogClosesAtOnce) {
  // The std::any holds a string here, so a cast to EmailLoginPopupData can't succeed.
  Open(std::string("not the dialog's data"));
  EXPECT_FALSE(IsOpen());
}

TEST_F(EmailLoginPopupTest, ThePasswordIsMaskedAndForgottenWhenTheDialogCloses) {
  EmailLoginPopup* page = Open(EmailLoginPopupData{});
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(IsOpen());
  ui::InputField& password = *page->_passwordInputField;
  EXPECT_EQ(password.contentType, ui::InputField::ContentType::Password);
  Enter(*page->_emailInputField, "tester@example.test");
  Enter(password, "hunter22");
  EXPECT_EQ(page->InputEmail(), "tester@example.test");
  EXPECT_TRUE(page->HasPassword());
  // The field keeps the real text while textComponent is what the player sees, so the mask is
  // checked on the latter.
  EXPECT_EQ(password.textComponent->GetText().find("hunter22"), std::string::npos);

  Close();
  EXPECT_FALSE(page->HasPassword());
  EXPECT_TRUE(password.GetText().empty());
}

TEST_F(EmailLoginPopupTest, EachOpeningRunsOnlyItsOwnActionsBeforeTheDialogsOwn) {
  std::vector<std::string> calls;
  EmailLoginPopupData first;
  first.SignInAction = [&] { calls.push_back("first"); };
  EmailLoginPopup* page = Open(first);
  ASSERT_NE(page, nullptr);
  Close();
  EmailLoginPopupData second;
  second.SignInAction = [&] { calls.push_back("second"); };
  Open(second);
  // Uses the pointer from the first opening: both openings share one page object. Had the first
  // action been kept, calls would hold "first" as well as "second".
  page->OnSignInButtonPressed();
  EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
}

TEST_F(EmailLoginPopupTest, ResultsShowTheServicesTextInTheirColour) {
  EmailLoginPopup* page = Open(EmailLoginPopupData{});
  ASSERT_NE(page, nullptr);
  page->SignUpCallBack("Account created", true);
  EXPECT_EQ(page->_msgText->GetText(), "Account created");
  // Success is told by more blue than red and failure by more red than blue, without fixing the
  // exact colours.
  EXPECT_GT(page->_msgText->GetColor().b, page->_msgText->GetColor().r);
  EXPECT_TRUE(IsOpen());  // a new account is not signed in
  page->SignInCallBack("Wrong password", false);
  EXPECT_EQ(page->_msgText->GetText(), "Wrong password");
  EXPECT_GT(page->_msgText->GetColor().r, page->_msgText->GetColor().b);
  EXPECT_TRUE(IsOpen());
  // Only a successful sign-in closes the dialog. The sign-up and the failed sign-in above left it
  // open.
  page->SignInCallBack("", true);
  runtime.Step(400);
  runtime.Step(400);
  EXPECT_FALSE(IsOpen());
}

}  // namespace
}  // namespace game
