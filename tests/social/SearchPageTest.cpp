/*
 * Tests the player search from the typed name to the rows on screen, against a fake server that
 * answers by route. Find sets the server's answer, edits the search field and runs frames until
 * the reply has been handled; Searches reads back what went over the wire, and Row gives the list
 * entry now shown at an index. StartSearch has to come first, because the panel is created while
 * the scene starts and is left inactive. Some tests call OnSearchNameTyped directly, to send a
 * name without going through the field.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "src/framework/StyledText.h"
#include "src/social/ViewPlayerLoopItem.h"
#include "src/social/ViewPlayerLoopScrollView.h"
#include "src/startup/FirebaseManager.h"
#include "tests/social/SocialPanelsFixture.h"

namespace social_panels {
namespace {

// Method and path without the query, so one entry covers searches for any name.
constexpr const char* kSearch = "GET /search/friends";

class SearchPageTest : public SocialPanelsFixture {
 protected:
  void StartSearch() {
    StartPanels();
    search->GetGameObject().SetActive(true);
    Run(20);
  }
  game::ViewPlayerLoopScrollView& View() const { return *search->m_searchLoopScrollView.Get(); }
  // Null when no item is shown at the index. Tests ask again after a redraw instead of keeping the
  // old pointer.
  game::ViewPlayerLoopItem* Row(int index) const {
    engine::GameObject* object = View().GetShownItemByIndex(index);
    return object != nullptr ? object->GetComponent<game::ViewPlayerLoopItem>() : nullptr;
  }
  // The searches sent so far: the address of each below "/api/v1".
  std::vector<std::string> Searches() const {
    std::vector<std::string> urls;
    for (size_t i = 0; i < wire->Count(); ++i) {
      const std::string& url = wire->Request(i).url;
      // Cuts off host and version but keeps the query, leaving for example
      // "/search/friends?name=Tom".
      if (auto at = url.find("/search/friends"); at != std::string::npos)
        urls.push_back(url.substr(at));
    }
    return urls;
  }
  // Types `name` and ends the edit, as the player does; the server answers with `hits`.
  void Find(const std::string& name, const Json& hits, long status = 200) {
    // The answer must be in place before the edit ends, because ending it sends the request.
    server.OnJson(kSearch, hits, status);
    ui::InputField& field = *search->m_searchBar.Get();
    field.ActivateInputField();
    field.SetText(name);
    field.DeactivateInputField();  // the end of the edit sends the search
    Run(50);
  }
  // Undoes percent encoding: "%20" becomes one space, the two digits being skipped here and the
  // percent sign by the loop's own step. A plus sign stays a plus, so a space sent as "+" would
  // fail the comparison with the typed name. A percent sign without two characters after it is
  // copied as it is.
  static std::string Decode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '%' && i + 2 < text.size()) {
        out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
        i += 2;
      } else {
        out.push_back(text[i]);
      }
    }
    return out;
  }
  bool Shown(const engine::Component* part) const {
    return part != nullptr && part->GetGameObject().ActiveSelf();
  }
};

TEST_F(SearchPageTest, AnEmptyNameSendsNothing) {
  StartSearch();
  search->OnSearchNameTyped("");
  // Leaves time for a request to go out, so that an empty list means none was sent.
  Run(50);
  EXPECT_TRUE(Searches().empty());
  EXPECT_FALSE(Shown(search->m_searchingIcon.Get()));
  EXPECT_EQ(Text(search->m_inputHintText), "^text_find_player_hint");
}

// The name reaches the server whole, as the one value of "name".
TEST_F(SearchPageTest, ANameTravelsWholeAsTheOneValueOfName) {
  StartSearch();
  // Characters with a meaning in a query or an address, besides spaces and multi-byte text.
  // "a=b&name=c" sent raw would read as two values of "name".
  const std::vector<std::string> names = {"さくら 太郎", "Tom & Jerry", "#1 fan",
                                          "a=b&name=c",  "100% sure?",  "plus+sign"};
  for (const std::string& name : names) {
    Find(name, Json::array());
    ASSERT_FALSE(Searches().empty());
    const std::string url = Searches().back();
    const std::string prefix = "/search/friends?name=";
    // A search that may only match at position 0, which makes it a test for "starts with".
    ASSERT_EQ(url.rfind(prefix, 0), 0u) << url;
    const std::string value = url.substr(prefix.size());
    // Only unreserved characters and the percent sign may appear. The cast is needed because
    // isalnum is undefined for negative char values, which bytes above 127 can give.
    for (char c : value)
      EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) ||
                  std::string("-_.~%").find(c) != std::string::npos)
          << name << " -> " << url;
    EXPECT_EQ(Decode(value), name) << url;
  }
}

TEST_F(SearchPageTest, NoHitOrAFailedSearchShowsTheNoResultText) {
  StartSearch();
  struct Case {
    const char* why;
    Json hits;
    long status;
  };
  // Three ways to have nothing to show: an empty list, a server error, and a successful answer
  // that is not a list.
  const std::vector<Case> cases = {{"no hit", Json::array(), 200},
                                   {"failure", Json::array(), 500},
                                   {"no list", Json::object(), 200}};
  for (const Case& c : cases) {
    Find("Nobody", c.hits, c.status);
    EXPECT_TRUE(Shown(search->m_noSearchResultText.Get())) << c.why;
    EXPECT_FALSE(Shown(search->m_searchingIcon.Get())) << c.why;
    EXPECT_FALSE(Shown(search->m_searchLoopScrollView.Get())) << c.why;
  }
}

// Hits show the friendship state; the entries are reused and cut from one search to the
// next.
TEST_F(SearchPageTest, HitsShowTheirStateAndASecondSearchShowsOnlyItsOwnHits) {
  StartSearch();
  // The lists are loaded before the search because a hit's state comes from them, not from the
  // answer: "asker" is in the received requests, "asked" in the sent ones.
  LoadFriendLists({Player(kMe, "Myself", 57), Player("friend", "Ann Friend", 40)}, {},
                  {Player("asker", "Ann Asker", 5)}, {Player("asked", "Ann Asked", 6)});
  Find("Ann",
       Json::array({Player("friend", "Ann Friend", 40), Player("asked", "Ann Asked", 6),
                    Player("asker", "Ann Asker", 5), Player("new", "Ann New", 3, "fb_pic", 777)}));
  ASSERT_TRUE(Shown(search->m_searchLoopScrollView.Get()));
  EXPECT_FALSE(Shown(search->m_noSearchResultText.Get()));
  struct Expect {
    const char* name;
    const char* label;
    bool enabled;
  };
  // Only a friend or a player already asked has a disabled button. One who asked us can still be
  // added, just like a stranger.
  const std::vector<Expect> expected = {{"Ann Friend", "^text_friend", false},
                                        {"Ann Asked", "^text_pending", false},
                                        {"Ann Asker", "^text_add", true},
                                        {"Ann New", "^text_add", true}};
  ASSERT_EQ(View().ItemTotalCount(), 4);
  for (size_t i = 0; i < expected.size(); ++i) {
    game::ViewPlayerLoopItem* row = Row(static_cast<int>(i));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(Text(row->m_playerName), expected[i].name);
    EXPECT_EQ(Text(row->m_interactText), expected[i].label) << expected[i].name;
    EXPECT_EQ(row->m_acceptBtn->interactable, expected[i].enabled) << expected[i].name;
  }
  EXPECT_EQ(search->SearchingList()[3]->ImageURI,
            "https://graph.social.example/777/picture?type=large");
  // Kept to compare identity, not content, after the next search.
  const auto first = search->SearchingList()[0];

  Find("Bob", Json::array({Player("bob", "Bob", 9)}));
  ASSERT_EQ(search->SearchingList().size(), 1u);
  EXPECT_EQ(search->SearchingList()[0], first);  // the entry is reused
  EXPECT_EQ(View().ItemTotalCount(), 1);
  ASSERT_NE(Row(0), nullptr);
  EXPECT_EQ(Text(Row(0)->m_playerName), "Bob");
  EXPECT_EQ(Text(Row(0)->m_startCount), "9");
  EXPECT_EQ(Row(1), nullptr);
}

// Adding a hit: one request, the analytics event, and the hit shows as pending.
TEST_F(SearchPageTest, AddingAHitSendsOneRequestAndMarksItPending) {
  StartSearch();
  // Two hits, and the second is tapped, so a mixed-up index would show in the request body and in
  // the states.
  Find("Cat", Json::array({Player("cat1", "Cat One", 1), Player("cat2", "Cat Two", 2)}));
  // The record is reached through static calls and may hold earlier events; cleared here, it must
  // hold exactly one after the tap.
  game::FirebaseManager::ClearRecordedEvents();
  game::ViewPlayerLoopItem* row = Row(1);
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(input.Tap(row->m_acceptBtn->GetGameObject())) << input.LastError();
  Run(20);
  ASSERT_NE(Row(1), nullptr);
  // The result of this tap is left unchecked on purpose; what counts is that only one request body
  // is found below.
  input.Tap(Row(1)->m_acceptBtn->GetGameObject());  // the redrawn hit takes no second tap
  Run(50);
  const auto bodies = Bodies("POST /invite/friend");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0], Json({{"uid", "cat2"}, {"reject", false}}));
  EXPECT_EQ(search->SearchingList()[1]->Status, game::Enums::InvitationStatus::Pending);
  EXPECT_EQ(search->SearchingList()[0]->Status, game::Enums::InvitationStatus::None);
  ASSERT_NE(Row(1), nullptr);
  EXPECT_EQ(Text(Row(1)->m_interactText), "^text_pending");
  EXPECT_FALSE(Row(1)->m_acceptBtn->interactable);
  const auto& events = game::FirebaseManager::RecordedEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "click_button");
  ASSERT_FALSE(events[0].parameters.empty());
  EXPECT_EQ(events[0].parameters[0].second, "Add_Friend_Searching_Page");
}

// An answer to an older search that comes after a newer one is dropped.
TEST_F(SearchPageTest, ALateAnswerToAnOlderSearchIsDropped) {
  StartSearch();
  // Holds back the answers to this route, so the test can reply by hand in the order it wants.
  server.Hold(kSearch);
  search->OnSearchNameTyped("Old");
  Run(20);
  search->OnSearchNameTyped("New");
  Run(20);
  // Both requests must be out before either is answered. This also ensures that the loop below
  // finds both and neither index keeps its starting 0.
  ASSERT_EQ(Searches().size(), 2u);
  size_t oldOne = 0, newOne = 0;
  // Goes through the whole wire, not Searches(), because Reply takes an index among all requests.
  for (size_t i = 0; i < wire->Count(); ++i) {
    if (wire->Request(i).url.find("name=Old") != std::string::npos)
      oldOne = i;
    if (wire->Request(i).url.find("name=New") != std::string::npos)
      newOne = i;
  }
  // The newer search is answered first, with one hit; the older answer carries two, so the list
  // size tells which one was kept.
  wire->Reply(newOne, 200, Json::array({Player("n", "New One", 1)}).dump());
  Run(30);
  wire->Reply(oldOne, 200, Json::array({Player("o1", "Old", 1), Player("o2", "Old", 2)}).dump());
  Run(30);
  ASSERT_EQ(search->SearchingList().size(), 1u);
  EXPECT_EQ(search->SearchingList()[0]->Uid, "n");
}

TEST_F(SearchPageTest, TheBackButtonRaisesOnBack) {
  StartSearch();
  // A counter rather than a flag, so that raising the event twice for one tap would fail too.
  int backs = 0;
  search->OnBack.Add([&backs] { ++backs; });
  ASSERT_TRUE(input.Tap(search->m_backBtn->GetGameObject())) << input.LastError();
  Run(20);
  EXPECT_EQ(backs, 1);
}

}  // namespace
}  // namespace social_panels
