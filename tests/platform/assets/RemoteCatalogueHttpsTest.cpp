// The catalogue's remote side over real HTTPS on loopback: a local server with a key made at
// test time serves the catalogue and the files; the client trusts it through normal CA checks.
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/AssetCatalogue.h"
#include "platform/assets/HttpRemoteSource.h"
#include "platform/assets/Sha256.h"
#include "platform/assets/TextAsset.h"
#include "platform/engine/TestRuntime.h"
#include "platform/net/HttpClient.h"
#include "tests/platform/net/support/TestTlsServer.h"

namespace {

namespace fs = std::filesystem;

// One server and key pair serve the whole suite, while the cache folder, transport and catalogue
// are made anew for each test.
class RemoteCatalogueHttpsTest : public testing::Test {
 protected:
  // The key pair comes first because the server is built from it, and the routes are in place
  // before Start so that no request can arrive ahead of them.
  static void SetUpTestSuite() {
    keys = new testing_net::TestKeyPair();
    server = new testing_net::TestTlsServer(*keys);
    auto& http = server->Http();
    http.Get("/content/v1/catalogue", [](const httplib::Request&, httplib::Response& response) {
      // This text must equal what the table.csv route serves: its 11 characters are the size in
      // the entry, and its hash is the expected one.
      const std::string good = "fresh table";
      response.set_content(
          R"({"version": "v7", "entries": [
            {"address": "table", "type": "table", "file": "tables/table.csv", "labels": ["Download"],
             "size": 11, "sha256": ")" +
              assets::Sha256::Hex(good) + R"("},
            {"address": "forged", "type": "table", "file": "tables/forged.csv", "labels": ["Extra"],
             "size": 4, "sha256": ")" +
              assets::Sha256::Hex("real") + R"("}]})",
          "application/json");
    });
    http.Get("/content/v1/files/tables/table.csv",
             [](const httplib::Request&, httplib::Response& r) {
               r.set_content("fresh table", "text/plain");
             });
    // The entry promises the hash of "real", but "fake" is served. Both are 4 bytes long, so the
    // size agrees and the hash is what gives the file away.
    http.Get(
        "/content/v1/files/tables/forged.csv",
        [](const httplib::Request&, httplib::Response& r) { r.set_content("fake", "text/plain"); });
    server->Start();
  }
  static void TearDownTestSuite() {
    // Reverse order of creation: the server was built from the keys, so it goes first.
    delete server;
    delete keys;
  }

  void SetUp() override {
    // The process id and test name keep parallel runs apart; the removal below clears what an
    // earlier run with the same id may have left.
    cache = fs::temp_directory_path() /
            ("qm-remote-catalogue-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(cache);
    transport = std::make_shared<net::HttpClient>();
    assets::HttpRemoteSource::Options remoteOptions;
    // Makes the client accept the certificate created for this run. The last test leaves this out
    // and expects its check to fail.
    remoteOptions.caFile = keys->CertificatePemPath();
    assets::AssetCatalogue::Options options;
    options.cacheDirectory = cache.string();
    options.remoteCatalogueUrl = server->BaseUrl() + "/content/v1/catalogue";
    options.filesBaseUrl = server->BaseUrl() + "/content/v1/files/";
    options.remote = std::make_shared<assets::HttpRemoteSource>(transport, remoteOptions);
    // Frames run faster than real time here; the transport's own 15 s limit applies.
    options.timeoutMs = 1e12;
    catalogue = std::make_shared<assets::AssetCatalogue>(options);
    // Initialization ends here, so test bodies start from a catalogue that is ready for calls.
    Finish(catalogue->InitializeAsync());
  }
  void TearDown() override { fs::remove_all(cache); }

  // Drives an operation to its end, whether it succeeds or fails; the outcome has to be read from
  // its status or result.
  template <typename Op>
  void Finish(const Op& op) {
    ASSERT_TRUE(op);
    // The network takes real time, so the limit is on the wall clock and not on a number of
    // frames. A hung operation fails the test after 20 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!op->IsDone() && std::chrono::steady_clock::now() < deadline) {
      // Waiting on the transport and stepping a frame alternate, so that network traffic and frame
      // work both move on in the same loop.
      transport->Wait(5);
      runtime.StepFrames(1);
    }
    ASSERT_TRUE(op->IsDone());
  }

  // Declared first and so destroyed last, after the catalogue and transport that were used with
  // it.
  engine::TestRuntime runtime;
  fs::path cache;
  std::shared_ptr<net::HttpClient> transport;
  std::shared_ptr<assets::AssetCatalogue> catalogue;
  static inline testing_net::TestKeyPair* keys = nullptr;
  static inline testing_net::TestTlsServer* server = nullptr;
};

TEST_F(RemoteCatalogueHttpsTest, ChecksUpdatesDownloadsAndRefusesAForgedFile) {
  auto check = catalogue->CheckForCatalogUpdates();
  Finish(check);
  ASSERT_EQ(check->Status(), assets::AsyncStatus::Succeeded) << check->Error();
  // The names of catalogues with news are passed on to UpdateCatalogs, which comes before the
  // download so that the remote entries are known.
  ASSERT_EQ(check->Result(), std::vector<std::string>{"remote"});
  auto update = catalogue->UpdateCatalogs(check->Result());
  Finish(update);
  auto download = catalogue->DownloadDependenciesAsync("Download");
  Finish(download);
  EXPECT_EQ(download->Status(), assets::AsyncStatus::Succeeded) << download->Error();
  // Just the table entry carries the Download label, hence 11 bytes; taking in the forged one as
  // well would give 15.
  EXPECT_EQ(download->GetDownloadStatus().downloadedBytes, 11);
  auto load = catalogue->LoadAssetAsync("table");
  Finish(load);
  auto text = std::dynamic_pointer_cast<assets::TextAsset>(load->Result());
  ASSERT_TRUE(text);
  EXPECT_EQ(text->Text(), "fresh table");
  auto forged = catalogue->LoadAssetAsync("forged");
  Finish(forged);
  EXPECT_EQ(forged->Status(), assets::AsyncStatus::Failed);
}

TEST_F(RemoteCatalogueHttpsTest, UntrustedServerFailsTheCheck) {
  assets::AssetCatalogue::Options options;
  options.remoteCatalogueUrl = server->BaseUrl() + "/content/v1/catalogue";
  // Same address and transport as the fixture's catalogue, but default options that name no CA
  // file, so the failure comes down to trust in the certificate.
  options.remote =
      std::make_shared<assets::HttpRemoteSource>(transport, assets::HttpRemoteSource::Options{});
  options.timeoutMs = 1e12;
  auto untrusting = std::make_shared<assets::AssetCatalogue>(options);
  Finish(untrusting->InitializeAsync());
  auto check = untrusting->CheckForCatalogUpdates();
  Finish(check);
  EXPECT_EQ(check->Status(), assets::AsyncStatus::Failed);
}

}  // namespace
