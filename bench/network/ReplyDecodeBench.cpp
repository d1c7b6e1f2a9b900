// Budget: a 1,000-row leaderboard reply and a 50-mail mailbox each decode in under 2 ms,
// through the same reply handling the endpoint callbacks get.
#include <benchmark/benchmark.h>

#include <string>

#include "src/network/NetworkModule.h"

namespace {

std::string PlayerJson(int i) {
  const std::string n = std::to_string(i);
  return R"({"name":"Player )" + n +
         R"(","iconName":"pop_3","coinCount":123456789,"energyCount":50,)"
         R"("energyTime":1767225600000,"spinAction":"","shieldCount":2,"starCount":37,)"
         R"("city":{"cityLevel":3,"land":[{"landId":0,"buildingId":11,"level":4,"completed":true},)"
         R"({"landId":1,"buildingId":12,"level":2,"completed":false}]},"_id":"uid-)" +
         n + R"(","facebookId":1234567890123})";
}

std::string LeaderboardReply(int rows) {
  std::string text =
      R"({"itemTransferPoint":[{"item":{"id":1,"name":"coin","icon":"i_coin","amount":0},)"
      R"("multiple":0.5}],"bgImage":"lb_bg","popupbgImage":"lb_pop","titleImage":"lb_title",)"
      R"("leaderboards":[)";
  for (int i = 0; i < rows; ++i) {
    if (i)
      text += ',';
    text += R"({"player":)" + PlayerJson(i) + R"(,"point":)" + std::to_string(100000 - i) +
            R"(,"ranking":)" + std::to_string(i + 1) + "}";
  }
  return text + "]}";
}

std::string MailboxReply(int mails) {
  std::string text = R"({"count":50,"limit":50,"offset":0,"mails":[)";
  for (int i = 0; i < mails; ++i) {
    if (i)
      text += ',';
    text += R"({"_id":"mail-)" + std::to_string(i) +
            R"(","sender":{"name":"^system_sender","icon":"pop_1","facebookId":12345},)"
            R"("type":"reward","title":"^mail_title_reward","context":"^mail_context_reward",)"
            R"("metadatas":["Player 7","1500","\u65e5\u672c"],"createdAt":1767225600000,)"
            R"("exchangedItems":[{"id":1,"name":"coin","icon":"i_coin","amount":1500},)"
            R"({"id":2,"name":"energy","icon":"i_energy","amount":10}],)"
            R"("isTakeOut":false,"isRead":false})";
  }
  return text + "]}";
}

template <class Reply>
void Decode(benchmark::State& state, const std::string& body) {
  const std::optional<std::string> text = body;
  for (auto _ : state) {
    auto [record, message] =
        game::NetworkModule::ReadReply<Reply>(game::TransportResult::Success, text);
    if (!record || message != game::NetworkErrorMessage::Success)
      state.SkipWithError("failed");
    benchmark::DoNotOptimize(record);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}

void BM_Leaderboard1000Rows(benchmark::State& state) {
  Decode<game::LeaderboardSchema>(state, LeaderboardReply(1000));
}
BENCHMARK(BM_Leaderboard1000Rows)->Unit(benchmark::kMillisecond);

void BM_Mailbox50Mails(benchmark::State& state) {
  Decode<game::MailsSchema>(state, MailboxReply(50));
}
BENCHMARK(BM_Mailbox50Mails)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
