/*
 * Checks how the model keeps item amounts and system parameters, and which amounts it passes on to
 * the host. Items exist only after a first read; later updates change known ids, and the host's
 * recorded calls show which balances were pushed and in what order. Reads and updates differ on
 * purpose: a read stores amounts silently, an update also pushes them.
 */
#include "src/framework/GameUtility.h"
#include "tests/network/gamedata/GameDataFixture.h"

namespace game::testing_gamedata {
namespace {

class ItemDataTest : public GameDataFixture {
 protected:
  // Answers the newest request, so a test can call it repeatedly. It relies on RequestItems
  // sending exactly one request at once.
  void LoadItems(const std::string& body) {
    model->RequestItems(false);
    Answer(SentCount() - 1, 200, body);
  }
};

TEST_F(ItemDataTest, UpdatesOnlyKnownItemsAndPushesBalancesBelowIdHundredFirst) {
  LoadItems(R"([{"id":1,"amount":10},{"id":2,"amount":3},{"id":3,"amount":1},)"
            R"({"id":150,"amount":1}])");
  // The hook runs inside UpdateItemAmount and still sees the old 10 while 500 is being pushed. It
  // is removed afterwards because that expectation holds only for the first update.
  host->onBalance = [this](const std::string&) {
    EXPECT_EQ(model->GetItem(ItemType::Coin)->amount, 10) << "balance pushed before the store";
  };
  model->UpdateItemAmount(1, 500);
  host->onBalance = nullptr;
  model->UpdateItemAmount(2, 7);
  model->UpdateItemAmount(3, 2);
  // Id 150 is known, so its amount is stored, but it is not a balance and the host hears nothing.
  model->UpdateItemAmount(150, 9);
  model->UpdateItemAmount(4, 99);  // not in the table
  EXPECT_EQ(host->calls, (std::vector<std::string>{"SetCoins 500", "SetEnergy 7", "SetShields 2"}));
  EXPECT_EQ(model->GetItem(1)->amount, 500);
  EXPECT_EQ(model->GetItem(ItemType::Spin)->amount, 7);
  EXPECT_EQ(model->GetItem(3)->amount, 2);
  EXPECT_EQ(model->GetItem(150)->amount, 9);
  EXPECT_FALSE(model->CheckItemExist(4));
}

// Without a first read there is no table, so the update is neither stored nor pushed.
TEST_F(ItemDataTest, NothingChangesBeforeTheFirstRead) {
  model->UpdateItemAmount(1, 500);
  EXPECT_TRUE(host->calls.empty());
  EXPECT_FALSE(model->ItemDatas().has_value());
  EXPECT_EQ(model->GetItem(1), nullptr);
}

// 5,000,000,000 does not fit in 32 bits and -1 is below zero. The model keeps such amounts as
// given and makes no host call.
TEST_F(ItemDataTest, EnergyOrShieldsBeyondTheirRangeAreStoredButNotPushed) {
  LoadItems(R"([{"id":2,"amount":3},{"id":3,"amount":1}])");
  model->UpdateItemAmount(2, 5'000'000'000);
  model->UpdateItemAmount(3, 5'000'000'000);
  model->UpdateItemAmount(3, -1);
  EXPECT_TRUE(host->calls.empty());
  EXPECT_EQ(model->GetItem(2)->amount, 5'000'000'000);
  EXPECT_EQ(model->GetItem(3)->amount, -1);
}

TEST_F(ItemDataTest, ChangeListsApplyInOrderAndAReadKeepsIdsItLacks) {
  LoadItems(R"([{"id":1,"amount":10},{"id":3,"amount":1}])");
  auto kept = model->GetItem(3);
  // Id 1 appears twice and both entries are pushed, 20 and then 30. Id 9 is unknown and is skipped
  // without stopping the list.
  model->UpdateItemAmount(std::vector<ChangeItemSchema>{{1, 20}, {1, 30}, {9, 1}});
  // The cast picks the pointer overload; a null list counts as no changes.
  model->UpdateItemAmount(static_cast<const std::vector<ChangeItemSchema>*>(nullptr));
  EXPECT_EQ(host->calls, (std::vector<std::string>{"SetCoins 20", "SetCoins 30"}));
  LoadItems(R"([{"id":1,"amount":40}])");
  EXPECT_EQ(model->GetItem(1)->amount, 40);
  EXPECT_EQ(model->GetItem(3), kept) << "an id the answer lacks keeps its object";
  EXPECT_TRUE(host->calls.size() == 2u) << "a read never touches the balances";
  // Saving adds only missing ids: item 3 keeps its amount of 1 instead of taking 99, while item 5
  // is new and enters with 2.
  model->SaveNewItem({3, "x", "y", 99});
  model->SaveNewItem({5, "five", "icon5", 2});
  EXPECT_EQ(model->GetItem(3)->amount, 1);
  EXPECT_EQ(model->GetItem(5)->amount, 2);
}

// Answers are merged by id: the second one sends only id 4, so id 1 keeps its value. A failed read
// leaves both the model and the shared GameUtility copy as they were.
TEST_F(ItemDataTest, SystemParametersOverwriteOnlyTheIdsSent) {
  model->RequestSystemInfo(false);
  Answer(0, 200, R"({"clientSystemParameters":[{"ID":4,"Parameter":4},{"ID":1,"Parameter":1}]})");
  model->RequestSystemInfo(false);
  Answer(1, 200, R"({"clientSystemParameters":[{"ID":4,"Parameter":6}]})");
  EXPECT_EQ(*model->ClientSystemParameters(), (std::map<int32_t, int32_t>{{1, 1}, {4, 6}}));
  EXPECT_EQ(GameUtility::FetchSystemParam(Enums::SystemParam::HighestCityLevel), 6);
  model->RequestSystemInfo(false);
  Fail(2);
  EXPECT_EQ(GameUtility::FetchSystemParam(Enums::SystemParam::HighestCityLevel), 6);
}

}  // namespace
}  // namespace game::testing_gamedata
