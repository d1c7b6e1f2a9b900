/*
 * Checks the JSON form of the network records in both directions. For reading, each table row
 * pairs a reply text with whether it must parse and, optionally, a check on the result; `Expect`
 * hides the record type so that rows for different schemas fit in one list, which a single
 * parameterised test runs. For writing, request records are compared with their exact text.
 * Together the rows fix how null, letter case, number width and unknown members are treated.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/Reader.h"
#include "platform/json/Writer.h"
#include "src/network/schemas/AcitvityTakeSpinResultRequest.h"
#include "src/network/schemas/ActivitySchema.h"
#include "src/network/schemas/ActivitySpinRequest.h"
#include "src/network/schemas/ChangePlayerInfo.h"
#include "src/network/schemas/DailyLoginSchema.h"
#include "src/network/schemas/DeleteReadMailsSchema.h"
#include "src/network/schemas/LeaderboardSchema.h"
#include "src/network/schemas/MailsSchema.h"
#include "src/network/schemas/PlayerSchema.h"
#include "src/network/schemas/ReadMailSchema.h"
#include "src/network/schemas/ScratchLotteryInfoSchema.h"
#include "src/network/schemas/SetAttackSchema.h"
#include "src/network/schemas/SetSpinSchema.h"
#include "src/network/schemas/ShopSchema.h"
#include "src/network/schemas/SlotSchema.h"
#include "src/network/schemas/SystemInfoSchema.h"
#include "src/network/schemas/TakeRewardIndexSchema.h"

namespace game {
namespace {

// One reply text, the record it must read as (or fail), checked by a predicate.
struct ReadCase {
  std::string name;
  // Parses the text as the row's own record type, runs that row's check and returns whether the
  // parse succeeded.
  std::function<bool(std::string_view, std::string&)> read;
  std::string text;
  bool ok;
};

// Builds a row for record type `T`. The type survives only inside the lambda, which lets one
// vector hold rows for players, mails, shops and the rest. The check is captured by copy because
// the lambda outlives this call.
template <class T>
ReadCase Expect(std::string name, std::string text, bool ok,
                std::function<void(const std::optional<T>&)> check = {}) {
  return {std::move(name),
          [check](std::string_view body, std::string& why) {
            // The optional separates a body of "null", which reads successfully and yields no
            // record, from a text that fails to read.
            std::optional<T> record;
            const bool read = json::Reader::Read(body, record);
            // A row may come without a check, and calling an empty `std::function` throws, so it
            // is tested first. Expectations inside the check report their failures to the running
            // test directly; they don't alter the returned value.
            if (read && check)
              check(record);
            why = read ? "read" : "failed";
            return read;
          },
          std::move(text), ok};
}

class SchemaReadTable : public testing::TestWithParam<ReadCase> {};

// A row with `ok` false passes only if the whole read is refused, so one bad member deep inside
// must reject the complete text. The text is printed on a mismatch.
TEST_P(SchemaReadTable, ReadsAsTheServerMeantOrFailsWhole) {
  std::string why;
  EXPECT_EQ(GetParam().read(GetParam().text, why), GetParam().ok) << GetParam().text;
}

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<ReadCase>& Cases() {
  static const std::vector<ReadCase> cases = {
      Expect<PlayerSchema>("NullBodyIsNoRecord", "null", true,
                           [](const auto& r) { EXPECT_FALSE(r); }),
      Expect<PlayerSchema>("EmptyObjectIsDefaults", "{}", true,
                           [](const auto& r) {
                             // Stops this check before the lines below dereference an empty
                             // optional. It returns from the lambda only.
                             ASSERT_TRUE(r);
                             EXPECT_EQ(r->coinCount, 0);
                             EXPECT_FALSE(r->city);
                           }),
      Expect<PlayerSchema>("CaseFolding", R"({"ICONNAME":"pop_2","ShieldCount":3})", true,
                           [](const auto& r) {
                             // Member names match whatever their case: "ICONNAME" fills `iconName`
                             // and "ShieldCount" fills `shieldCount`.
                             EXPECT_EQ(r->iconName, "pop_2");
                             EXPECT_EQ(r->shieldCount, 3);
                           }),
      Expect<PlayerSchema>("NullMembersOfTextArrayRecordAreAbsent",
                           R"({"name":null,"city":{"land":null},"_id":null})", true,
                           [](const auto& r) {
                             // Null for a text or a list counts as absent and leaves the empty
                             // default, while the city object around the null list still exists.
                             // Numbers and booleans are stricter: the rows that follow fail on a
                             // null there, even one nested inside a land.
                             EXPECT_EQ(r->name, "");
                             ASSERT_TRUE(r->city);
                             EXPECT_TRUE(r->city->land.empty());
                           }),
      Expect<PlayerSchema>("NullNumberFails", R"({"coinCount":null})", false),
      Expect<PlayerSchema>("NullBoolDeepFails", R"({"city":{"land":[{"completed":null}]}})", false),
      Expect<PlayerSchema>("WrongKindInsideFails", R"({"city":{"cityLevel":"three"}})", false),
      Expect<PlayerSchema>("ObjectForTextFails", R"({"name":{}})", false),
      Expect<PlayerSchema>("DecimalTextForNumber", R"({"coinCount":"123456789012"})", true,
                           [](const auto& r) { EXPECT_EQ(r->coinCount, 123456789012); }),
      Expect<PlayerSchema>("SixtyFourBitFacebookId", R"({"facebookId":1234567890123456})", true,
                           [](const auto& r) { EXPECT_EQ(r->facebookId, 1234567890123456); }),
      Expect<PlayerSchema>("ThirtyTwoBitOverflowFails", R"({"energyCount":2147483648})", false),
      Expect<PlayerSchema>("UnknownMembersIgnored", R"({"future":{"x":[1,2]},"name":"a"})", true),
      Expect<MailsSchema>("MailSenderIdFitsThirtyTwoBits",
                          R"({"mails":[{"sender":{"facebookId":2147483647},"type":1}]})", true,
                          [](const auto& r) {
                            // 2147483647 is the largest signed 32-bit value and still fits. The
                            // next row sends one more and loses the entire mailbox, including the
                            // first mail, which has nothing wrong with it.
                            EXPECT_EQ(r->mails.at(0).sender->facebookId, 2147483647);
                            EXPECT_EQ(r->mails.at(0).type, MailType::reward);
                          }),
      Expect<MailsSchema>("MailSenderIdAbove32BitsFailsTheMailbox",
                          R"({"mails":[{"_id":"a"},{"sender":{"facebookId":2147483648}}]})", false),
      Expect<MailsSchema>(
          "MailTypeByName", R"({"mails":[{"type":"notification"}]})", true,
          [](const auto& r) { EXPECT_EQ(r->mails.at(0).type, MailType::notification); }),
      Expect<std::vector<ActivitySchema>>(
          "GameKindByNameOrNumber",
          R"([{"games":[{"play":"wheel"},{"play":1},{"play":3},{"play":"ScratchLottery"}]}])", true,
          [](const auto& r) {
            // A kind may come as a number or as a name, and names ignore case, so "ScratchLottery"
            // matches `scratchLottery`. The number 3 is passed on as it stands, but an unknown
            // name such as "dice" fails the read, as the next row shows.
            const auto& games = r->at(0).games;
            EXPECT_EQ(games[0].play, ActivityGameType::wheel);
            EXPECT_EQ(games[1].play, ActivityGameType::wheel);
            EXPECT_EQ(static_cast<int32_t>(games[2].play), 3);
            EXPECT_EQ(games[3].play, ActivityGameType::scratchLottery);
          }),
      Expect<std::vector<ActivitySchema>>("GameKindUnknownNameFails",
                                          R"([{"games":[{"play":"dice"}]}])", false),
      Expect<std::vector<ActivitySchema>>(
          "TimesAreSixtyFourBit", R"([{"startAt":1767225600000,"endAt":1767312000000}])", true,
          [](const auto& r) { EXPECT_EQ(r->at(0).endAt, 1767312000000); }),
      Expect<SlotSchema>("MisspelledWireNamesAreKept",
                         R"({"spinResult":{"spinId":12,"CoinAmmount":500}})", true,
                         [](const auto& r) {
                           EXPECT_EQ(r->spinResult->spinId, 12) << "passes through unchecked";
                           EXPECT_EQ(r->spinResult->CoinAmmount, 500);
                         }),
      Expect<DailyLoginSchema>("TakeTargetIndexs", R"({"takeTargetIndexs":[0,2]})", true,
                               [](const auto& r) {
                                 EXPECT_EQ(r->takeTargetIndexs, (std::vector<int32_t>{0, 2}));
                               }),
      Expect<SystemInfoSchema>("UpperCaseSystemParameterNames",
                               R"({"clientSystemParameters":[{"ID":4,"Parameter":5}]})", true,
                               [](const auto& r) {
                                 EXPECT_EQ(r->clientSystemParameters.at(0).ID, 4);
                                 EXPECT_EQ(r->clientSystemParameters.at(0).Parameter, 5);
                               }),
      Expect<LeaderboardSchema>("FloatPointFactor",
                                R"({"popupbgImage":"bg","itemTransferPoint":[{"multiple":1.5}]})",
                                true,
                                [](const auto& r) {
                                  EXPECT_EQ(r->popupbgImage, "bg");
                                  EXPECT_FLOAT_EQ(r->itemTransferPoint.at(0).multiple, 1.5f);
                                }),
      Expect<ScratchLotteryInfoSchema>(
          "WinScratchs", R"({"winScratchs":[{"displayAmount":3}]})", true,
          [](const auto& r) { EXPECT_EQ(r->winScratchs.at(0).displayAmount, 3); }),
      Expect<std::vector<ItemSchema>>("TopLevelListWithNullElementFails", "[null]", false),
  };
  return cases;
}

// The row name becomes part of the test name, so it has to be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Records, SchemaReadTable, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<ReadCase>& info) {
                           return info.param.name;
                         });

// The comparison is on exact text, so the order of members and the absence of spaces both count.
// Reordering a record's members would change the body that is sent and fail here.
TEST(SchemaWriteTest, RequestBodiesInDeclaredOrder) {
  ChangePlayerInfo rename;  // absent name goes out as ""
  rename.iconName = "fb";
  // The braces fill members by position: "u7" goes to `victimUid` and 3 to `interactLandId`.
  SetAttackSchema attack{"u7", 3};
  ShopSchema shop{"coins_1", "tok"};
  ReadMailSchema read;
  read.ids = {"m1", "m2"};
  DeleteReadMailsSchema remove{"reward"};
  EXPECT_EQ(json::Writer::Write(rename), R"({"name":"","iconName":"fb"})");
  // A default record is written with its default in place, not left out: one spin here, and false
  // and an empty id in the last two lines.
  EXPECT_EQ(json::Writer::Write(SetSpinSchema{}), R"({"multiplySpin":1})");
  EXPECT_EQ(json::Writer::Write(attack), R"({"victimUid":"u7","interactLandId":3})");
  EXPECT_EQ(json::Writer::Write(shop), R"({"productId":"coins_1","token":"tok"})");
  EXPECT_EQ(json::Writer::Write(read), R"({"ids":["m1","m2"]})");
  EXPECT_EQ(json::Writer::Write(remove), R"({"type":"reward"})");
  EXPECT_EQ(json::Writer::Write(TakeRewardIndexSchema{2}), R"({"takeTargetIndex":2})");
  EXPECT_EQ(json::Writer::Write(ActivitySpinRequest{}), R"({"takeSpinResult":false})");
  EXPECT_EQ(json::Writer::Write(AcitvityTakeSpinResultRequest{}), R"({"spinId":""})");
}

}  // namespace
}  // namespace game
