/*
 * Checks how waiting friend requests are shown and answered, and how invitation links are made,
 * shared and received. The game runs against a fake game server and fakes for the hosted services,
 * so a test scripts each answer first, acts through a tap or a manager call, lets time run, and
 * then reads the pop-up, the recorded requests and the recorded shares. Settings, launch data,
 * hosted services and pending alerts outlive a single fixture, so the constructor sets up what the
 * tests need and the destructor puts it back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/FakeShareSheet.h"
#include "platform/services/FakeShortLinks.h"
#include "platform/services/HostedServices.h"
#include "platform/services/LaunchRequest.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Button.h"
#include "src/framework/StyledText.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/framework/ui/UIModule.h"
#include "src/social/FriendInvitationListPopup.h"
#include "src/social/InvitationManager.h"
#include "src/social/ViewPlayerLoopItem.h"
#include "src/social/ViewPlayerLoopScrollView.h"
#include "src/startup/FirebaseManager.h"
#include "src/startup/GameManager.h"
#include "tests/social/SocialPanelsFixture.h"

namespace social_panels {
namespace {

using game::UIPageType;

// The requests waiting at start and the invitation links, over the fake game server and the
// hosted services' doubles.
class FriendRequestsTest : public SocialPanelsFixture {
 protected:
  // The fakes answer on the runtime's main thread, so their results arrive while a test runs the
  // engine. Launch data left from an earlier test would be taken for a link that opened the game,
  // so it is cleared here.
  FriendRequestsTest() {
    services::HostedServices::SetCurrent(
        services::HostedServices::WithFakes(runtime.GetEngine().MainThread()));
    services::LaunchRequest::Current().Clear();
    // Starts from a copy of the current settings, so keys other than these two keep their values.
    settings::Settings values = previous;
    values.SetString("app.storeUrl", "https://store.example/app");
    values.SetString("links.domain", "links.quillmere.example");
    settings::Settings::SetCurrent(values);
  }
  // Alerts still queued would otherwise show up in a later test of the same process.
  ~FriendRequestsTest() override {
    game::AlertPopup::ClearPending();
    services::LaunchRequest::Current().Clear();
    services::HostedServices::Reset();
    settings::Settings::SetCurrent(previous);
  }

  // The cast holds because the constructor installed the fakes; it must not be used after
  // HostedServices::Reset.
  services::FakeShortLinks& Links() const {
    return *static_cast<services::FakeShortLinks*>(
        services::HostedServices::Current().shortLinks.get());
  }
  services::FakeShareSheet& Sheet() const {
    return *static_cast<services::FakeShareSheet*>(
        services::HostedServices::Current().shareSheet.get());
  }
  bool IsOpen(UIPageType type) const {
    const auto open = game::GameCore::UI()->OpenUITypes();
    return std::find(open.begin(), open.end(), type) != open.end();
  }
  // Asks the list of open pages first, so a closed pop-up gives null. Tests use that to tell
  // whether it opened.
  game::FriendInvitationListPopup* Popup() const {
    return IsOpen(UIPageType::FriendInvitationListPopup)
               ? dynamic_cast<game::FriendInvitationListPopup*>(
                     game::GameCore::UI()->GetUI(UIPageType::FriendInvitationListPopup))
               : nullptr;
  }
  // The pop-up must be open, since Popup() is not checked here. The result is null when no item is
  // shown at that index, as after the last request is answered.
  game::ViewPlayerLoopItem* Row(int index) const {
    engine::GameObject* object = Popup()->m_viewPlayerLoopScrollView->GetShownItemByIndex(index);
    return object != nullptr ? object->GetComponent<game::ViewPlayerLoopItem>() : nullptr;
  }
  // The play scene's manager runs the open-game pop-ups, as the map page asks it to.
  void RunOpenGamePopups() {
    // The manager gets 50 ms of running before it is asked for the pop-ups, and the pop-up then
    // gets 600 ms to open.
    engine::GameObject& object = root->CreateChild("GameManager");
    manager = &object.AddComponent<game::GameManager>();
    Run(50);
    manager->CheckOpenGamePopups();
    Run(600);
  }
  int Count(const std::string& route) const { return server.Count(route); }
  // Takes the value of the first parameter of each click event, in the order recorded. Events of
  // other names and clicks without parameters are skipped.
  std::vector<std::string> ButtonNames() const {
    std::vector<std::string> names;
    for (const auto& event : game::FirebaseManager::RecordedEvents())
      if (event.name == "click_button" && !event.parameters.empty())
        names.push_back(event.parameters.front().second);
    return names;
  }

  // Initialised before the constructor body runs, so it holds the settings as they were before the
  // test's own values.
  settings::Settings previous = settings::Settings::Current();
  game::GameManager* manager = nullptr;
};

TEST_F(FriendRequestsTest, TheOpenGamePopupsShowTheWaitingRequestsReadyToAccept) {
  StartPanels();
  // The third list holds the requests waiting for an answer; the other two stay empty.
  LoadFriendLists({}, {}, {Player("ann", "Ann", 3), Player("bob", "Bob", 8, "pop_portrait_09")});
  RunOpenGamePopups();
  ASSERT_NE(Popup(), nullptr);
  ASSERT_EQ(Popup()->LocalDatas().size(), 2u);
  for (int i = 0; i < 2; ++i) {
    game::ViewPlayerLoopItem* row = Row(i);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(Text(row->m_interactText), "^text_accept");
    EXPECT_TRUE(row->m_acceptBtn->interactable);
    ASSERT_NE(row->m_rejectBtn.Get(), nullptr);
    EXPECT_TRUE(row->m_rejectBtn->interactable);
  }
  EXPECT_EQ(Text(Row(1)->m_playerName), "Bob");
}

// Each answer goes out at once and takes its row away; closing reads the requests again,
// outside any batch, and an empty answer leaves none.
TEST_F(FriendRequestsTest, AnsweringEveryRequestThenClosingLeavesNoRequestWaiting) {
  StartPanels();
  LoadFriendLists({}, {}, {Player("ann", "Ann", 3), Player("bob", "Bob", 8)});
  RunOpenGamePopups();
  ASSERT_NE(Popup(), nullptr);
  // Drops what was recorded while the pop-up opened, so ButtonNames below gives just the two taps.
  game::FirebaseManager::ClearRecordedEvents();
  // Set before the first tap, because the fake server answers a route it does not know with 404.
  server.OnJson("POST /confirm/friend", Json::object());

  ASSERT_TRUE(input.Tap(Row(0)->m_acceptBtn->GetGameObject())) << input.LastError();
  Run(50);
  ASSERT_EQ(Popup()->LocalDatas().size(), 1u);
  // With Ann's row gone, Bob has moved up from index 1 to index 0, so the second tap goes to index
  // 0 as well.
  ASSERT_NE(Row(0), nullptr);
  EXPECT_EQ(Text(Row(0)->m_playerName), "Bob");
  ASSERT_TRUE(input.Tap(Row(0)->m_rejectBtn->GetGameObject())) << input.LastError();
  Run(50);
  EXPECT_TRUE(Popup()->LocalDatas().empty());
  EXPECT_EQ(Row(0), nullptr);
  // The bodies are compared in sending order: accepting sends reject as false, rejecting sends it
  // as true.
  EXPECT_EQ(
      Bodies("POST /confirm/friend"),
      (std::vector<Json>{{{"uid", "ann"}, {"reject", false}}, {{"uid", "bob"}, {"reject", true}}}));
  EXPECT_EQ(ButtonNames(), (std::vector<std::string>{"Confirm_Invitation", "Cancel_Invitation"}));

  // A request answered twice, or never listed, is not sent.
  Popup()->OnConfirmFriendInvitation("ann", true);
  Popup()->OnConfirmFriendInvitation("ghost", false);
  EXPECT_EQ(Bodies("POST /confirm/friend").size(), 2u);

  // The server must have the empty list before the pop-up closes, as closing starts the read. The
  // two counts taken next mark what was sent up to this point.
  server.OnJson("GET /invite/friends", Json::array());
  const int reads = Count("GET /invite/friends");
  const size_t before = wire->Count();
  bool announced = false;
  // Subscribed before the close so the event cannot be missed. The handler writes to a local of
  // this test, so it must not run after the test returns.
  game::GameCore::Event()->Subscribe(
      game::EventType::OnReceivedInvitation,
      game::EventModule::EventHandle::FromFunction(
          [&announced](const game::EventArgs&) { announced = true; }),
      true);
  ASSERT_NE(Popup()->BackgroundButton(), nullptr);
  Popup()->BackgroundButton()->onClick.Invoke();  // a click beside the box
  ASSERT_TRUE(RunUntil([&] { return announced; }));
  EXPECT_EQ(Count("GET /invite/friends"), reads + 1);
  // Count also finds reads inside a batch, so reads + 1 alone would not show that this one went
  // out separately. Only requests from index `before` on are looked at, leaving out those sent
  // earlier.
  for (size_t i = before; i < wire->Count(); ++i)
    EXPECT_NE(server.RouteOf(i), "POST /batch") << "the closing read is sent on its own";
  EXPECT_TRUE(Model().InvitationDatas().empty());
  EXPECT_FALSE(IsOpen(UIPageType::FriendInvitationListPopup));
}

TEST_F(FriendRequestsTest, ALinkIsMadeForThePlayerAndSharedAsAnInvitation) {
  StartPanels();
  game::InvitationManager::Instance().SendUrlInvitation();
  Run(50);
  ASSERT_EQ(Links().Requests().size(), 1u);
  const services::ShortLinkRequest& request = Links().Requests()[0];
  // The deep link begins with the app.storeUrl value set in the constructor, and the domain below
  // is its links.domain value.
  EXPECT_EQ(request.deepLink, "https://store.example/app/store/&inviter=me/");
  EXPECT_EQ(request.domain, "links.quillmere.example");
  EXPECT_EQ(request.androidPackage, "vellum.cask.app");
  EXPECT_EQ(request.socialTitle, "^share_title");
  EXPECT_EQ(request.socialDescription, "^share_description");
  EXPECT_TRUE(request.unguessablePath);
  EXPECT_EQ(Sheet().shared, (std::vector<services::ShareRequest>{
                                {"Invitation", "https://links.quillmere.example/fake-1"}}));
  EXPECT_EQ(game::InvitationManager::Instance().LastShortLink(),
            "https://links.quillmere.example/fake-1");

  // Two quick requests make two links, each shared.
  Links().Script().HoldNext(services::FakeShortLinks::Call::CreateShortLink);
  // The fake records a request when it is made, even if its answer is held: 1 earlier and 2 now
  // give 3. The shares reach 3 only after the release, as each needs its finished link.
  game::InvitationManager::Instance().SendUrlInvitation();
  game::InvitationManager::Instance().SendUrlInvitation();
  Run(50);
  EXPECT_EQ(Links().Requests().size(), 3u);
  Links().Script().ReleaseHeld();
  Run(50);
  EXPECT_EQ(Sheet().shared.size(), 3u);
}

// A cancelled or failed link shows the "Error" alert and shares nothing; the link of the run
// before is not shared again.
TEST_F(FriendRequestsTest, ACancelledOrFailedLinkShowsTheErrorAlertAndSharesNothing) {
  StartPanels();
  // `says` is both the text the alert must contain and the label on a failed check.
  struct Case {
    bool cancel;
    const char* says;
  };
  for (const Case c : {Case{true, "cancelled"}, Case{false, "failed: no network here"}}) {
    // Each round first makes a good link, so LastShortLink has something to lose and the check for
    // an empty text means something.
    game::InvitationManager::Instance().SendUrlInvitation();
    Run(50);
    // Taken after the good link was shared, so any rise from here on would come from the cancelled
    // or failed one.
    const size_t shared = Sheet().shared.size();
    if (c.cancel)
      Links().Script().CancelNext(services::FakeShortLinks::Call::CreateShortLink);
    else
      Links().Script().FailNext(services::FakeShortLinks::Call::CreateShortLink,
                                {"UNAVAILABLE", "no network here"});
    game::InvitationManager::Instance().SendUrlInvitation();
    Run(600);
    EXPECT_EQ(Sheet().shared.size(), shared) << c.says;
    EXPECT_EQ(game::InvitationManager::Instance().LastShortLink(), "") << c.says;
    ASSERT_TRUE(IsOpen(UIPageType::AlertPopup)) << c.says;
    auto* alert =
        dynamic_cast<game::AlertPopup*>(game::GameCore::UI()->GetUI(UIPageType::AlertPopup));
    EXPECT_EQ(Text(alert->_titleText), "Error");
    EXPECT_NE(Text(alert->_explanationText).find(c.says), std::string::npos)
        << Text(alert->_explanationText);
    // Closes this round's alert; left open, it would satisfy the next round's check that an alert
    // is open.
    game::GameCore::UI()->CloseTopUI();
    Run(600);
  }
}

// The link the game was opened with reaches the invitations once: its launch data go, so a
// receiver that starts listening later is not handed it again; nothing goes to the server.
TEST_F(FriendRequestsTest, TheLinkTheGameWasOpenedWithIsHandledOnce) {
  // The launch data are in place before any link handler exists, as when a link starts the game.
  // The first handler added below receives them.
  services::LaunchRequest::Current().SetExtra(services::LaunchRequest::kDynamicLinkData,
                                              "https://links.quillmere.example/fake-9");
  services::LaunchRequest::Current().SetExtra(services::LaunchRequest::kReferralBundle, "ref");
  StartPanels();
  // Counted after the start, so the start's own requests do not matter to the last check.
  const size_t sent = wire->Count();
  int first = 0;
  int later = 0;
  // Counts the call and passes the link on to the manager, so the test also covers what the game
  // does with it.
  Links().AddLinkHandler([&first](const services::ReceivedLink& link) {
    ++first;
    game::InvitationManager::Instance().OnReceivedDynamicLink(nullptr, link);
  });
  Run(50);
  EXPECT_EQ(first, 1);
  EXPECT_FALSE(
      services::LaunchRequest::Current().HasExtra(services::LaunchRequest::kDynamicLinkData));
  EXPECT_FALSE(
      services::LaunchRequest::Current().HasExtra(services::LaunchRequest::kReferralBundle));
  // Both extras are gone by now, so adding a second handler must neither call it nor call the
  // first one again.
  Links().AddLinkHandler([&later](const services::ReceivedLink&) { ++later; });
  Run(50);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(later, 0);
  EXPECT_EQ(wire->Count(), sent);
}

}  // namespace
}  // namespace social_panels
