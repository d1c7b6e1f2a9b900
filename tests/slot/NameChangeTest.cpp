/*
 * Checks the name and portrait dialog on two levels. The rules for trimming, weighted length,
 * banned words and carousel order are called directly, while the dialog itself is driven by taps
 * and typing on a running main screen. The fixture loads tables and saved player data first, so
 * the dialog opens on Alice with portrait C unless a test sets something else. An entered name is
 * judged on Return, and confirming leads on to the fake wire, the stored player data and the top
 * bar, which the tests read back. Everything moves by stepped frames or milliseconds, so waits
 * must cover opening, closing and slides.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiFind.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/network/PlayerDataController.h"
#include "src/slot/NameChangePopup.h"
#include "src/slot/NameCheck.h"
#include "tests/slot/ProfileFixture.h"

namespace profiletest {
namespace {

using game::NameChangePopup;
using game::NameCheck;
using game::PlayerDataController;
using game::UIPageType;
using Reason = NameCheck::Reason;

// Entries are lower case while the tests type them in mixed case. The accented one exercises
// lower-casing past ASCII: ÉLAN12 must match it, yet ÀDMIN must not match "admin".
const std::vector<std::string> kBanWords = {"admin", "quillmere staff", "élan"};

TEST(NameCheckTest, RefusedWordsAndWeightedLengthsAtTheLimits) {
  // The weight is expected for refused names as well. QUILLMERE STAFF weighs 15, above the limit
  // of 12, yet its reason is BanWord, so a banned word outranks a wrong length.
  struct Case {
    const char* text;
    Reason reason;
    const char* name;
    int32_t weight;
  };
  const Case cases[] = {
      {"  Abc  ", Reason::Length, "Abc", 3},  // trimmed, then below 4
      {"Abcd", Reason::None, "Abcd", 4},      // the minimum
      {"Abcdefghijkl", Reason::None, "Abcdefghijkl", 12},
      {"Abcdefghijklm", Reason::Length, "Abcdefghijklm", 13},
      {"\tAbcd", Reason::None, "\tAbcd", 6},  // only spaces are trimmed; a tab weighs 2
      {"あいうえおか", Reason::None, "あいうえおか", 12},
      {"あいうえおかき", Reason::Length, "あいうえおかき", 14},
      {"Ab漢字", Reason::None, "Ab漢字", 6},
      {"😀😀😀", Reason::None, "😀😀😀", 12},  // each a surrogate pair: 2 units of 2
      {"😀😀😀A", Reason::Length, "😀😀😀A", 13},
      {"", Reason::Length, "", 0},
      {"     ", Reason::Length, "", 0},
      {"\xff"
       "A",
       Reason::Length,
       "\xff"
       "A",
       3},  // a malformed byte weighs 2
      {"MrAdMiNx", Reason::BanWord, "MrAdMiNx", 8},
      {"ADMIN", Reason::BanWord, "ADMIN", 5},
      {"ad min", Reason::None, "ad min", 6},  // split by a space: not the word
      {"QUILLMERE STAFF", Reason::BanWord, "QUILLMERE STAFF", 15},
      {"ÉLAN12", Reason::BanWord, "ÉLAN12", 7},  // lower-cased beyond ASCII
      {"ÀDMIN", Reason::None, "ÀDMIN", 6},
  };
  for (const Case& c : cases) {
    // Both limits are inclusive: weights 4 and 12 pass, 3 and 13 do not. Ab漢字 counts 1 + 1 + 2 + 2
    // = 6.
    const NameCheck::Result result = NameCheck::Check(c.text, kBanWords, 4, 12);
    EXPECT_EQ(result.reason, c.reason) << c.text;
    EXPECT_EQ(result.name, c.name) << c.text;
    EXPECT_EQ(result.weightedLength, c.weight) << c.text;
  }
}

// An empty string is found inside every string, so a plain substring search would let one blank
// table row refuse every name. The second check shows that entries after the blank one still
// count.
TEST(NameCheckTest, AnEmptyBanWordRefusesNothing) {
  EXPECT_FALSE(NameCheck::HasBanWord("Alice", {"", "bob"}));
  EXPECT_TRUE(NameCheck::HasBanWord("BoBby", {"", "bob"}));
}

TEST(NameCheckTest, TheCarouselPutsTheSavedPortraitFirst) {
  using List = std::vector<std::string>;
  // The saved portrait trades places with the first entry instead of pushing the others along:
  // swapping C and A in A, B, C gives C, B, A.
  EXPECT_EQ(NameChangePopup::BuildDisplayList({"A", "B", "C"}, false, "C"), (List{"C", "B", "A"}));
  // With the flag set, the result is that of putting "fb" in front and then swapping: fb, A, B, C
  // becomes B, A, fb, C.
  EXPECT_EQ(NameChangePopup::BuildDisplayList({"A", "B", "C"}, true, "B"),
            (List{"B", "A", "fb", "C"}));
  EXPECT_EQ(NameChangePopup::BuildDisplayList({"A", "B"}, true, "fb"), (List{"fb", "A", "B"}));
  // A saved key that is not in the list leaves the order as it was.
  EXPECT_EQ(NameChangePopup::BuildDisplayList({"A", "B"}, false, "gone"), (List{"A", "B"}));
  EXPECT_EQ(NameChangePopup::BuildDisplayList({}, false, ""), List{});
}

class NameChangeTest : public ProfileFixture {
 protected:
  // C is saved although it stands last in the table, so a carousel that ignored the saved portrait
  // would start on A and be noticed.
  NameChangeTest() {
    LoadTables({"A", "B", "C"}, kBanWords);
    PlayerDataController::SetName("Alice");
    PlayerDataController::SetSavedProfile("C");
    StartMainScreen();
  }

  // Gives the page 30 frames to appear before looking it up. The result is null if the page found
  // is not a NameChangePopup. Tests call this again after closing instead of keeping the old
  // pointer.
  NameChangePopup* Open() {
    game::GameCore::UI()->OpenUI(UIPageType::NameChangePopup, std::any(), true,
                                 game::UIPauseMode::Hide);
    runtime.StepFrames(30);
    return dynamic_cast<NameChangePopup*>(game::GameCore::UI()->GetUI(UIPageType::NameChangePopup));
  }
  bool IsOpen(UIPageType type) const {
    const auto open = game::GameCore::UI()->OpenUITypes();
    return std::find(open.begin(), open.end(), type) != open.end();
  }
  // Types a name as the player does: focus the field, type, press Return.
  void EnterName(NameChangePopup& page, const std::string& text) {
    // Without clearing, the typed text would be added to the name already in the field. The quiet
    // setter keeps the clearing itself from counting as an entry.
    page.m_changeNameInput->SetTextWithoutNotify("");
    ASSERT_TRUE(input.Tap("NameChangePopup/Box/NameInput"));
    input.TypeText(text);
    input.PressKey(ui::Key::Return);
    runtime.StepFrames(1);
  }
  // A failed ASSERT leaves just this helper, not the calling test, so the part's name is printed
  // to show which tap went wrong.
  void Tap(const std::string& part) {
    ASSERT_TRUE(input.Tap("NameChangePopup/Box/" + part)) << part;
    runtime.StepFrames(1);
  }
  float SlotX(NameChangePopup& page, size_t slot) {
    return page.m_moveTransform[slot]->GetAnchoredPosition().x;
  }
};

TEST_F(NameChangeTest, TheDialogShowsTheReasonAndBlocksConfirmationUntilTheNamePasses) {
  NameChangePopup* page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->m_changeNameInput->GetText(), "Alice");
  EXPECT_FALSE(page->m_errorMessage->GetGameObject().ActiveSelf());
  // Both messages must outlive the table below, which keeps pointers into them.
  const std::string lengthMessage = "Use 4 to 12 letters.\nA Japanese letter counts as 2.";
  const std::string banMessage = "This name contains a word that cannot be used.";
  struct Case {
    const char* typed;
    const char* message;  // empty: accepted
    // The name the dialog holds after the entry. A refused entry leaves the last accepted one in
    // place, so the rows build on each other and their order matters.
    const char* accepted;
  };
  // "Bob" weighs 3 once trimmed and fails on length; "Mr AdMiN" weighs 8, within the limits, and
  // fails on the word alone.
  const std::vector<Case> cases = {
      {"  Bob  ", lengthMessage.c_str(), "Alice"},
      {"Mr AdMiN", banMessage.c_str(), "Alice"},
      {"  Ad min ", "", "Ad min"},
      {"あいうえおかき", lengthMessage.c_str(), "Ad min"},
      {"あいうえおか", "", "あいうえおか"},
      {"😀😀😀A", lengthMessage.c_str(), "あいうえおか"},
      {"😀😀😀", "", "😀😀😀"},
      {"", lengthMessage.c_str(), "😀😀😀"},
  };
  for (const Case& c : cases) {
    EnterName(*page, c.typed);
    const bool valid = std::string(c.message).empty();
    EXPECT_EQ(page->IsNameValid(), valid) << c.typed;
    EXPECT_EQ(page->m_errorMessage->GetGameObject().ActiveSelf(), !valid) << c.typed;
    EXPECT_EQ(page->m_errorMessage->GetText(), c.message) << c.typed;
    EXPECT_EQ(page->m_confirmBtn->interactable, valid) << c.typed;
    EXPECT_EQ(page->CurrentName(), c.accepted) << c.typed;
  }
}

// The field cuts by number of characters, not by weight: 16 letters become 12, which is also the
// highest valid weight. Seven Japanese letters still fit the field and are refused later by the
// weight check.
TEST_F(NameChangeTest, TheFieldTakesNoMoreThanItsLimitOfCharacters) {
  NameChangePopup* page = Open();
  EnterName(*page, "Abcdefghijklmnop");
  EXPECT_EQ(page->m_changeNameInput->GetText(), "Abcdefghijkl");
  EXPECT_TRUE(page->IsNameValid());
}

TEST_F(NameChangeTest, TheCarouselStartsOnTheSavedPortraitAndWrapsBothWays) {
  NameChangePopup* page = Open();
  ASSERT_EQ(page->DisplaySpriteName(), (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_EQ(page->CenterKey(), "C");
  EXPECT_EQ(page->LeftIndex(), 2);   // A
  EXPECT_EQ(page->RightIndex(), 1);  // B
  // Neighbouring slots rest one portrait width apart, so this width is the unit for the positions
  // checked below.
  const float width =
      page->m_portraitImage[0]->GetGameObject().GetComponent<ui::RectTransform>()->GetSize().x;

  Tap("RightButton");
  EXPECT_TRUE(page->IsSwitching());
  // The index changes at the tap, before the pictures have moved.
  EXPECT_EQ(page->CenterIndex(), 1);
  Tap("RightButton");  // ignored while the slide runs
  EXPECT_EQ(page->CenterIndex(), 1);
  runtime.Step(500);
  EXPECT_LT(SlotX(*page, 1), 0.0f);  // the strip moves left, bringing the right one in
  runtime.Step(600);
  EXPECT_FALSE(page->IsSwitching());
  // After the slide the slots are back at -width, 0 and width. The new choice therefore shows in
  // the centre index, not in where the slots stand.
  EXPECT_FLOAT_EQ(SlotX(*page, 0), -width);
  EXPECT_FLOAT_EQ(SlotX(*page, 1), 0.0f);
  EXPECT_FLOAT_EQ(SlotX(*page, 2), width);

  Tap("RightButton");
  runtime.Step(1100);
  EXPECT_EQ(page->CenterIndex(), 2);
  Tap("RightButton");  // from the last position to the first
  runtime.Step(1100);
  EXPECT_EQ(page->CenterIndex(), 0);
  EXPECT_EQ(page->LeftIndex(), 2);
  Tap("LeftButton");  // from the first to the last
  runtime.Step(1100);
  EXPECT_EQ(page->CenterIndex(), 2);
  EXPECT_EQ(page->CenterKey(), "A");
}

TEST_F(NameChangeTest, ASlideCutShortByClosingLeavesTheReopenedCarouselAtRest) {
  NameChangePopup* page = Open();
  Tap("RightButton");
  // Short of the slide's end, so closing interrupts it.
  runtime.Step(300);
  page->CloseUI();
  runtime.StepFrames(30);
  page = Open();
  EXPECT_FALSE(page->IsSwitching());
  // The arrow press was not confirmed, so the reopened dialog is back on the saved portrait.
  EXPECT_EQ(page->CenterKey(), "C");
  runtime.Step(1500);  // the old slide's wait ends: it moves nothing
  EXPECT_FLOAT_EQ(SlotX(*page, 1), 0.0f);
  EXPECT_EQ(page->CenterKey(), "C");
  Tap("LeftButton");  // and the arrows work again
  EXPECT_TRUE(page->IsSwitching());
}

TEST_F(NameChangeTest, OneOrNoPortraitsGiveACarouselThatDoesNotFail) {
  LoadTables({"A"}, kBanWords);
  NameChangePopup* page = Open();
  EXPECT_EQ(page->CenterKey(), "A");
  // With a single portrait both neighbours are A itself, so moving on must end on A again.
  Tap("RightButton");
  runtime.Step(1100);
  EXPECT_EQ(page->CenterKey(), "A");
  page->CloseUI();
  runtime.StepFrames(30);
  // LoadTables destroys the old tables before building new ones, so the dialog is closed and given
  // its frames first.
  LoadTables({}, kBanWords);
  page = Open();
  EXPECT_EQ(page->CenterKey(), "");
  Tap("LeftButton");
  EXPECT_FALSE(page->IsSwitching());
}

TEST_F(NameChangeTest, ConfirmingSendsAndStoresOnlyAChange) {
  NameChangePopup* page = Open();
  Tap("ConfirmButton");  // nothing changed
  runtime.StepFrames(30);
  EXPECT_FALSE(IsOpen(UIPageType::NameChangePopup));
  EXPECT_EQ(fake->Count(), 0u);

  page = Open();
  EnterName(*page, "Bobby");
  // One step right from C in the order C, B, A gives B, the iconName expected in the request.
  Tap("RightButton");
  runtime.Step(1100);
  Tap("ConfirmButton");
  runtime.StepFrames(30);
  EXPECT_FALSE(IsOpen(UIPageType::NameChangePopup));
  ASSERT_EQ(fake->Count(), 1u);
  EXPECT_EQ(Route(0), "/player");
  EXPECT_EQ(fake->Request(0).body, R"({"name":"Bobby","iconName":"B"})");
  // The fake server is given no answer in this test, so the stored name, the portrait and the top
  // bar change without waiting for one.
  EXPECT_EQ(PlayerDataController::Name(), "Bobby");
  EXPECT_EQ(PlayerDataController::SavedProfile(), "B");
  EXPECT_EQ(top->_userNameText->GetText(), "Bobby");
}

TEST_F(NameChangeTest, AnInvalidNameIsNeitherSentNorStoredAndTheReasonShakes) {
  NameChangePopup* page = Open();
  EnterName(*page, "Bob");
  page->Confirm();  // the button is not tappable; the handler refuses as well
  const ui::RectTransform& label = ui::RectOf(page->m_errorMessage->GetGameObject());
  // The scale swings around 1, so one sample could miss the shake. The largest distance from 1 is
  // kept over 40 steps of 10 ms, and by the end of those 400 ms the label must be exactly at rest.
  float widest = 0.0f;
  for (int i = 0; i < 40; ++i) {
    runtime.Step(10);
    widest = std::max(widest, std::abs(label.GetLocalScale().y - 1.0f));
    EXPECT_FLOAT_EQ(label.GetLocalScale().x, 1.0f);  // it shakes only vertically
  }
  EXPECT_GT(widest, 0.02f);
  EXPECT_FLOAT_EQ(label.GetLocalScale().y, 1.0f);
  EXPECT_TRUE(IsOpen(UIPageType::NameChangePopup));
  EXPECT_EQ(fake->Count(), 0u);
  EXPECT_EQ(PlayerDataController::Name(), "Alice");
}

TEST_F(NameChangeTest, InTheTutorialTheChoiceIsStoredWithoutARequest) {
  // The name does change here, so outside the tutorial this confirmation would send a request.
  tutorial->InTutorial = true;
  NameChangePopup* page = Open();
  EnterName(*page, "Tutee");
  Tap("ConfirmButton");
  runtime.StepFrames(30);
  EXPECT_EQ(fake->Count(), 0u);
  EXPECT_EQ(PlayerDataController::Name(), "Tutee");
}

TEST_F(NameChangeTest, TheServerRefusingTheNameIsShownToThePlayer) {
  struct Case {
    long status;
    const char* explanation;
  };
  const Case cases[] = {
      {400, "The server did not accept this name.\nYour previous name stays."},
      {503, "The server did not accept this name.\nYour previous name stays."},
      {200, nullptr},
  };
  size_t request = 0;
  for (const Case& c : cases) {
    NameChangePopup* page = Open();
    // Each round needs a new name, because confirming an unchanged one sends nothing. The third
    // round types Name2, the name in the 200 answer.
    EnterName(*page, "Name" + std::to_string(request));
    Tap("ConfirmButton");
    runtime.StepFrames(30);
    ASSERT_EQ(fake->Count(), request + 1);
    Answer(request, c.status,
           c.status == 200 ? R"({"_id":"u","name":"Name2","iconName":"C"})" : R"({"error":"no"})");
    runtime.StepFrames(30);
    // May be null when no alert has come up; the pointer is used only after the list of open pages
    // has shown the alert.
    auto* alert =
        dynamic_cast<game::AlertPopup*>(game::GameCore::UI()->GetUI(UIPageType::AlertPopup));
    if (c.explanation == nullptr) {
      EXPECT_FALSE(IsOpen(UIPageType::AlertPopup)) << c.status;
    } else {
      ASSERT_TRUE(IsOpen(UIPageType::AlertPopup)) << c.status;
      EXPECT_EQ(alert->_explanationText->GetText(), c.explanation) << c.status;
      // Closed before the next round, as the round answered with 200 expects no alert to be open.
      alert->CloseUI();
      runtime.StepFrames(30);
    }
    ++request;
  }
}

TEST_F(NameChangeTest, ScreenshotsWithEveryLabelInsideItsBox) {
  if (!UseSdlRenderer())
    GTEST_SKIP() << "no SDL renderer";
  LoadTables({"pop_portrait_01", "pop_portrait_02", "pop_portrait_03"}, kBanWords);
  PlayerDataController::SetSavedProfile("pop_portrait_02");
  shots->InEachLanguage([&] {
    NameChangePopup* page = Open();
    ASSERT_NE(page, nullptr);
    // The two entries bring up the two messages, the banned word first and then the two-line
    // length text, and the labels are measured under both. The picture is taken with the second.
    EnterName(*page, "Mr Admin");
    ExpectLabelsFit(page->GetGameObject());
    EnterName(*page, "Bo");
    ExpectLabelsFit(page->GetGameObject());
    Screenshot("name-change");
    page->CloseUI();
    runtime.StepFrames(30);
  });
}

}  // namespace
}  // namespace profiletest
