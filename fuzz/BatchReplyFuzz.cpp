// Feeds arbitrary bytes to the batch layer as the reply of a batch of three reads. Input
// starting with '#' comes without the echoed batch number. Every queued read must be
// answered exactly once, whatever the reply.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/engine/TestRuntime.h"
#include "platform/net/FakeTransport.h"
#include "src/framework/GameTime.h"
#include "src/network/NetworkModule.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::TestRuntime runtime;
  const std::string body(reinterpret_cast<const char*>(data), size);
  auto fake = std::make_shared<net::FakeTransport>();
  game::GameTime time;
  game::NetworkModule::Options options;
  options.transport = fake;
  options.time = &time;
  options.servers = {{"", "https://game.example.test", "00"}};
  game::NetworkModule network(options);

  int answers = 0;
  auto count = [&answers](auto, game::NetworkErrorMessage) { ++answers; };
  network.SendGet<game::DailyLoginSchema>("/daily/bonus", count, true);
  network.SendGet<std::vector<game::ItemSchema>>("/player/items", count, true);
  network.SendGet<game::MailsSchema>("/mails?limit=50&offset=0", count, true);
  network.BatchRequest();

  net::HttpHeaders headers;
  if (body.empty() || body[0] != '#')
    headers.Add("x-quillmere-request-id", "1");
  headers.Add("x-quillmere-response-timestamp", body.substr(0, 20));
  fake->Reply(0, 200, body, headers);
  fake->Pump();
  if (answers != 3 || network.OutstandingBatchCount() != 0)
    std::abort();
  return 0;
}
