/*
 * Plays the mailbox against the fixture's devserver: mails are seeded on the server, read into the
 * model, and then claimed, opened and deleted, for the most part by taps on the pages. Seeding has
 * to come before `ReadMailbox`, and a check after a request has to wait with `Pace`, since the
 * answer arrives some frames later. Results are compared in up to three places: the row on screen,
 * the cached mail and the server's own balance. Rows are looked up again after a redraw, as the
 * list hands its row objects out anew. The number of claims sent comes from the server's request
 * journal, emptied just before the presses in question.
 */
#include <chrono>
#include <string>
#include <vector>

#include "platform/ui/Toggle.h"
#include "src/framework/GameUtility.h"
#include "src/framework/StyledText.h"
#include "src/slot/PageToggleGroup.h"
#include "src/slot/RewardItem.h"
#include "tests/social/MailPageFixture.h"

namespace game::testing_mail {
namespace {

// Real time, not the runtime's clock. Tests add seconds to it so that seeded mails sort before the
// server's two welcome mails, which leaves a welcome mail at the `back()` of each list.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// `items` is an array of objects. In nlohmann's brace notation {{{"id", 1}, {"amount", 5000}}} is
// an array with one object, so the outermost pair of braces must stay even for a single item.
nlohmann::json Gift(const std::string& title, nlohmann::json items) {
  return {{"type", "reward"}, {"title", title}, {"context", "^mail_gift_text"}, {"items", items}};
}
// A notice has no items and so nothing to claim. `metadatas` are the values put into the
// placeholders of the text, in order.
nlohmann::json Notice(const std::string& title, const std::string& context,
                      nlohmann::json metadatas = nlohmann::json::array()) {
  return {
      {"type", "notification"}, {"title", title}, {"context", context}, {"metadatas", metadatas}};
}

using MailTest = MailPageFixture;

TEST_F(MailTest, AClaimShowsAtOnceAFailedOneComesBackAndAClaimPressedTwiceIsSentOnce) {
  const std::string gift = SeedMail(
      Gift("^mail_event_reward_title", {{{"id", kCoin}, {"amount", 5000}}}), NowMs() + 5000);
  // The mail exists only on the server until this call; neither the entrance's hint nor the list
  // can know of it before.
  ReadMailbox();
  EXPECT_TRUE(entrance->HintShown()) << "unclaimed gifts wait";
  MailUI* page = OpenMailbox();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->CurrentPage(), MailUI::MailSubPage::GiftPage);
  MailLoopItem* row = RowOf(page->m_giftScrollview.Get(), gift);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->m_mailTitle->GetText(), "Event reward");
  EXPECT_EQ(row->m_fromWho->GetText(), "Quillmere Team");
  EXPECT_EQ(row->m_buttonText->GetText(), "Claim");
  EXPECT_FALSE(ShowsClaimed(row));
  EXPECT_EQ(row->m_background->GetColor(), GameUtility::GameColor::White);

  // A failed claim: the claimed look at once, nothing taken, and the get button again once
  // the page redraws.
  server.AddFault(
      {{"route", "/api/v1/mails/takeouts"}, {"status", 500}, {"uid", me.uid}, {"count", 1}});
  // The fault counts for one take-out of this player, so this claim fails and the later ones in
  // the test go through.
  ASSERT_TRUE(input.Tap(row->m_getButton->GetGameObject())) << input.LastError();
  EXPECT_TRUE(ShowsClaimed(row)) << "before any answer";
  EXPECT_EQ(row->m_background->GetColor(), GameUtility::GameColor::MailRead);
  ASSERT_TRUE(Pace([this] { return Idle(); }));
  // The claimed look was only on the row. The cached mail changes with a successful answer, so it
  // still reads as not taken.
  EXPECT_FALSE(Cached(gift)->isTakeOut);
  // Going to the messages (1) and back to the gifts (0) makes the page draw its rows again from
  // the cached mails, which is what takes the claimed look away.
  ASSERT_TRUE(input.Tap(page->m_pageToggle->m_pageToggle[1]->GetGameObject()));
  ASSERT_TRUE(input.Tap(page->m_pageToggle->m_pageToggle[0]->GetGameObject()));
  row = RowOf(page->m_giftScrollview.Get(), gift);
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(ShowsClaimed(row)) << "a failed claim reads as not taken";

  // A double tap on the get button: one take-out, one credit.
  const int64_t coins = ServerAmount(kCoin);
  // The journal still holds the failed take-out. Without emptying it the count below would be 2
  // instead of 1.
  ClearJournal();
  // Both presses land before a frame could bring the answer.
  row->m_getButton->onClick.Invoke();
  row->m_getButton->onClick.Invoke();
  ASSERT_TRUE(Pace([this] { return Idle(); }));
  // The answer alone does not change the shown balance; it waits for the reward flight. Comparing
  // `Amount` before the flight is over would still give the old number.
  ASSERT_TRUE(Pace([this] { return !controller->_rewardTweenUI->IsPlaying(); }));
  EXPECT_EQ(TakeoutsSent(), 1);
  EXPECT_TRUE(Cached(gift)->isTakeOut);
  EXPECT_EQ(Amount(kCoin), coins + 5000) << "applied when the flight lands";
  EXPECT_EQ(ServerAmount(kCoin), coins + 5000);
  row = RowOf(page->m_giftScrollview.Get(), gift);
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(ShowsClaimed(row));
  EXPECT_EQ(row->m_buttonText->GetText(), "Claimed");

  // The claim button of a mail's own page pressed twice: the page closes at once, the second
  // press lands during its close and sends nothing.
  const MailCache::Mail welcomeGift = Model().GetAllMails(MailType::reward).back();
  // The last reward mail is the welcome gift, because the seeded one is dated five seconds ahead.
  // It has to be unclaimed still, or the two presses below would have nothing to take.
  ASSERT_FALSE(welcomeGift->isTakeOut);
  const int64_t energy = ServerAmount(kEnergy);
  ClearJournal();
  row = RowOf(page->m_giftScrollview.Get(), welcomeGift->_id);
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(input.Tap(row->GetGameObject()));
  MailInfoUI* info = WaitForMailPage();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->MailId(), welcomeGift->_id);
  ASSERT_TRUE(Shown(info->m_claimBtn));
  info->m_claimBtn->onClick.Invoke();
  info->m_claimBtn->onClick.Invoke();
  // Two things end independently, the request and the closing of the page, so both are waited for
  // before the mailbox underneath is examined.
  ASSERT_TRUE(Pace([this, info] { return Idle() && !info->GetGameObject().ActiveInHierarchy(); }));
  ASSERT_TRUE(Pace([this] { return !controller->_rewardTweenUI->IsPlaying(); }));
  EXPECT_EQ(TakeoutsSent(), 1);
  // The welcome gift holds 20 energy. Had the second press gone through as well, either this sum
  // or the journal count would show it.
  EXPECT_EQ(ServerAmount(kEnergy), energy + 20);
  EXPECT_EQ(Amount(kEnergy), energy + 20);
  // The mailbox redrew underneath and is on top again with the claim shown.
  EXPECT_TRUE(page->GetGameObject().ActiveInHierarchy());
  row = RowOf(page->m_giftScrollview.Get(), welcomeGift->_id);
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(ShowsClaimed(row));
  EXPECT_FALSE(page->m_getAllRewardBtn->interactable) << "every gift claimed";
}

TEST_F(MailTest, ClaimAllTakesEveryGiftOnceAndAppliesTheBalancesWhenTheLastIconLands) {
  SeedMail(Gift("^mail_gift_title",
                {{{"id", kCoin}, {"amount", 1000}}, {{"id", kEnergy}, {"amount", 3}}}),
           NowMs() + 5000);
  SeedMail(Gift("^mail_gift_title", {{{"id", kCoin}, {"amount", 2000}}}), NowMs() + 4000);
  ReadMailbox();
  // Balances are read before the claim and the checks add to them, so they hold whatever a new
  // player starts with.
  const int64_t coins = ServerAmount(kCoin);
  const int64_t energy = ServerAmount(kEnergy);
  MailUI* page = OpenMailbox();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->m_giftScrollview->Rows().size(), 3u) << "two seeded and the welcome gift";
  ASSERT_TRUE(page->m_getAllRewardBtn->interactable);
  // Delete works on read mails only, so with three unread gifts there is nothing for it to do.
  EXPECT_FALSE(page->m_deleteAllBtn->interactable) << "no gift read yet";

  ClearJournal();
  // Two presses before a frame could bring the answer, then a tap once it is in: the button
  // no longer takes one.
  page->m_getAllRewardBtn->onClick.Invoke();
  page->m_getAllRewardBtn->onClick.Invoke();
  // The overlay is up straight after the press, without a frame in between.
  EXPECT_TRUE(controller->IsLoading());
  ASSERT_TRUE(Pace([this] { return Idle(); }));
  EXPECT_TRUE(controller->_rewardTweenUI->IsPlaying());
  // The server has answered, but the player's balance must not run ahead of the icons that are
  // still flying.
  EXPECT_EQ(Amount(kCoin), coins) << "not before the last icon lands";
  ASSERT_TRUE(Pace([this] { return !controller->_rewardTweenUI->IsPlaying(); }));
  EXPECT_EQ(TakeoutsSent(), 1);
  // 1000 and 2000 come from the seeded gifts and 100000 from the welcome gift, 103000 in all.
  // Energy is 3 from the first seeded gift and 20 from the welcome gift, 23 in all.
  EXPECT_EQ(Amount(kCoin), coins + 1000 + 2000 + 100000);
  EXPECT_EQ(Amount(kEnergy), energy + 3 + 20);
  EXPECT_EQ(ServerAmount(kCoin), coins + 103000);
  EXPECT_EQ(ServerAmount(kEnergy), energy + 23);
  for (const auto& mail : page->m_giftScrollview->Rows()) {
    // Claiming also marks a gift as read, and that is what turns the delete button on further
    // down.
    EXPECT_TRUE(mail->isTakeOut && mail->isRead) << mail->_id;
    MailLoopItem* row = RowOf(page->m_giftScrollview.Get(), mail->_id);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(ShowsClaimed(row)) << mail->_id;
  }
  EXPECT_FALSE(page->m_getAllRewardBtn->interactable);
  // The result of the tap is not checked: what counts is that the journal still shows one take-out
  // after some time has been stepped.
  input.Tap(page->m_getAllRewardBtn->GetGameObject());
  runtime.Step(200);
  EXPECT_EQ(TakeoutsSent(), 1);
  EXPECT_TRUE(page->m_deleteAllBtn->interactable) << "claimed gifts are read";
  // Claimed, but the welcome message is still unread.
  EXPECT_TRUE(entrance->HintShown());
}

TEST_F(MailTest, OpeningAMessageReadsItAndDeleteTakesOnlyTheReadMailsOfTheShownPage) {
  const std::string notice =
      SeedMail(Notice("^mail_event_reward_title", "Plain words"), NowMs() + 5000);
  const std::string gift =
      SeedMail(Gift("^mail_gift_title", {{{"id", kCoin}, {"amount", 10}}}), NowMs() + 4000);
  ReadMailbox();
  // This is the cached mail itself, not a snapshot, so the wait further down sees `isRead` change
  // when the server's answer arrives.
  const MailCache::Mail welcome = Model().GetAllMails(MailType::notification).back();
  MailUI* page = OpenMailbox();
  ASSERT_NE(page, nullptr);

  ASSERT_TRUE(input.Tap(page->m_pageToggle->m_pageToggle[1]->GetGameObject()));
  EXPECT_EQ(page->CurrentPage(), MailUI::MailSubPage::MessagePage);
  EXPECT_TRUE(Shown(page->m_messageScrollview));
  EXPECT_FALSE(Shown(page->m_giftScrollview));
  EXPECT_FALSE(Shown(page->m_getAllRewardBtn));
  // Both messages, the seeded notice and the welcome one, are unread at this point.
  EXPECT_FALSE(page->m_deleteAllBtn->interactable);
  MailLoopItem* row = RowOf(page->m_messageScrollview.Get(), welcome->_id);
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(Shown(row->m_bottomArea)) << "a message has no reward area";
  EXPECT_FALSE(Shown(row->m_getButton) || Shown(row->m_gotObjectGroup)) << "nor a claim";

  // Opening it marks it read on the server; the row changes when the answer arrives.
  ASSERT_TRUE(input.Tap(row->GetGameObject()));
  MailInfoUI* info = WaitForMailPage();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->m_info->GetText(), language->getValue("^mail_welcome_text"));
  EXPECT_FALSE(Shown(info->m_bottomGroup));
  EXPECT_FALSE(Shown(info->m_rewardArea));
  // The page opens without waiting for the server, so the mail may still be unread while its text
  // is already shown.
  ASSERT_TRUE(Pace([&] { return welcome->isRead; }));
  CloseMailPage(info);
  EXPECT_EQ(page->CurrentPage(), MailUI::MailSubPage::MessagePage) << "kept across the visit";
  row = RowOf(page->m_messageScrollview.Get(), welcome->_id);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->m_background->GetColor(), GameUtility::GameColor::MailRead);
  ASSERT_TRUE(page->m_deleteAllBtn->interactable);

  // Opening a gift marks nothing.
  ASSERT_TRUE(input.Tap(page->m_pageToggle->m_pageToggle[0]->GetGameObject())) << input.LastError();
  ASSERT_TRUE(input.Tap(RowOf(page->m_giftScrollview.Get(), gift)->GetGameObject()));
  info = WaitForMailPage();
  ASSERT_NE(info, nullptr);
  CloseMailPage(info);
  // Opening leaves a gift unread, which keeps the delete button off. Otherwise a look at a gift
  // would be enough for delete to remove a reward not yet taken.
  EXPECT_FALSE(Cached(gift)->isRead);
  EXPECT_FALSE(page->m_deleteAllBtn->interactable);

  // Delete on the message page: the read welcome goes, the unread notice and every gift stay.
  ASSERT_TRUE(input.Tap(page->m_pageToggle->m_pageToggle[1]->GetGameObject()));
  ASSERT_TRUE(input.Tap(page->m_deleteAllBtn->GetGameObject()));
  OptionsPopup* confirm = nullptr;
  // The popup is looked up inside the wait, because it may not exist until some frames after the
  // tap.
  ASSERT_TRUE(Pace([&] {
    confirm = dynamic_cast<OptionsPopup*>(GameCore::UI()->GetUI(UIPageType::OptionsPopup));
    return confirm != nullptr && confirm->GetGameObject().ActiveInHierarchy();
  }));
  runtime.Step(400);
  EXPECT_EQ(confirm->_titleText->GetText(), "Delete mails");
  ASSERT_TRUE(input.Tap(confirm->_yesButton->GetGameObject()));
  ASSERT_TRUE(Pace([&] { return page->m_messageScrollview->Rows().size() == 1; }));
  EXPECT_EQ(page->m_messageScrollview->Rows()[0]->_id, notice);
  EXPECT_EQ(Model().GetAllMails(MailType::reward).size(), 2u);
  // The list above could have been shortened on the device alone. Reading the mailbox again would
  // bring the welcome message back if the server still had it.
  ReadMailbox();
  EXPECT_EQ(Cached(welcome->_id), nullptr) << "deleted on the server";
  ASSERT_NE(Cached(notice), nullptr);
  EXPECT_EQ(Model().GetAllMails(MailType::reward).size(), 2u);

  // The hint: on while the notice is unread or a gift unclaimed, off once neither waits.
  EXPECT_TRUE(entrance->HintShown());
  Model().ReadMail(notice);
  // The mail is looked up by id each time, as reading the mailbox again may have put new objects
  // into the cache.
  ASSERT_TRUE(Pace([&] { return Cached(notice)->isRead; }));
  EXPECT_TRUE(entrance->HintShown()) << "gifts unclaimed";
  Model().TakeAllMailRewards();
  ASSERT_TRUE(Pace([this] { return Idle(); }));
  EXPECT_FALSE(entrance->HintShown());
  runtime.Step(500);  // the loading overlay fades

  // Delete on the gift page takes the claimed gifts only from the reward mails.
  ASSERT_TRUE(input.Tap(page->m_pageToggle->m_pageToggle[0]->GetGameObject())) << input.LastError();
  ASSERT_TRUE(page->m_deleteAllBtn->interactable);
  ASSERT_TRUE(input.Tap(page->m_deleteAllBtn->GetGameObject()));
  // The popup found for the first delete is waited for again: closing it only hid it, so the
  // pointer still holds.
  ASSERT_TRUE(Pace([&] { return confirm->GetGameObject().ActiveInHierarchy(); }));
  runtime.Step(400);
  ASSERT_TRUE(input.Tap(confirm->_yesButton->GetGameObject()));
  ASSERT_TRUE(Pace([&] { return page->m_giftScrollview->Rows().empty(); }));
  ASSERT_TRUE(Pace([&] { return page->GetGameObject().ActiveInHierarchy(); }));
  runtime.Step(400);
  EXPECT_TRUE(Shown(page->m_noMail));
  EXPECT_EQ(page->m_noMail->GetText(), "No mail here yet");
  // The notice has been read by now and would qualify for deletion, but it stays because the gift
  // page was the one shown.
  EXPECT_EQ(Model().GetAllMails(MailType::notification).size(), 1u);
}

// The body of a mail is a key filled from the mail's values in order; values short of the
// key's placeholders leave the rest as written, and a body that is no key is shown as sent.
TEST_F(MailTest, TheMailPageFillsTheBodyFromTheMailsValuesAndReusesItsBadges) {
  struct Case {
    std::string context;
    nlohmann::json metadatas;
    std::string body;
  };
  // The key's text has the places {0} and {1}. One value fills {0} and leaves {1} standing, and a
  // third value is dropped. The case without values is written as `json::array()`, since empty
  // braces would give null and not an empty list.
  const std::vector<Case> cases = {
      {"^mail_event_reward_text",
       {"3", "Spring Cup"},
       "You reached rank 3 in Spring Cup. Here is your reward!"},
      {"^mail_event_reward_text", {"3"}, "You reached rank 3 in {1}. Here is your reward!"},
      {"^mail_event_reward_text", nlohmann::json::array(),
       "You reached rank {0} in {1}. Here is your reward!"},
      {"^mail_event_reward_text",
       {"3", "Spring Cup", "spare"},
       "You reached rank 3 in Spring Cup. Here is your reward!"},
      {"Hello {0}, see {1}", {"x", "y"}, "Hello {0}, see {1}"},
  };
  // Each mail is dated one millisecond before the previous one, so no two share a time and the
  // list keeps the order of the cases.
  const int64_t base = NowMs() + 10000;
  std::vector<std::string> ids;
  for (size_t i = 0; i < cases.size(); ++i)
    ids.push_back(SeedMail(Notice("^mail_event_reward_title", cases[i].context, cases[i].metadatas),
                           base - static_cast<int64_t>(i)));
  // A mail of 1,700,000,000,123 ms on a device nine hours east of UTC.
  runtime.GetDevice().localOffsetSeconds = 9 * 3600;
  const std::string many = SeedMail(Gift("^mail_gift_title", {{{"id", kCoin}, {"amount", 1500000}},
                                                              {{"id", kEnergy}, {"amount", 5}},
                                                              {{"id", 3}, {"amount", 1}}}),
                                    1'700'000'000'123);
  // Dated before the mail above, so in the newest-first list it comes last.
  const std::string one =
      SeedMail(Gift("^mail_gift_title", {{{"id", kEnergy}, {"amount", 2}}}), 1'600'000'000'000);
  ReadMailbox();
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].context + " " + cases[i].metadatas.dump());
    // Opened through the controller with the cached mail as its argument, without a mailbox. The
    // same page serves one mail after the other, so text left over from the previous case would
    // show up here.
    GameCore::UI()->OpenUI(UIPageType::MailInfoUI, Cached(ids[i]), true, UIPauseMode::Hide);
    MailInfoUI* info = WaitForMailPage();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->m_info->GetText(), cases[i].body);
    CloseMailPage(info);
  }

  GameCore::UI()->OpenUI(UIPageType::MailInfoUI, Cached(many), true, UIPauseMode::Hide);
  MailInfoUI* info = WaitForMailPage();
  ASSERT_NE(info, nullptr);
  // 1,700,000,000 seconds are 2023-11-14 22:13:20 UTC. The 123 ms are dropped, and nine hours more
  // give 07:13:20 on the next day.
  EXPECT_EQ(info->m_mailTime->GetText(), "2023-11-15 07:13:20");
  EXPECT_EQ(info->m_fromWho->GetText(), "Quillmere Team");
  // The sprite arrives some time after the page has opened, so it is waited for and not read at
  // once.
  ASSERT_TRUE(Pace([info] { return info->m_senderIcon->GetSprite() != nullptr; }))
      << "the built-in portrait";
  ASSERT_EQ(info->RewardList().size(), 3u) << "badges added for the items";
  EXPECT_EQ(info->RewardList()[0]->_itemAmount->GetText(), "1.5M");
  for (const auto& badge : info->RewardList())
    EXPECT_TRUE(badge->GetGameObject().ActiveSelf());
  EXPECT_TRUE(Shown(info->m_claimBtn));
  EXPECT_FALSE(Shown(info->m_gotObjectGroup));
  EXPECT_EQ(info->m_claimText->GetText(), "Claim");
  CloseMailPage(info);

  // A later mail with fewer items on the same page hides the extra badges; a claimed one shows
  // the claimed look instead of the claim button; one without a sender shows none, not the
  // sender of the mail shown before.
  Cached(one)->isTakeOut = true;
  // Both changes are made in the cache only and the server knows nothing of them. Reading the
  // mailbox again before the checks would undo them.
  Cached(one)->sender.reset();
  GameCore::UI()->OpenUI(UIPageType::MailInfoUI, Cached(one), true, UIPauseMode::Hide);
  info = WaitForMailPage();
  ASSERT_NE(info, nullptr);
  // The three badges of the previous mail are kept. This mail has one item, so badge 0 is filled
  // and badges 1 and 2 are switched off.
  ASSERT_EQ(info->RewardList().size(), 3u);
  EXPECT_TRUE(info->RewardList()[0]->GetGameObject().ActiveSelf());
  EXPECT_FALSE(info->RewardList()[1]->GetGameObject().ActiveSelf());
  EXPECT_FALSE(info->RewardList()[2]->GetGameObject().ActiveSelf());
  EXPECT_FALSE(Shown(info->m_claimBtn));
  EXPECT_TRUE(Shown(info->m_gotObjectGroup));
  EXPECT_EQ(info->m_claimText->GetText(), "Claimed");
  EXPECT_EQ(info->m_fromWho->GetText(), "");
  EXPECT_EQ(info->m_senderIcon->GetSprite(), nullptr);
  CloseMailPage(info);

  // The rows write the same time.
  MailUI* page = OpenMailbox();
  ASSERT_NE(page, nullptr);
  // Only rows in view have a row object, so the list is scrolled to its end, where the two mails
  // with the oldest dates are. `RowOf` would otherwise return null for them.
  page->m_giftScrollview->MovePanelToItemIndex(
      static_cast<int>(page->m_giftScrollview->Rows().size()) - 1);
  runtime.StepFrames(2);
  MailLoopItem* row = RowOf(page->m_giftScrollview.Get(), many);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->m_mailTime->GetText(), "2023-11-15 07:13:20");
  EXPECT_EQ(row->RewardList().size(), 3u);
  row = RowOf(page->m_giftScrollview.Get(), one);
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(ShowsClaimed(row));
}

// The mailbox and a mail's page drawn in both languages, every label inside its box.
TEST_F(MailTest, TheMailPagesInEnglishAndJapanese) {
  const int64_t now = NowMs();
  SeedMail(Gift("^mail_event_reward_title", {{{"id", kCoin}, {"amount", 250000}},
                                             {{"id", kEnergy}, {"amount", 15}},
                                             {{"id", 3}, {"amount", 2}}}),
           now + 3000);
  const std::string claimed =
      SeedMail(Gift("^mail_gift_title", {{{"id", kEnergy}, {"amount", 5}}}), now + 2000);
  const std::string notice =
      SeedMail(Notice("^mail_event_reward_title", "^mail_event_reward_text", {"1", "Spring Cup"}),
               now + 1000);
  ReadMailbox();
  // Claimed before the mailbox opens, so the gift page has a row that can be claimed and one
  // already claimed in the same picture.
  Model().TakeMailReward(claimed, false);
  ASSERT_TRUE(Pace([this] { return Idle(); }));
  // The flight has to be over before the first picture, or icons could still be crossing the page.
  ASSERT_TRUE(Pace([this] { return !controller->_rewardTweenUI->IsPlaying(); }));
  MailUI* page = OpenMailbox();
  ASSERT_NE(page, nullptr);
  for (const screens::LanguageCase& lang : {screens::kEnglish, screens::kJapanese}) {
    shots.SetLanguage(lang);
    // The new language reaches the rows only when they are filled again. The call also names the
    // gift page, so both rounds of the loop start from the same one.
    page->RefreshPage(MailUI::MailSubPage::GiftPage);
    runtime.Step(200);
    shots.Save("mail-gifts");
    shots.ExpectLabelsFit(page->GetGameObject(), 12);
    ASSERT_TRUE(input.Tap(page->m_pageToggle->m_pageToggle[1]->GetGameObject()));
    runtime.Step(200);
    shots.Save("mail-messages");
    shots.ExpectLabelsFit(page->GetGameObject(), 8);
    ASSERT_TRUE(input.Tap(RowOf(page->m_messageScrollview.Get(), notice)->GetGameObject()));
    MailInfoUI* info = WaitForMailPage();
    ASSERT_NE(info, nullptr);
    shots.Save("mail-info-notice");
    shots.ExpectLabelsFit(info->GetGameObject(), 3);
    CloseMailPage(info);
    ASSERT_TRUE(input.Tap(page->m_pageToggle->m_pageToggle[0]->GetGameObject()));
    // The first row is the newest gift, the one with three items. For an empty list `Rows()[0]`
    // would be out of range, hence the other branch.
    ASSERT_TRUE(
        input.Tap(page->m_giftScrollview->Rows().empty()
                      ? page->GetGameObject()
                      : RowOf(page->m_giftScrollview.Get(), page->m_giftScrollview->Rows()[0]->_id)
                            ->GetGameObject()));
    info = WaitForMailPage();
    ASSERT_NE(info, nullptr);
    shots.Save("mail-info-gift");
    shots.ExpectLabelsFit(info->GetGameObject(), 4);
    // The mail page has to be closed before the next round, which draws and taps the mailbox
    // beneath it.
    CloseMailPage(info);
  }
  // English is put back, the language in which the other tests compare their labels.
  shots.SetLanguage(screens::kEnglish);
}

}  // namespace
}  // namespace game::testing_mail
