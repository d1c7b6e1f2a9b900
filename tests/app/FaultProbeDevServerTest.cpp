#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/GameRunFixture.h"

// Normal play against a devserver whose reply to one game action fails once: an error status,
// a connection cut after the server applied the action, a reply slower than the client's
// time-out, a body cut in half. The player answers the error box and does the action again;
// the game must neither crash nor apply the action twice, and must end holding and showing
// the server's balances.
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// How the one reply fails, and whether the server had applied the request when it did.
struct Fault {
  const char* name;
  Json rule;
  bool applied;
};

const Fault kServerError{"ServerError", {{"status", 500}}, false};
const Fault kDropped{"Dropped", {{"drop", true}}, true};
// Past the client's 15 s: the server applies the request when the client has given up.
const Fault kTooSlow{"TooSlow", {{"delayMs", 20000}}, true};
const Fault kTruncated{"Truncated", {{"body", "truncated"}}, true};

constexpr const char* kOnTheMap =
    "wait-scene Game\n"
    "wait-object 0_MyCity/Lands\n"
    "frames 30\n"
    "wait-balances\n";

constexpr const char* kAnswerTheBox =
    "tap AlertPopup/Box/ConfirmButton\n"
    "wait-gone AlertPopup/Box\n"
    "frames 60\n";

constexpr int64_t kStartCoins = 2000000;
constexpr int64_t kFirstHousePrice = 20000;
constexpr int64_t kSecondLevelPrice = 40000;

class FaultProbeDevServerTest;

// A game action of normal play: what the server is made to hold first, the taps that do it
// (played once into the fault and once more after the error box), the route that fails and
// what the server must hold afterwards.
struct Action {
  const char* name;
  const char* method;
  const char* route;
  std::function<void(FaultProbeDevServerTest&)> prepare;
  const char* reach;  // from the map to where the action is one tap away
  const char* act;
  const char* again;  // the second try, when it differs from the first
  std::function<void(FaultProbeDevServerTest&, const Fault&)> check;
};

struct Case {
  Action action;
  Fault fault;
};

class FaultProbeDevServerTest : public app::testing::GameRunFixture,
                                public ::testing::WithParamInterface<Case> {
 public:
  FaultProbeDevServerTest() : GameRunFixture("qm-fault-probe", PlayerAnswersTheStoreSheet()) {
    timeLimitSeconds = 240;
  }
  // For the actions' own set-up and checks.
  using GameRunFixture::Admin;
  using GameRunFixture::DataDir;
  using GameRunFixture::ReadText;
  using GameRunFixture::uid;

  Json Player() const { return Admin("player", {{"uid", uid}}); }

  // Every request of the journal to `method` `path`, whatever its answer.
  int Sent(const std::string& method, const std::string& path) const {
    const Json journal = Json::parse(server.Admin().Get("/admin/requests").body);
    int count = 0;
    for (const auto& entry : journal["requests"]) {
      if (entry["method"] == method && entry["path"] == path)
        ++count;
    }
    return count;
  }
  int AnsweredWith(const std::string& path, int status) const {
    const Json journal = Json::parse(server.Admin().Get("/admin/requests").body);
    int count = 0;
    for (const auto& entry : journal["requests"]) {
      if (entry["path"] == path && entry["status"] == status)
        ++count;
    }
    return count;
  }
};

// --- The actions ------------------------------------------------------------------------------

void LineUpCoinSpins(FaultProbeDevServerTest& test) {
  test.Admin("force-spins",
             {{"uid", test.uid}, {"results", {"Coin", "Coin", "Coin"}}, {"replace", true}});
}

void CheckSpin(FaultProbeDevServerTest& test, const Fault&) {
  // The failed spin and the player's own second one: nothing sent again by itself.
  EXPECT_EQ(test.Sent("POST", "/api/v1/spin"), 2);
}

void ClearFirstCity(FaultProbeDevServerTest& test) {
  test.Admin(
      "set-player",
      {{"uid", test.uid}, {"coins", kStartCoins}, {"cityLevel", 1}, {"lands", Json::array()}});
}

// A step the server applied before its answer was lost shows as built once the box is
// answered, so the second tap builds the next level; each paid once.
void CheckBuild(FaultProbeDevServerTest& test, const Fault& fault) {
  const Json player = test.Player();
  const int64_t paid = kFirstHousePrice + (fault.applied ? kSecondLevelPrice : 0);
  EXPECT_EQ(player.value("coinCount", int64_t{-1}), kStartCoins - paid);
  const Json& lands = player["city"]["land"];
  ASSERT_TRUE(lands.is_array() && !lands.empty()) << player.dump();
  EXPECT_EQ(lands[0].value("level", -1), fault.applied ? 2 : 1);
}

void CheckPurchase(FaultProbeDevServerTest& test, const Fault&) {
  EXPECT_EQ(test.AnsweredWith("/api/v1/iap/acknowledge", 200), 1) << "credited once";
  const Json kept =
      Json::parse(test.ReadText(test.DataDir() / "store-purchases.json"), nullptr, false);
  if (kept.is_object()) {
    EXPECT_TRUE(kept.value("purchases", Json::array()).empty())
        << "consumed once credited: " << kept.dump();
  }
}

const Action kSpin{"Spin",
                   "POST",
                   "/api/v1/spin",
                   LineUpCoinSpins,
                   "tap TabBar/Slot\n"
                   "frames 30\n",
                   "tap SlotPage/SpinButton\n"
                   "frames 180\n",
                   "",
                   CheckSpin};

const Action kBuild{"Build",
                    "POST",
                    "/api/v1/build",
                    ClearFirstCity,
                    "",
                    "tap 0_MyCity/Lands/Land0/Ground\n"
                    "tap 0_MyCity/Lands/Land0/Functions/LevelUp\n"
                    "frames 120\n",
                    "",
                    CheckBuild};

const Action kPurchase{"Purchase", "POST", "/api/v1/iap/acknowledge", nullptr,
                       "tap TabBar/Shop\n"
                       "frames 30\n",
                       "tap CoinRow/Viewport/Content/IAPProduct\n"
                       "wait-object PurchaseSheet/Sheet/BuyButton\n"
                       "frames 10\n"
                       "tap PurchaseSheet/Sheet/BuyButton\n",
                       // The store still holds the first purchase, so it sells no second:
                       // it says so, and the kept one is acknowledged again.
                       "tap CoinRow/Viewport/Content/IAPProduct\n"
                       "wait-object AlertPopup/Box/ConfirmButton\n"
                       "frames 30\n"
                       "tap AlertPopup/Box/ConfirmButton\n",
                       CheckPurchase};

TEST_P(FaultProbeDevServerTest, TheActionFailsOnceAndIsDoneAgainWithoutDoublingIt) {
  const Case& c = GetParam();
  SignInAGuestWithAPlayer(1800);
  if (c.action.prepare)
    c.action.prepare(*this);
  Json rule = c.fault.rule;
  rule.update(
      Json{{"route", c.action.route}, {"method", c.action.method}, {"uid", uid}, {"count", 1}});
  server.AddFault(rule);

  // After a slow reply the player waits before answering the box, so the server has got
  // round to the request by then.
  const std::string settle = c.fault.rule.contains("delayMs") ? "frames 600\n" : "frames 30\n";
  const std::string script = std::string(kOnTheMap) + c.action.reach + c.action.act +
                             "wait-object AlertPopup/Box/ConfirmButton\n" + settle + kAnswerTheBox +
                             (*c.action.again ? c.action.again : c.action.act) +
                             // no second error box
                             "frames 60\n"
                             "wait-gone AlertPopup/Box\n"
                             "wait-balances\n"
                             "wait-delivered\n";
  ASSERT_EQ(Play(script), 0) << m_log;
  EXPECT_EQ(m_log.find("AddressSanitizer"), std::string::npos) << m_log;
  EXPECT_EQ(m_log.find("runtime error:"), std::string::npos) << m_log;
  c.action.check(*this, c.fault);
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const Action& action : {kSpin, kBuild, kPurchase}) {
    for (const Fault& fault : {kServerError, kDropped, kTooSlow, kTruncated})
      cases.push_back({action, fault});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(NormalPlay, FaultProbeDevServerTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.action.name) + "_" + info.param.fault.name;
                         });

}  // namespace
