/*
 * Runs the social login from the button press to a ready account, against fakes of the social
 * network, the identity service and analytics. The fixture registers one user with both fakes
 * under the same token, starts both managers and then clears the analytics, so tests see only the
 * steps of their own login. Login() ends either in readiness or in LoginCancelAction, which the
 * fixture counts in cancels. The tests vary what exists beforehand (a guest, an owner of the
 * social account, an earlier login) and which service call fails.
 */
#include "src/startup/FacebookController.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/LogCapture.h"
#include "src/startup/SocialLoginChooser.h"
#include "tests/startup/ServicesFixture.h"

namespace {

using game::FacebookController;
using game::PlayerDataController;
using services::FakeIdentity;
using services::FakeSocialNetwork;

// The one id shared by the fake user, its token and the expected socialId; changing it also means
// changing the id in the JSON below.
constexpr const char* kUserId = "1001";

class FacebookControllerTest : public startuptest::ServicesFixture {
 protected:
  FacebookControllerTest() {
    // Two by two pixels at four bytes each make the 16 bytes. The round brackets matter: braces
    // would build a vector of the two values 16 and 200.
    net::DecodedImage picture{2, 2, std::vector<uint8_t>(16, 200)};
    // The raw answer includes a friend's name on purpose, so that the log test has something that
    // must not turn up.
    Social().AddUser({kUserId, "Aiko Tanaka", "Aiko", "Tanaka"},
                     R"({"id":"1001","name":"Aiko Tanaka","first_name":"Aiko",)"
                     R"("last_name":"Tanaka","friends":{"data":[{"name":"Secret Friend"}]}})",
                     picture);
    // The identity fake has to know the social network's token as well, since the controller hands
    // it over as the credential.
    Identity().AddSocialToken(FakeSocialNetwork::TokenFor(kUserId), kUserId, "Aiko Tanaka");
    // With an unattended user set, the login completes without a page. The cancelling test resets
    // this to get the page.
    Social().SetUnattendedUserId(std::string(kUserId));
    firebase = &StartedFirebaseManager();
    controller = &init->CreateGameObject("FacebookController").AddComponent<FacebookController>();
    controller->LoginCancelAction = [this] { ++cancels; };
    controller->Init();
    // Values other than zero, so that a login which resets them to 0 can be told from one that
    // leaves them alone.
    PlayerDataController::SetLastSeenReportTime(77);
    PlayerDataController::SetStartKitPurchaseCount(2);
    runtime.StepFrames(2);
    // Drops the events of the manager's start, which would otherwise appear in the step lists.
    Analytics().Clear();
  }

  // A guest signed in before the social button is pressed.
  std::string SignInGuest() {
    firebase->AnonymouslyLogin();
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and can't be
    // used in a function that returns a string.
    EXPECT_TRUE(runtime.RunUntil([&] { return firebase->IsAnonymousLoginReady(); }));
    return Identity().CurrentAccount()->uid;
  }

  // A player elsewhere who already signed in with the social account.
  std::string SocialAccountOfAnotherDevice() {
    bool done = false;
    // Goes straight to the identity service, past the controller, so the social account gets an
    // owner without any controller state changing. The sign-out below adds one to SignOutCount().
    Identity().SignInWithCredential(
        {FakeSocialNetwork::TokenFor(kUserId)},
        [&](services::Outcome<services::IdentityAccount>) { done = true; });
    EXPECT_TRUE(runtime.RunUntil([&] { return done; }));
    const std::string owner = Identity().CurrentAccount()->uid;
    Identity().SignOut();
    return owner;
  }

  // Also returns true when the login gives up, so that a cancel doesn't run into the time limit.
  // Callers must check readiness or cancels to learn which one happened.
  bool LoginAndWait() {
    controller->Login();
    return runtime.RunUntil([&] { return controller->IsFacebookLoginReady() || cancels > 0; });
  }

  // Keeps the order of sending and leaves out guest and start steps, so tests can compare the
  // sequence of the social steps alone.
  std::vector<std::string> FacebookSteps() {
    std::vector<std::string> steps;
    for (const std::string& step : FunnelSteps()) {
      if (step.find("[FB]") != std::string::npos)
        steps.push_back(step);
    }
    return steps;
  }

  // The login page now shown, or nullptr.
  game::SocialLoginChooser* OpenChooser() {
    engine::GameObject* page = engine::GameObject::Find(game::SocialLoginChooser::kObjectName);
    // A destroyed page may still be found by name, so one that is no longer alive counts as
    // absent.
    return page && page->IsAlive() ? page->GetComponent<game::SocialLoginChooser>() : nullptr;
  }

  game::FirebaseManager* firebase = nullptr;
  FacebookController* controller = nullptr;
  int cancels = 0;
};

TEST(FacebookDisplayNameTest, CutsTheNameToTwelveCodePoints) {
  struct Case {
    std::optional<std::string> firstName;
    std::optional<std::string> name;
    std::optional<std::string> expected;
  };
  // The first name wins over the full name, which is used only up to its first space; the result
  // is then cut to 12 code points. Counting matters for the Japanese case: 15 characters of three
  // UTF-8 bytes each must leave 12 characters, whereas a cut at 12 bytes would leave four. With
  // neither name there is no result, not an empty string.
  const std::vector<Case> cases = {
      {"Maximilianusz", std::nullopt, "Maximilianus"},  // 13 letters
      {"Bartholomewsen", "Ignored Name", "Bartholomews"},
      {std::nullopt, "Anna Maria Schmidt", "Anna"},
      {std::nullopt, "Abcdefghijklmnopqrst", "Abcdefghijkl"},
      {std::nullopt, "Abcdefghijkl mnop", "Abcdefghijkl"},
      {"さくらさくらさくらさくらさくら", std::nullopt, "さくらさくらさくらさくら"},
      {std::nullopt, "山田 太郎", "山田"},
      {"Jo", std::nullopt, "Jo"},
      {std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FacebookController::DisplayNameOf(c.firstName, c.name), c.expected)
        << c.firstName.value_or("-") << " / " << c.name.value_or("-");
}

TEST_F(FacebookControllerTest, AGuestLinksASocialAccountNewToTheIdentityService) {
  const std::string guest = SignInGuest();
  ASSERT_TRUE(LoginAndWait());
  EXPECT_EQ(cancels, 0);
  EXPECT_TRUE(controller->IsFacebookLoginReady());
  EXPECT_TRUE(controller->ConnectFBwithGuest());
  // Linking adds the social credential to the account already signed in, so the uid stays and no
  // sign-out takes place.
  EXPECT_EQ(Identity().CurrentAccount()->uid, guest) << "the guest's account is kept";
  EXPECT_EQ(Identity().SignOutCount(), 0);
  EXPECT_EQ(Social().LastPermissions(),
            (std::vector<std::string>{"public_profile", "email", "user_friends"}));
  EXPECT_EQ(Social().GraphQueries(),
            std::vector<std::string>{"/me?fields=name,first_name,last_name,friends"});
  EXPECT_EQ(PlayerDataController::Name(), "Aiko");
  EXPECT_EQ(PlayerDataController::FBID(), std::string(kUserId));
  EXPECT_EQ(PlayerDataController::SavedProfile(), "fb");
  ASSERT_NE(PlayerDataController::FBProfile(), nullptr);
  EXPECT_EQ(PlayerDataController::FBProfile()->width, 2);
  // The fixture had set 77 and 2; both are back to 0 after the login.
  EXPECT_EQ(PlayerDataController::LastSeenReportTime(), 0);
  EXPECT_EQ(PlayerDataController::StartKitPurchaseCount(), 0);
  runtime.StepFrames(2);
  EXPECT_EQ(FacebookSteps(), (std::vector<std::string>{"07_[FB]_02_[c]_Linked_Current_Account",
                                                       "07_[FB]_03_Logged_In"}));
  EXPECT_TRUE(firebase->isGetToken());
}

TEST_F(FacebookControllerTest, ASocialAccountInUseSignsInToItsOwnerAndLeavesTheGuest) {
  // Has to run before the guest signs in, since it ends with a sign-out that would drop the guest.
  const std::string owner = SocialAccountOfAnotherDevice();
  const std::string guest = SignInGuest();
  ASSERT_TRUE(LoginAndWait());
  EXPECT_TRUE(controller->IsFacebookLoginReady());
  EXPECT_FALSE(controller->ConnectFBwithGuest());
  EXPECT_EQ(Identity().CurrentAccount()->uid, owner);
  EXPECT_EQ(Identity().SignOutCount(), 2) << "the test's own sign-out, then the guest's";
  bool guestKept = false;
  // The owner's account is in the list too, so the guest is recognised by its uid together with a
  // socialId that is still empty.
  for (const auto& account : Identity().Accounts())
    guestKept |= account.uid == guest && account.socialId.empty();
  EXPECT_TRUE(guestKept) << "nothing is carried over from the guest";
  runtime.StepFrames(2);
  // Here Logged_In precedes the account step, the reverse of the linking case above. The
  // comparison fixes this order.
  EXPECT_EQ(FacebookSteps(), (std::vector<std::string>{"07_[FB]_03_Logged_In",
                                                       "07_[FB]_02_[b]_Found_Existing_Account"}));
}

TEST_F(FacebookControllerTest, AnotherLinkFailureKeepsTheGuestAndSaysSo) {
  const std::string guest = SignInGuest();
  // An error other than the social account being in use, so the controller must not fall back to
  // signing in as an owner.
  Identity().Script().FailNext(FakeIdentity::Call::LinkWithCredential,
                               {"PROVIDER_ALREADY_LINKED", "The account is already linked."});
  controller->Login();
  runtime.Step(500);
  EXPECT_EQ(cancels, 1);
  EXPECT_TRUE(MessageBoxShown());
  EXPECT_EQ(Identity().CurrentAccount()->uid, guest);
  EXPECT_EQ(Identity().SignOutCount(), 0);
  // Steps on well past the failure, to show that readiness doesn't arrive late.
  runtime.Step(1000);
  EXPECT_FALSE(controller->IsFacebookLoginReady()) << "the readiness wait ended with it";
  EXPECT_FALSE(controller->ConnectFBwithGuest());
}

TEST_F(FacebookControllerTest, AFreshInstallationSignsInWithTheCredential) {
  ASSERT_TRUE(LoginAndWait());
  EXPECT_TRUE(controller->IsFacebookLoginReady());
  EXPECT_FALSE(controller->ConnectFBwithGuest());
  EXPECT_EQ(Identity().CurrentAccount()->socialId, kUserId);
  runtime.StepFrames(2);
  const std::vector<std::string> steps = FacebookSteps();
  // Checks only that the step was sent, not where it stands among the others.
  EXPECT_NE(std::find(steps.begin(), steps.end(), "07_[FB]_02_[a]_New_Account"), steps.end());
}

TEST_F(FacebookControllerTest, CancellingTheLoginPageShowsTheButtonsAgain) {
  // Without an unattended user the login has to ask, which opens the chooser page.
  Social().SetUnattendedUserId(std::nullopt);
  controller->Login();
  runtime.StepFrames(2);
  game::SocialLoginChooser* chooser = OpenChooser();
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->Users().size(), 1u);
  EXPECT_EQ(runtime.GetTime().TimeScale(), 0.0f) << "the game stands still behind the page";
  chooser->Cancel();
  runtime.Step(500);
  EXPECT_EQ(runtime.GetTime().TimeScale(), 1.0f);
  EXPECT_EQ(cancels, 1);
  EXPECT_TRUE(controller->HasTriedFBLoginButFailed());
  EXPECT_TRUE(MessageBoxShown());
  // Uses the unfiltered list, so the cancel must be the only step of any kind that was sent.
  EXPECT_EQ(FunnelSteps(), std::vector<std::string>{"06_[FB]_02_[a]_Login_Canceled"});

  // The next try clears the flag; picking the user signs in.
  controller->Login();
  runtime.StepFrames(2);
  chooser = OpenChooser();
  ASSERT_NE(chooser, nullptr);
  // Checked while the page is still open: Login() itself clears the flag, not the success that
  // follows.
  EXPECT_FALSE(controller->HasTriedFBLoginButFailed());
  chooser->Choose(kUserId);
  EXPECT_TRUE(runtime.RunUntil([&] { return controller->IsFacebookLoginReady(); }));
}

TEST_F(FacebookControllerTest, AFailedLoginSendsItsErrorText) {
  Social().Script().FailNext(FakeSocialNetwork::Call::LogInAs, {"LOGIN_FAILED", "Server down"});
  controller->Login();
  runtime.Step(500);
  EXPECT_EQ(cancels, 1);
  // The step carries the error's message after "=", here "Server down", and not its code
  // LOGIN_FAILED.
  EXPECT_EQ(FunnelSteps(), std::vector<std::string>{"06_[FB]_02_[b]_Login_Failed=Server down"});
}

TEST_F(FacebookControllerTest, AFailedPictureGivesUp) {
  // The social login itself succeeds here and the failure comes in the profile stage, before the
  // identity login, which is why isFirebaseLogined() stays false.
  Social().Script().FailNext(FakeSocialNetwork::Call::DownloadPicture, {"HTTP_500", "x"});
  controller->Login();
  runtime.Step(1000);
  EXPECT_EQ(cancels, 1);
  EXPECT_TRUE(MessageBoxShown());
  EXPECT_FALSE(controller->isFirebaseLogined());
  EXPECT_FALSE(controller->IsFacebookLoginReady());
}

TEST_F(FacebookControllerTest, AutoLoginWithoutAnEarlierLoginOnlyGivesUp) {
  int startings = 0;
  controller->LoginingAction = [&] { ++startings; };
  controller->AutoLogin();
  runtime.Step(500);
  EXPECT_EQ(cancels, 1);
  // The action that announces a running login must not fire when there is no earlier login to
  // resume.
  EXPECT_EQ(startings, 0);
  EXPECT_TRUE(Social().GraphQueries().empty());
}

TEST_F(FacebookControllerTest, AutoLoginReusesTheEarlierSocialAccount) {
  ASSERT_TRUE(LoginAndWait());
  const std::string uid = Identity().CurrentAccount()->uid;
  // A marker value: if the profile answer is applied again, the name goes back to "Aiko".
  PlayerDataController::SetName("Keep Me");
  int startings = 0;
  controller->LoginingAction = [&] { ++startings; };
  controller->AutoLogin();
  // AutoLogin() withdraws the readiness of the first login at once. Without that, the wait below
  // would end on the old state.
  EXPECT_FALSE(controller->IsFacebookLoginReady());
  EXPECT_TRUE(runtime.RunUntil([&] { return controller->IsFacebookLoginReady(); }));
  EXPECT_EQ(startings, 1);
  EXPECT_EQ(Identity().CurrentAccount()->uid, uid);
  EXPECT_EQ(Social().GraphQueries().back(), "/me?fields=friends");
  EXPECT_EQ(PlayerDataController::Name(), "Aiko") << "the fake answers every field";
}

TEST_F(FacebookControllerTest, AutoLoginSignsInAgainWhenTheIdentityLostTheAccount) {
  // Plants a login on the social side only. The identity service has no account, so the controller
  // must sign in with the credential again.
  Social().SetLoggedIn({FakeSocialNetwork::TokenFor(kUserId), kUserId, 0, {}});
  controller->AutoLogin();
  EXPECT_TRUE(runtime.RunUntil([&] { return controller->IsFacebookLoginReady(); }));
  EXPECT_EQ(Identity().CurrentAccount()->socialId, kUserId);
}

TEST_F(FacebookControllerTest, TheProfileLogLeavesOutFriendsAndTokens) {
  // Created before the login, so that the lines written during it are captured.
  engine::LogCapture log;
  ASSERT_TRUE(LoginAndWait());
  bool logged = false;
  for (const auto& line : log.Lines()) {
    EXPECT_EQ(line.text.find("Secret Friend"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(FakeSocialNetwork::TokenFor(kUserId)), std::string::npos);
    for (const std::string& token : Identity().IssuedTokens())
      EXPECT_EQ(line.text.find(token), std::string::npos);
    // rfind with position 0 tests for a prefix. The flag proves that the profile line was written
    // at all; without it, an empty log would pass the checks above.
    logged |= line.text.rfind("User Data = ", 0) == 0;
  }
  EXPECT_TRUE(logged);
}

}  // namespace
