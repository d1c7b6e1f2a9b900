#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "tests/app/GameRunFixture.h"

// Whole runs of the game buying a coin pack from the shop tab against a devserver of its own:
// the store's sheet, the acknowledgement, the coins credited once; and a run killed between
// the store's completion and the acknowledgement, whose purchase the next start credits.
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr const char* kCoinPack = "vellum.cask.app.coin.1";

// The token inside a store receipt: three nested JSON texts.
std::string TokenOf(const std::string& receipt) {
  const Json outer = Json::parse(receipt);
  const Json payload = Json::parse(outer.at("Payload").get<std::string>());
  return Json::parse(payload.at("json").get<std::string>()).at("purchaseToken");
}

std::string BuyCoinPack(const fs::path& sheetShot) {
  return "wait-scene Game\n"
         "tap TabBar/Shop\n"
         "frames 30\n"  // the packs are bound a frame after the page slides in
         "tap CoinRow/Viewport/Content/IAPProduct\n"
         "wait-object PurchaseSheet/Sheet/BuyButton\n"
         "frames 10\n"
         "screenshot " +
         sheetShot.string() +
         "\n"
         "tap PurchaseSheet/Sheet/BuyButton\n";
}

class PurchaseDevServerTest : public app::testing::GameRunFixture {
 protected:
  PurchaseDevServerTest() : GameRunFixture("qm-buy", PlayerAnswersTheStoreSheet()) {}

  void TearDown() override {
    if (m_background > 0) {
      ::kill(m_background, SIGKILL);
      ::waitpid(m_background, nullptr, 0);
    }
    GameRunFixture::TearDown();
  }

  // A start that goes on by itself until the test stops it.
  void Launch(const std::string& script, const Json& settings = Json::object()) {
    const std::string command = Command(script, "en_US.UTF-8", settings);
    m_background = ::fork();
    if (m_background == 0) {
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  void StopLaunched(int signal) {
    ::kill(m_background, signal);
    ::waitpid(m_background, nullptr, 0);
    m_background = -1;
    m_log = ReadText(LastLogFile());
  }
  static bool WaitFor(const std::function<bool()>& done, int seconds = kTimeLimitSeconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
      if (done())
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
  }

  Json Player() const { return Admin("player", {{"uid", uid}}); }
  int64_t Coins() const { return Player().value("coinCount", int64_t{-1}); }
  // The purchases the game keeps for the store until they are consumed.
  Json Kept() const {
    const std::string text = ReadText(work / "data" / "store-purchases.json");
    const Json kept = Json::parse(text, nullptr, false);
    return kept.is_object() ? kept.value("purchases", Json::array()) : Json::array();
  }
  std::string StoreState(const std::string& orderId) const {
    auto reply = server.Admin().Get("/admin/store/purchases/" + orderId);
    return Json::parse(reply.body, nullptr, false).value("state", "");
  }
  int Acknowledgements(int status) {
    auto reply = server.Admin().Get("/admin/requests");
    int count = 0;
    const Json journal = Json::parse(reply.body);
    for (const auto& entry : journal["requests"]) {
      if (entry["path"] == "/api/v1/iap/acknowledge" && entry["status"] == status)
        ++count;
    }
    return count;
  }

 private:
  pid_t m_background = -1;
};

TEST_F(PurchaseDevServerTest, ACoinPackIsBoughtThroughTheSheetAndCreditedOnceInEitherLanguage) {
  SignInAGuestWithAPlayer();
  const int64_t start = Coins();
  const fs::path screenshots = QM_SCREENSHOT_DIR;

  int64_t perPack = 0;
  for (const char* language : {"en_US.UTF-8", "ja_JP.UTF-8"}) {
    const std::string tag = language[0] == 'e' ? "en" : "jp";
    const int64_t before = Coins();
    const int status = Play(BuyCoinPack(screenshots / ("purchase_sheet_" + tag + ".png")) +
                                "wait-object AlertPopup/Box/ConfirmButton\n"
                                "frames 30\n"
                                "screenshot " +
                                (screenshots / ("purchase_done_" + tag + ".png")).string() +
                                "\n"
                                "tap AlertPopup/Box/ConfirmButton\n"
                                "wait-delivered\n",
                            language);
    ASSERT_EQ(status, 0) << m_log;
    const int64_t gained = Coins() - before;
    EXPECT_GT(gained, 0) << tag;
    if (perPack == 0)
      perPack = gained;
    EXPECT_EQ(gained, perPack) << tag << ": one pack's coins, once";
    EXPECT_TRUE(Kept().empty()) << "consumed once acknowledged: " << Kept().dump();
    EXPECT_TRUE(fs::exists(screenshots / ("purchase_sheet_" + tag + ".png")));
  }
  EXPECT_EQ(Coins(), start + 2 * perPack);
  EXPECT_EQ(Acknowledgements(200), 2);
}

TEST_F(PurchaseDevServerTest,
       AGameStoppedBeforeTheAcknowledgementCreditsThePurchaseAtTheNextStart) {
  SignInAGuestWithAPlayer();
  const int64_t start = Coins();
  // The acknowledgement never gets through in the first run.
  server.AddFault({{"route", "/api/v1/iap/acknowledge"}, {"status", 503}, {"delayMs", 60000}});
  Launch(BuyCoinPack(work / "sheet.png") + "wait-object NeverThere\n");
  ASSERT_TRUE(WaitFor([&] { return Kept().size() == 1 && Kept()[0].value("paid", false); }))
      << ReadText(work / "run-2.log");
  const Json purchase = Kept()[0];
  const std::string orderId = purchase.at("orderId");
  // The request is out, its answer held back by the fault: the game dies waiting for it.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  StopLaunched(SIGKILL);
  EXPECT_EQ(Coins(), start);
  EXPECT_EQ(StoreState(orderId), "purchased") << "not consumed without the server";
  server.Admin().Send("DELETE", "/admin/faults");

  // The next start hands the kept purchase to the server by itself, without a tap.
  Launch("wait-scene Game\nwait-object NeverThere\n");
  ASSERT_TRUE(WaitFor([&] { return Kept().empty() && Coins() > start; }))
      << "coins " << Coins() << ", kept " << Kept().dump();
  ASSERT_TRUE(WaitFor([&] { return StoreState(orderId) == "consumed"; }));
  StopLaunched(SIGTERM);
  const int64_t credited = Coins();
  EXPECT_GT(credited, start);
  EXPECT_EQ(Acknowledgements(200), 1);

  // Exactly once: the same receipt again is refused and credits nothing, and a third start
  // has nothing left to send.
  auto replay = server.Client().Send(
      "POST", "/api/v1/iap/acknowledge",
      Json{{"productId", kCoinPack}, {"token", TokenOf(purchase.at("receipt"))}}.dump(),
      {"id-token: " + idToken, "Content-Type: application/json"});
  EXPECT_EQ(replay.status, 409) << replay.body;
  ASSERT_EQ(Play("wait-scene Game\nframes 120\nwait-delivered\n"), 0) << m_log;
  EXPECT_EQ(Coins(), credited);
  EXPECT_EQ(Acknowledgements(200), 1);
}

}  // namespace
