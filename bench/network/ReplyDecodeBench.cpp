// Budget: a 1,000-row leaderboard reply decodes in at most 1.2 ms and a 50-mail mailbox in
// under 2 ms, measured from the completed exchange to the endpoint callback.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/net/FakeTransport.h"
#include "src/framework/GameTime.h"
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

// A module on a fake transport, so a reply goes the whole way the game's replies go: the
// completed exchange, the clock header, the body handed on, the reader, the callback.
class ReplyPath {
 public:
  ReplyPath() {
    game::NetworkModule::Options options;
    options.transport = m_transport;
    options.time = &m_time;
    options.servers = {{"", "https://bench.test", ""},
                       {"", "https://bench.test", ""},
                       {"", "https://bench.test", ""},
                       {"", "https://bench.test", ""}};
    m_network = std::make_unique<game::NetworkModule>(std::move(options));
  }

  game::NetworkModule& Network() { return *m_network; }

  // Answers the last request sent with `body`, with the timing paused for the copy of the
  // body that stands for the transport's own receiving.
  void Answer(benchmark::State& state, const std::string& body, const std::string& batchId = "") {
    state.PauseTiming();
    net::HttpHeaders headers;
    headers.Add("x-quillmere-response-timestamp", "1767225600000");
    if (!batchId.empty())
      headers.Add("x-quillmere-request-id", batchId);
    m_transport->Reply(m_transport->Count() - 1, 200, body, std::move(headers));
    state.ResumeTiming();
    m_transport->Pump();
  }

 private:
  std::shared_ptr<net::FakeTransport> m_transport = std::make_shared<net::FakeTransport>();
  game::GameTime m_time;
  std::unique_ptr<game::NetworkModule> m_network;
};

template <class Reply>
void Check(benchmark::State& state, const std::optional<Reply>& record,
           game::NetworkErrorMessage message) {
  if (!record || message != game::NetworkErrorMessage::Success)
    state.SkipWithError("the reply did not decode");
}

void BM_Leaderboard1000Rows(benchmark::State& state) {
  const std::string body = LeaderboardReply(1000);
  ReplyPath path;
  for (auto _ : state) {
    path.Network().RequestActivityLeaderboard(
        7, [&state](auto record, auto message) { Check(state, record, message); }, false);
    path.Answer(state, body);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_Leaderboard1000Rows)->Unit(benchmark::kMillisecond);

// The refresh of the event page sends the leaderboard inside a batch: the batch reply is read,
// then the leaderboard's own body text.
void BM_Leaderboard1000RowsInABatch(benchmark::State& state) {
  const std::string inner = LeaderboardReply(1000);
  std::string escaped;
  for (char c : inner) {
    if (c == '"' || c == '\\')
      escaped += '\\';
    escaped += c;
  }
  const std::string body = R"({"batchResults":[{"request":{"url":"/x","method":"GET"},)"
                           R"("response":{"code":200,"body":")" +
                           escaped + R"("}}]})";
  ReplyPath path;
  for (auto _ : state) {
    path.Network().RequestActivityLeaderboard(
        7, [&state](auto record, auto message) { Check(state, record, message); }, true);
    const std::string number = std::to_string(path.Network().CurrentBatchNumber());
    path.Network().BatchRequest();
    path.Answer(state, body, number);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_Leaderboard1000RowsInABatch)->Unit(benchmark::kMillisecond);

void BM_Mailbox50Mails(benchmark::State& state) {
  const std::string body = MailboxReply(50);
  ReplyPath path;
  for (auto _ : state) {
    path.Network().RequestMails(
        [&state](auto record, auto message) { Check(state, record, message); }, false);
    path.Answer(state, body);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_Mailbox50Mails)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
