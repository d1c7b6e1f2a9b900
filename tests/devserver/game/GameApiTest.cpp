/*
 * Checks the general contract of the game server: which routes exist, the exact member names of
 * their replies, the status codes of refusals, and the rules for names, social links and search.
 * Most tests create alice, send requests through the fixture and compare either the keys of the
 * JSON or the status. Larger sets of routes and names run as tables of cases, in which the order
 * matters where an earlier request changes what a later one finds.
 */
#include <set>

#include "devserver/game/GameTables.h"
#include "tests/devserver/game/GameApiFixture.h"

namespace devserver::test {
namespace {

class GameApiTest : public GameApiFixture {};

TEST_F(GameApiTest, PlayerIsMissingUntilCreatedAndCreationNeverResets) {
  // A read doesn't create the player; the record first exists after the POST below.
  EXPECT_EQ(Call("GET", "/player").status, 404);
  const Json created = NewPlayer();
  EXPECT_EQ(created["coinCount"], 1000000);
  EXPECT_EQ(created["energyCount"], 50);
  EXPECT_EQ(created["shieldCount"], 0);
  EXPECT_EQ(created["_id"], "alice");
  EXPECT_EQ(created["facebookId"], 1234567890123);
  Ok("POST", "/spin", R"({"multiplySpin":1})");
  // A second creation has to return the record as the spin left it. Energy that differs from the
  // starting 50 shows that the record was not reset.
  const Json again = NewPlayer();
  EXPECT_EQ(again["energyCount"], Ok("GET", "/player")["energyCount"]);
  EXPECT_LT(again["energyCount"].get<int>(), 50 + 10);
  EXPECT_NE(again["energyCount"], 50);
}

// The tutorial builds the house of land 3 on the device; the new record keeps it, so the
// import at the tutorial's end shows the city as the player left it.
TEST_F(GameApiTest, ANewPlayerStartsInTheFirstCityWithTheTutorialsHouse) {
  const Json created = NewPlayer();
  EXPECT_EQ(created["city"]["cityLevel"], 1);
  ASSERT_EQ(created["city"]["land"].size(), 1u);
  EXPECT_EQ(created["city"]["land"][0]["landId"], 3);
  EXPECT_EQ(created["city"]["land"][0]["buildingId"], 4);
  EXPECT_EQ(created["city"]["land"][0]["level"], 1);
  EXPECT_EQ(created["starCount"], 1);
}

TEST_F(GameApiTest, ReplyRecordsCarryTheWireNames) {
  NewPlayer();
  NewPlayer("bob");
  using Keys = std::vector<std::string>;
  // The JSON type keeps members in the order they were written, so comparing the lists checks the
  // order as well as the names.
  const Keys player = {"name",       "iconName",   "coinCount",   "energyCount",
                       "energyTime", "spinAction", "shieldCount", "starCount",
                       "city",       "_id",        "facebookId"};
  // The local alias Keys hides the fixture's function of the same name, so the function has to be
  // called with its class name.
  EXPECT_EQ(Keys(GameApiFixture::Keys(Ok("GET", "/player"))), player);
  EXPECT_EQ(GameApiFixture::Keys(Ok("GET", "/player")["city"]), (Keys{"cityLevel", "land"}));
  EXPECT_EQ(GameApiFixture::Keys(Ok("GET", "/player")["city"]["land"][0]),
            (Keys{"landId", "buildingId", "level", "completed"}));
  // Another player's record has the same shape as one's own.
  EXPECT_EQ(GameApiFixture::Keys(Ok("GET", "/friend/bob")), player);

  struct Case {
    const char* method;
    const char* route;
    const char* body;
    Keys keys;
  };
  // These are the names on the wire and have to match letter for letter, including spellings such
  // as recommand and takeTargetIndexs.
  const std::vector<Case> cases = {
      {"GET", "/system/info", "", {"clientSystemParameters"}},
      {"POST", "/spin", R"({"multiplySpin":1})", {"spinResult", "player"}},
      {"GET", "/attacklist", "", {"randomPlayer", "friends", "revengePlayers"}},
      {"GET", "/friends", "", {"friends"}},
      {"GET", "/player/leaderboards", "", {"ranking", "leaderboards"}},
      {"GET", "/friends/leaderboards", "", {"ranking", "leaderboards"}},
      {"GET", "/friends/recommand", "", {"friends"}},
      {"GET", "/mails", "", {"count", "limit", "offset", "mails"}},
      {"POST", "/mails/reads", R"({"ids":[]})", {"ids"}},
      {"POST",
       "/mails/takeouts",
       R"({"isTakeAll":true,"ids":[]})",
       {"takeoutIds", "exchangedItems", "changeItems"}},
      {"GET",
       "/daily/bonus",
       "",
       {"dayBonus", "targetBonus", "canSign", "lifeCycleSignCount", "targetCount",
        "takeTargetIndexs"}},
      {"POST", "/daily/sign", "", {"lifeCycleSignCount", "exchangedItems", "changeItems"}},
      {"GET", "/battle", "", {"records"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GameApiFixture::Keys(Ok(c.method, c.route, c.body)), c.keys) << c.route;
  }
  const Json spin = Ok("POST", "/spin", R"({"multiplySpin":1})");
  EXPECT_EQ(GameApiFixture::Keys(spin["spinResult"]), (Keys{"spinId", "CoinAmmount"}));
  const Json system = Ok("GET", "/system/info")["clientSystemParameters"];
  ASSERT_EQ(system.size(), 5u);
  EXPECT_EQ(GameApiFixture::Keys(system[0]), (Keys{"ID", "Parameter"}));
  EXPECT_EQ(system[3]["ID"], 4);
  // The expected value is read from the tables, so adding a city to the data doesn't break the
  // test.
  EXPECT_EQ(system[3]["Parameter"], game::GameTables(QM_TABLES_DIR).HighestCityLevel());

  const Json mails = Ok("GET", "/mails", "", "alice", {{"limit", "50"}, {"offset", "0"}})["mails"];
  // Stops the test here if there is no mail, because the checks below index the first one.
  ASSERT_FALSE(mails.empty());
  EXPECT_EQ(GameApiFixture::Keys(mails[0]),
            (Keys{"_id", "sender", "type", "title", "context", "metadatas", "createdAt",
                  "exchangedItems", "isTakeOut", "isRead"}));
  EXPECT_EQ(GameApiFixture::Keys(mails[0]["sender"]), (Keys{"name", "icon", "facebookId"}));
  const Json items = Ok("GET", "/player/items");
  ASSERT_TRUE(items.is_array());
  EXPECT_EQ(GameApiFixture::Keys(items[0]), (Keys{"id", "name", "icon", "amount"}));
  EXPECT_EQ(items[0]["id"], 1);
  EXPECT_EQ(items[1]["id"], 2);
  const Json achievements = Ok("GET", "/player/achievements");
  ASSERT_TRUE(achievements.is_array());
  EXPECT_EQ(GameApiFixture::Keys(achievements[0]),
            (Keys{"id", "titleImage", "name", "icon", "popupContent", "needItem", "exchangedItems",
                  "isCompleted", "isTakeOut"}));
  EXPECT_EQ(GameApiFixture::Keys(achievements[0]["needItem"]),
            (Keys{"id", "name", "icon", "amount", "currentAmount"}));
  // These routes answer with a bare array, not an object with a named member.
  for (const char* route :
       {"/search/friends", "/invite/friends", "/my_invite/friends", "/activities/current"}) {
    EXPECT_TRUE(Ok("GET", route, "", "alice", {{"name", "b"}}).is_array()) << route;
  }
}

TEST_F(GameApiTest, UnknownRoutesAndBadBodiesAreRefused) {
  NewPlayer();
  struct Case {
    const char* method;
    const char* route;
    const char* body;
    int status;
  };
  // A wrong method or a different letter case counts as an unknown route and gives 404, as does an
  // unknown player or activity. Broken JSON, wrong types and values out of range give 400.
  const std::vector<Case> cases = {
      {"GET", "/nothing", "", 404},
      {"GET", "/spin", "", 404},
      {"POST", "/Spin", R"({"multiplySpin":1})", 404},
      {"POST", "/spin", "", 400},
      {"POST", "/spin", "{", 400},
      {"POST", "/spin", R"({"multiplySpin":"x"})", 400},
      {"POST", "/spin", R"({"multiplySpin":0})", 400},
      {"POST", "/build", R"({"landId":9,"level":0,"buildingId":1})", 400},
      {"PUT", "/player", R"({"name":"A","iconName":"https://evil.example/x.png"})", 400},
      {"GET", "/friend/nobody", "", 404},
      {"POST", "/attack", R"({"victimUid":"nobody","interactLandId":0})", 404},
      {"POST", "/daily/bonus/take_target", R"({"takeTargetIndex":99})", 400},
      {"GET", "/activities/999/games", "", 404},
      {"POST", "/player/achievements/abc/exchange", "", 400},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Call(c.method, c.route, c.body).status, c.status) << c.method << " " << c.route;
  // The route exists, but this player was never created.
  EXPECT_EQ(Call("GET", "/player/items", "", "stranger").status, 404);
}

TEST_F(GameApiTest, NameAndPortraitChangeAndSocialLink) {
  NewPlayer();
  const Json changed = Ok("PUT", "/player", R"({"name":"Alice A","iconName":"pop_portrait_03"})");
  EXPECT_EQ(changed["name"], "Alice A");
  EXPECT_EQ(changed["iconName"], "pop_portrait_03");
  NewPlayer("bob");
  // The request for bob carries an empty social id, so there is nothing to link.
  EXPECT_EQ(Call("POST", "/player/link-fb", "", "bob").status,
            400);  // bob's account has no social id
  EXPECT_EQ(Ok("POST", "/player/link-fb")["facebookId"], 1234567890123);
}

// Names reach the server from the dialog, the tutorial and the social network's first name,
// so the server applies the dialog's rule itself and keeps the old name on a refusal.
TEST_F(GameApiTest, NamesWithRefusedWordsOrOutsideTheLengthAreRefused) {
  NewPlayer();
  // Sets a valid name first, so the refusals below have an old name to keep.
  Ok("PUT", "/player", R"({"name":"Alice","iconName":"pop_portrait_01"})");
  struct Case {
    const char* name;
    int status;
  };
  // Length is measured as a weight from 4 to 12. An ASCII letter counts 1, a Japanese letter 2 and
  // a character outside the BMP 4, so three of the last kind reach 12 and one more letter makes
  // 13.
  const std::vector<Case> cases = {
      {"MrAdMiNx", 400},                                    // a refused word in mixed case
      {"quillmere staff", 400},                             // a refused word with its space
      {"quillmere  staff", 400},                            // too long once the word is split
      {"", 400},                                            // empty
      {"Bob", 400},                                         // weight 3 < 4
      {"Abcdefghijkl", 200},                                // 12 ASCII letters
      {"Abcdefghijklm", 400},                               // 13
      {"\u3042\u3044\u3046\u3048\u304a\u304b", 200},        // six Japanese letters: 12
      {"\u3042\u3044\u3046\u3048\u304a\u304b\u304d", 400},  // seven: 14
      {"\U0001F600\U0001F600\U0001F600", 200},              // three outside the BMP: 12
      {"\U0001F600\U0001F600\U0001F600A", 400},             // 13
      {"\u00c4DMIN", 200},                                  // not the refused word
      {"Admin", 400},                                       // refused: the last accepted name stays
  };
  for (const auto& c : cases) {
    // The name is pasted into the JSON unescaped, which works because none of the cases contains a
    // quote or a backslash.
    const std::string body =
        std::string(R"({"name":")") + c.name + R"(","iconName":"pop_portrait_02"})";
    EXPECT_EQ(Call("PUT", "/player", body).status, c.status) << c.name;
  }
  EXPECT_EQ(Ok("GET", "/player")["name"], "\u00c4DMIN");
}

TEST_F(GameApiTest, PercentEncodedUidsAndSearchText) {
  NewPlayer();
  NewPlayer("b o+b");
  Ok("PUT", "/player", R"({"name":"Rock & Roll","iconName":"pop_portrait_02"})", "b o+b");
  // In the path, %20 has to become a space and %2B a plus sign to give the uid of the second
  // player.
  EXPECT_EQ(Ok("GET", "/friend/b%20o%2Bb")["_id"], "b o+b");
  // The search finds text inside a name and ignores case: "k & r" matches the middle of "Rock &
  // Roll".
  const Json hits = Ok("GET", "/search/friends", "", "alice", {{"name", "k & r"}});
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0]["_id"], "b o+b");
  // A percent sign is searched for as plain text. Treated as a wildcard, it would have returned
  // players here.
  EXPECT_TRUE(Ok("GET", "/search/friends", "", "alice", {{"name", "%"}}).empty());
}

}  // namespace
}  // namespace devserver::test
