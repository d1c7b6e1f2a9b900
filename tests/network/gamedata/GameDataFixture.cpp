/*
 * Builds the world the data tests run in: a network module on a fake transport, a model on top of
 * it, and a recorder subscribed to the data events. A test calls the model, answers the request by
 * index, and the pump inside Answer or AnswerBatch carries the reply through before the helper
 * returns. Tables are optional and are loaded from a temporary directory that disappears with the
 * fixture. Process-wide player and system settings are reset on teardown, so one test's values do
 * not reach the next.
 */
#include "tests/network/gamedata/GameDataFixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/AssetCatalogue.h"
#include "platform/assets/BuiltinResources.h"
#include "src/city/City_building.h"
#include "src/framework/BoolArgs.h"
#include "src/framework/DataTableModule.h"
#include "src/framework/GameUtility.h"
#include "src/framework/IAP_product.h"
#include "src/framework/Portraits.h"
#include "src/framework/Product_in_shop.h"
#include "src/framework/ResourceManager.h"
#include "src/network/PlayerDataController.h"

namespace game::testing_gamedata {

// Member order matters: the resource manager is built from the builtin resources and the
// catalogue, so it is declared after them and destroyed before them.
struct TableHolder {
  std::filesystem::path root;
  assets::BuiltinResources builtin;
  std::shared_ptr<assets::AssetCatalogue> catalogue;
  std::unique_ptr<ResourceManager> resources;
  DataTableModule tables;
  // The destructor body runs before the members are destroyed, so the directory is deleted while
  // the catalogue still exists.
  ~TableHolder() { std::filesystem::remove_all(root); }
};

namespace {

constexpr char kBaseUrl[] = "https://game.example.test";

// Reduces an argument object to what a test can compare. Empty is recognised by address, as it is
// one shared object; anything that is neither it nor a BoolArgs becomes Other, and tests needing
// its content subscribe themselves.
Heard::Arg ArgOf(const EventArgs& args) {
  if (&args == &EventArgs::Empty())
    return Heard::Arg::Empty;
  if (const auto* flag = dynamic_cast<const BoolArgs*>(&args))
    return flag->Value() ? Heard::Arg::True : Heard::Arg::False;
  return Heard::Arg::Other;
}

}  // namespace

// Turns text into a JSON string literal: {"a":1} becomes "{\"a\":1}". Only quotes and backslashes
// are escaped, so the text must not contain line breaks or other control characters.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\')
      out += '\\';
    out += c;
  }
  return out + "\"";
}

// The network module and the model receive raw pointers to fixture members. The header declares
// the clock, the bus and the network before the model, so these outlive it.
GameDataFixture::GameDataFixture() {
  runtime.GetClock().SetUtcNowMs(kDeviceStartMs);
  NetworkModule::Options options;
  options.transport = fake;
  options.time = &gameTime;
  options.servers = {
      {"", kBaseUrl, "AA"}, {"", kBaseUrl, "AA"}, {"", kBaseUrl, "AA"}, {"", kBaseUrl, "AA"}};
  network = std::make_unique<NetworkModule>(std::move(options));
  network->SetTokenProvider([] { return std::string("token-1"); });
  model = std::make_unique<GameDataModule>(
      GameDataModule::Options{network.get(), &events, &gameTime, host});
  // Covers the event types from OnReceivedInvitation to the end of the enum. HeardOf stays empty
  // for an event numbered below that start, whether or not it fired.
  for (int32_t type = static_cast<int32_t>(EventType::OnReceivedInvitation); type < kEventTypeCount;
       ++type) {
    const auto eventType = static_cast<EventType>(type);
    events.Subscribe(
        eventType, EventModule::EventHandle::FromFunction([this, eventType](const EventArgs& args) {
          heard.push_back({eventType, ArgOf(args)});
        }),
        false);
  }
}

GameDataFixture::~GameDataFixture() {
  // The model goes before the tables it reads. Left to member order, the tables would go first,
  // because they are declared last.
  model.reset();
  tables.reset();
  PlayerDataController::ResetForTests();
  GameUtility::SetSystemParams({});
}

void GameDataFixture::LoadTables(const TableTexts& texts) {
  tables = std::make_unique<TableHolder>();
  // Process id and fixture address together keep the directories of tests running at the same time
  // apart.
  tables->root = std::filesystem::temp_directory_path() /
                 ("gamedata-tables-" + std::to_string(::getpid()) + "-" +
                  std::to_string(reinterpret_cast<uintptr_t>(this)));
  std::filesystem::create_directories(tables->root);
  const std::pair<const char*, const std::string*> files[] = {
      {"portraits", &texts.portraits},
      {"city_building", &texts.cityBuilding},
      {"iap_product", &texts.iapProduct},
      {"product_in_shop", &texts.productInShop}};
  std::string entries;
  for (const auto& [name, text] : files) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the catalogue can read it.
    std::ofstream(tables->root / (std::string(name) + ".csv"), std::ios::binary) << *text;
    entries += std::string(entries.empty() ? "" : ",") + "\"" + name +
               R"(": {"type": "table", "file": ")" + name + ".csv\"}";
  }
  // With one table the result would be {"entries": {"portraits": {"type": "table", "file":
  // "portraits.csv"}}}.
  std::ofstream(tables->root / "catalogue.json") << R"({"entries": {)" + entries + "}}";
  assets::AssetCatalogue::Options options;
  options.contentRoot = tables->root.string();
  tables->catalogue = std::make_shared<assets::AssetCatalogue>(options);
  auto init = tables->catalogue->InitializeAsync();
  // Initialization is asynchronous and advances only as the runtime is run, so this has to finish
  // before a table is requested.
  runtime.RunUntil([&] { return init->IsDone(); });
  tables->resources = std::make_unique<ResourceManager>(tables->builtin, tables->catalogue);
  tables->tables.LoadDataTable<Portraits>("portraits");
  tables->tables.LoadDataTable<City_building>("city_building");
  tables->tables.LoadDataTable<IAP_product>("iap_product");
  tables->tables.LoadDataTable<Product_in_shop>("product_in_shop");
  runtime.RunUntil([&] { return tables->tables.CurrentLoadProgress() >= 1.0f; });
  // A fatal assertion leaves only this function; the calling test goes on unless it checks for the
  // failure itself.
  ASSERT_TRUE(tables->tables.hasAllTablesLoaded());
}

void GameDataFixture::Pump() {
  runtime.Frame(10);
  fake->Pump();
}

// Indices count every request since the fixture was built, including those sent in SetUp.
void GameDataFixture::Answer(size_t index, long status, std::string body) {
  fake->Reply(index, status, std::move(body));
  Pump();
}

// Each inner body travels as a JSON string inside the outer JSON, hence the quoting. For (200,
// "[]") the entry is {"response":{"code":200,"body":"[]"}}. The outer status is 200 even if an
// entry carries 500, so single reads can fail inside a batch that succeeds.
void GameDataFixture::AnswerBatch(size_t index,
                                  const std::vector<std::pair<int, std::string>>& entries) {
  std::string body = R"({"batchResults":[)";
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i > 0)
      body += ",";
    body += R"({"response":{"code":)" + std::to_string(entries[i].first) + R"(,"body":)" +
            Quoted(entries[i].second) + "}}";
  }
  body += "]}";
  // The reply repeats the id of the request it answers, or an empty one if the request had none.
  const auto number = fake->Request(index).headers.Find("x-quillmere-request-id");
  net::HttpHeaders headers;
  headers.Add("x-quillmere-request-id", std::string(number.value_or("")));
  fake->Reply(index, 200, std::move(body), std::move(headers));
  Pump();
}

std::string GameDataFixture::Route(size_t index) const {
  const std::string& url = fake->Request(index).url;
  const std::string prefix = std::string(kBaseUrl) + "/api/v1";
  // A URL outside the expected base is returned whole, so a failed comparison shows where the
  // request really went.
  return url.rfind(prefix, 0) == 0 ? url.substr(prefix.size()) : url;
}

// The offset is measured from the device clock and replaces the earlier one. Calling this with
// 1000 and then 1599 moves server time on by 599 seconds, not 1599.
void GameDataFixture::ShiftServerClock(int64_t offsetSec) {
  gameTime.UpdateTimeDifference(runtime.GetClock().UtcNowMs() + offsetSec * 1000);
}

// Unlike the server offset, these steps add up from call to call.
void GameDataFixture::AdvanceDeviceMs(int64_t ms) {
  runtime.GetClock().SetUtcNowMs(runtime.GetClock().UtcNowMs() + ms);
}

std::vector<Heard> GameDataFixture::HeardOf(EventType type) const {
  std::vector<Heard> found;
  for (const Heard& h : heard) {
    if (h.type == type)
      found.push_back(h);
  }
  return found;
}

}  // namespace game::testing_gamedata
