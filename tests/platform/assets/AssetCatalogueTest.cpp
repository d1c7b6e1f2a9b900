/*
 * Tests the asset catalogue end to end: shipped files in a temporary directory, a remote catalogue
 * and its files on a fake remote, and a download cache on disk. The usual path is to check for a
 * new catalogue, adopt it with UpdateCatalogs, download a label and then load by address.
 * Operations are asynchronous and advance when the test runtime runs, so each result is read after
 * Finish or LoadNow has driven the frames. Separate tests at the end cover the content cache, the
 * index parser and the options read from settings.
 */
#include <unistd.h>

#include "platform/assets/AssetCatalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/CatalogueIndex.h"
#include "platform/assets/ClipAsset.h"
#include "platform/assets/ContentCache.h"
#include "platform/assets/Sha256.h"
#include "platform/assets/SpriteAsset.h"
#include "platform/assets/TextAsset.h"
#include "platform/engine/TestRuntime.h"
#include "platform/settings/Settings.h"
#include "tests/platform/assets/FakeRemote.h"

namespace {

namespace fs = std::filesystem;
using assets::AssetCatalogue;
using assets::AsyncStatus;

constexpr const char* kCatalogueUrl = "https://content.test/catalogue";
// Ends in a slash because file paths are appended as they are.
constexpr const char* kFiles = "https://content.test/files/";

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  // Binary mode keeps the bytes as given, and the temporary stream is closed by the end of the
  // statement, so the file is complete on return.
  std::ofstream(path, std::ios::binary) << text;
}

// The cast gives null for a null asset as well as for another type, so a failed load shows up as a
// readable mismatch and not as a crash.
std::string TextOf(const std::shared_ptr<assets::Asset>& asset) {
  auto text = std::dynamic_pointer_cast<assets::TextAsset>(asset);
  return text ? text->Text() : "<not text>";
}

// Builds the list form of a catalogue, with every entry labelled "Download". Size and hash come
// from the body passed in, so a test makes a bad download by serving other bytes under that file's
// address.
std::string RemoteCatalogue(const std::string& version,
                            const std::vector<std::tuple<std::string, std::string, std::string>>&
                                entries) {  // address, file, body
  std::string json = R"({"version": ")" + version + R"(", "entries": [)";
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto& [address, file, body] = entries[i];
    // The texts go in without JSON escaping, so addresses, file names and versions must not
    // contain quotes or backslashes.
    json += (i ? "," : "") + std::string(R"({"address": ")") + address + R"(", "type": "table",)" +
            R"("file": ")" + file + R"(", "labels": ["Download"], "size": )" +
            std::to_string(body.size()) + R"(, "sha256": ")" + assets::Sha256::Hex(body) + "\"}";
  }
  return json + "]}";
}

class AssetCatalogueTest : public testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests that run in parallel out of each other's directories.
    root = fs::temp_directory_path() /
           ("qm-assets-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted run with the same name may have left, cached downloads included.
    fs::remove_all(root);
    // This index uses the keyed form. "lost" is listed but its file is not written below, for the
    // test of failing loads.
    Write(root / "content/catalogue.json", R"({"version": "shipped", "entries": {
        "ban_string": {"type": "table", "file": "tables/ban_string.csv"},
        "coin": {"type": "sprite", "file": "sprites/coin.json"},
        "SlotStop": {"type": "clip", "file": "audio/SlotStop.json"},
        "lost": {"type": "table", "file": "tables/lost.csv"}}})");
    Write(root / "content/tables/ban_string.csv", "old ban list");
    Write(root / "content/sprites/coin.json", R"({"width": 8, "height": 8, "shape": "circle"})");
    Write(root / "content/audio/SlotStop.json", R"({"notes": [{"hz": 300, "ms": 40}]})");
    remote = std::make_shared<testing_assets::FakeRemote>();
  }
  void TearDown() override { fs::remove_all(root); }

  // Returns an initialised catalogue over the test's directories. A second call in the same test
  // shares the cache directory with the first, which is how a later run of the game is imitated.
  // The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
  std::shared_ptr<AssetCatalogue> MakeCatalogue() {
    AssetCatalogue::Options options;
    options.contentRoot = (root / "content").string();
    options.cacheDirectory = (root / "cache").string();
    options.remoteCatalogueUrl = kCatalogueUrl;
    options.filesBaseUrl = kFiles;
    options.remote = remote;
    auto catalogue = std::make_shared<AssetCatalogue>(options);
    auto init = catalogue->InitializeAsync();
    EXPECT_TRUE(runtime.RunUntil([&] { return init->IsDone(); }));
    EXPECT_EQ(init->Status(), AsyncStatus::Succeeded) << init->Error();
    return catalogue;
  }

  // Runs frames until the operation is done or limitMs has passed. A failed ASSERT leaves this
  // helper but not the calling test, which goes on with the operation as it is.
  template <typename Op>
  void Finish(const Op& op, double limitMs = 1000) {
    ASSERT_TRUE(op);
    ASSERT_TRUE(runtime.RunUntil([&] { return op->IsDone(); }, limitMs));
  }

  // Loads and waits in one step. A failed load returns whatever Result holds, which is null, so
  // callers can pass it on to TextOf.
  std::shared_ptr<assets::Asset> LoadNow(AssetCatalogue& catalogue, const std::string& address) {
    auto op = catalogue.LoadAssetAsync(address);
    EXPECT_TRUE(runtime.RunUntil([&] { return op->IsDone(); }));
    return op->Result();
  }

  // Check, update, size and download of the label "Download".
  void AdoptAndDownload(AssetCatalogue& catalogue) {
    // The order matters: UpdateCatalogs adopts what the check found, and the label is then
    // resolved against the adopted catalogue.
    auto check = catalogue.CheckForCatalogUpdates();
    Finish(check);
    ASSERT_EQ(check->Result(), std::vector<std::string>{"remote"});
    auto update = catalogue.UpdateCatalogs(check->Result());
    Finish(update);
    ASSERT_EQ(update->Status(), AsyncStatus::Succeeded);
    auto download = catalogue.DownloadDependenciesAsync("Download");
    Finish(download);
  }

  // Declared first and so destroyed last, after the fake remote.
  engine::TestRuntime runtime;
  fs::path root;
  std::shared_ptr<testing_assets::FakeRemote> remote;
};

TEST_F(AssetCatalogueTest, LoadsShippedAssetsByTypeNeverInsideTheCall) {
  auto catalogue = MakeCatalogue();
  auto op = catalogue->LoadAssetAsync("ban_string");
  ASSERT_TRUE(op);
  // Even a file on the local disk is not delivered inside the call, which leaves the caller time
  // to attach OnCompleted.
  EXPECT_FALSE(op->IsDone());
  Finish(op);
  EXPECT_EQ(TextOf(op->Result()), "old ban list");
  auto sprite = std::dynamic_pointer_cast<assets::SpriteAsset>(LoadNow(*catalogue, "coin"));
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->Sprite()->texture->Width(), 8);
  auto clip = std::dynamic_pointer_cast<assets::ClipAsset>(LoadNow(*catalogue, "SlotStop"));
  ASSERT_TRUE(clip);
  EXPECT_NEAR(clip->Clip()->DurationMs(), 40.0, 0.1);
}

// Two kinds of failure are kept apart. Before initialisation, or for an empty address, no
// operation is returned and the caller must test for null; otherwise there is an operation that
// ends as Failed with no result.
TEST_F(AssetCatalogueTest, LoadsThatFailOrCannotStart) {
  AssetCatalogue::Options options;
  options.contentRoot = (root / "content").string();
  AssetCatalogue uninitialised(options);
  EXPECT_FALSE(uninitialised.LoadAssetAsync("ban_string"));

  auto catalogue = MakeCatalogue();
  EXPECT_FALSE(catalogue->LoadAssetAsync(""));
  // The first address is in no index, the second is listed without a file. The third would lead to
  // a real file if it were used as a path, and must fail because addresses are looked up in the
  // index.
  for (const char* address : {"nothing", "lost", "../content/tables/ban_string.csv"}) {
    auto op = catalogue->LoadAssetAsync(address);
    Finish(op);
    EXPECT_EQ(op->Status(), AsyncStatus::Failed) << address;
    EXPECT_FALSE(op->Result()) << address;
  }
}

TEST_F(AssetCatalogueTest, SharesLiveAssetsAndReleaseDropsThem) {
  auto catalogue = MakeCatalogue();
  auto first = catalogue->LoadAssetAsync("ban_string");
  auto second = catalogue->LoadAssetAsync("ban_string");
  Finish(first);
  Finish(second);
  // Two loads of one address share a single asset object.
  EXPECT_EQ(first->Result(), second->Result());
  // Releasing one handle empties that handle alone; the asset stays loaded until the second is
  // released too.
  first->Release();
  EXPECT_FALSE(first->IsValid());
  EXPECT_FALSE(first->Result());
  EXPECT_TRUE(catalogue->IsLoaded("ban_string"));
  second->Release();
  EXPECT_FALSE(catalogue->IsLoaded("ban_string"));

  bool called = false;
  auto pending = catalogue->LoadAssetAsync("ban_string");
  pending->OnCompleted([&](auto&) { called = true; });
  // Released before it finished: the callback must not run afterwards, and the operation stays
  // undone.
  pending->Release();
  runtime.StepFrames(3);
  EXPECT_FALSE(called);
  EXPECT_FALSE(pending->IsDone());
}

TEST_F(AssetCatalogueTest, ShippedIndexThatIsMissingOrBrokenFailsInitialisation) {
  // Replaces the good index from SetUp with text that does not parse.
  Write(root / "content/catalogue.json", "{broken");
  AssetCatalogue::Options options;
  options.contentRoot = (root / "content").string();
  AssetCatalogue catalogue(options);
  auto init = catalogue.InitializeAsync();
  Finish(init);
  EXPECT_EQ(init->Status(), AsyncStatus::Failed);
  EXPECT_FALSE(catalogue.IsInitialized());
}

TEST_F(AssetCatalogueTest, UpdateDownloadsLabelWithByteProgressAndUsesNewContent) {
  const std::string banList = "new ban list";
  const std::string extra = "a brand new table";
  // The new catalogue changes one shipped entry and adds one. The bodies are 12 and 17 bytes long,
  // so the label comes to 29.
  remote->Serve(kCatalogueUrl,
                RemoteCatalogue("v2", {{"ban_string", "tables/ban_string.csv", banList},
                                       {"event_table", "tables/event table.csv", extra}}));
  remote->Serve(std::string(kFiles) + "tables/ban_string.csv", banList);
  // The space in the file name has to be escaped in the address that is requested.
  remote->Serve(std::string(kFiles) + "tables/event%20table.csv", extra);
  auto catalogue = MakeCatalogue();

  auto check = catalogue->CheckForCatalogUpdates();
  Finish(check);
  ASSERT_EQ(check->Result(), std::vector<std::string>{"remote"});
  EXPECT_EQ(TextOf(LoadNow(*catalogue, "ban_string")), "old ban list");  // not adopted yet
  // Adopting the catalogue fetches no content, so the size asked for next is still the full 29
  // bytes.
  Finish(catalogue->UpdateCatalogs(check->Result()));

  auto size = catalogue->GetDownloadSizeAsync({"Download"});
  Finish(size);
  EXPECT_EQ(size->Result(), static_cast<int64_t>(banList.size() + extra.size()));
  // Until the download the previous content stays readable.
  EXPECT_EQ(TextOf(LoadNow(*catalogue, "ban_string")), "old ban list");

  auto download = catalogue->DownloadDependenciesAsync("Download");
  std::vector<int64_t> seen;
  // Samples the progress once per frame, up to the frame in which the download ends.
  while (!download->IsDone()) {
    seen.push_back(download->GetDownloadStatus().downloadedBytes);
    runtime.StepFrames(1);
  }
  EXPECT_EQ(download->Status(), AsyncStatus::Succeeded) << download->Error();
  EXPECT_EQ(download->GetDownloadStatus().totalBytes, size->Result());
  EXPECT_EQ(download->GetDownloadStatus().downloadedBytes, size->Result());
  // 12 must be among the samples: the first file counted, the second still to come. Progress that
  // jumped from 0 to 29 would fail here.
  EXPECT_NE(std::find(seen.begin(), seen.end(), static_cast<int64_t>(banList.size())), seen.end());
  EXPECT_EQ(TextOf(LoadNow(*catalogue, "ban_string")), banList);
  EXPECT_EQ(TextOf(LoadNow(*catalogue, "event_table")), extra);

  auto again = catalogue->CheckForCatalogUpdates();
  Finish(again);
  // The served version is the adopted one by now, so there is nothing to update.
  EXPECT_TRUE(again->Result().empty());
  auto nothing = catalogue->GetDownloadSizeAsync({"Download"});
  Finish(nothing);
  EXPECT_EQ(nothing->Result(), 0);
}

TEST_F(AssetCatalogueTest, DownloadWithWrongHashIsRefusedAndNeverUsed) {
  const std::string good = "new ban list";
  const std::string other = "second file";
  remote->Serve(kCatalogueUrl, RemoteCatalogue("v2", {{"ban_string", "tables/ban_string.csv", good},
                                                      {"other", "tables/other.csv", other}}));
  // The catalogue holds the hash of the good text, so these bytes do not match it.
  remote->Serve(std::string(kFiles) + "tables/ban_string.csv", "tampered ban list");
  remote->Serve(std::string(kFiles) + "tables/other.csv", other);
  auto catalogue = MakeCatalogue();
  auto check = catalogue->CheckForCatalogUpdates();
  Finish(check);
  Finish(catalogue->UpdateCatalogs(check->Result()));
  auto download = catalogue->DownloadDependenciesAsync("Download");
  Finish(download);
  EXPECT_EQ(download->Status(), AsyncStatus::Failed);
  // The error names the address, so one can tell which entry of the label failed.
  EXPECT_NE(download->Error().find("ban_string"), std::string::npos);
  // Refused bytes do not count as progress: 11 for "second file" and nothing for the ban list.
  EXPECT_EQ(download->GetDownloadStatus().downloadedBytes, static_cast<int64_t>(other.size()));
  // With no valid new copy the shipped file goes on answering, while the other file of the same
  // label is usable although the download as a whole failed.
  EXPECT_EQ(TextOf(LoadNow(*catalogue, "ban_string")), "old ban list");
  EXPECT_EQ(TextOf(LoadNow(*catalogue, "other")), other);
  auto size = catalogue->GetDownloadSizeAsync({"Download"});
  Finish(size);
  // The refused file is still owed, so a later download tries it again.
  EXPECT_EQ(size->Result(), static_cast<int64_t>(good.size()));
}

// None of these entries is shipped and the label is not downloaded, so loading has to fetch the
// file itself, with the same hash check and a time limit.
TEST_F(AssetCatalogueTest, RemoteOnlyEntryIsFetchedOnDemandAndTimesOut) {
  const std::string body = "fetched on demand";
  remote->Serve(kCatalogueUrl, RemoteCatalogue("v3", {{"fresh", "tables/fresh.csv", body},
                                                      {"slow", "tables/slow.csv", "slow"},
                                                      {"forged", "tables/forged.csv", "real"}}));
  remote->Serve(std::string(kFiles) + "tables/fresh.csv", body);
  remote->Serve(std::string(kFiles) + "tables/forged.csv", "forged");
  // Keeps this request without an answer, so that the time limit ends it.
  remote->Hold(std::string(kFiles) + "tables/slow.csv");
  auto catalogue = MakeCatalogue();
  auto check = catalogue->CheckForCatalogUpdates();
  Finish(check);
  Finish(catalogue->UpdateCatalogs(check->Result()));

  EXPECT_EQ(TextOf(LoadNow(*catalogue, "fresh")), body);
  auto forged = catalogue->LoadAssetAsync("forged");
  Finish(forged);
  // There is no shipped copy to fall back on here, so the wrong hash makes the load fail.
  EXPECT_EQ(forged->Status(), AsyncStatus::Failed);

  auto slow = catalogue->LoadAssetAsync("slow");
  // The default limit is 15,000 ms. At 14,900 the load must still be waiting, and the further 1000
  // ms allowed below take it past the limit.
  runtime.Step(14900);
  EXPECT_FALSE(slow->IsDone());
  Finish(slow, 1000);
  EXPECT_EQ(slow->Status(), AsyncStatus::Failed);
  EXPECT_NE(slow->Error().find("timed out"), std::string::npos);
  // Timing out also cancels the transfer; the two fetches that were answered are not cancelled.
  EXPECT_EQ(remote->cancelled.size(), 1u);
}

TEST_F(AssetCatalogueTest, FailedCheckAndUpdateWithoutCheckLeaveTheCatalogueAlone) {
  auto catalogue = MakeCatalogue();
  auto check = catalogue->CheckForCatalogUpdates();  // nothing served: 404
  Finish(check);
  EXPECT_EQ(check->Status(), AsyncStatus::Failed);
  // Naming the catalogue is not enough: without a check that succeeded there is nothing to adopt.
  auto update = catalogue->UpdateCatalogs({"remote"});
  Finish(update);
  EXPECT_EQ(update->Status(), AsyncStatus::Failed);
  remote->Serve(kCatalogueUrl, R"({"entries": []})");  // no version
  auto unversioned = catalogue->CheckForCatalogUpdates();
  Finish(unversioned);
  EXPECT_EQ(unversioned->Status(), AsyncStatus::Failed);
  // Neither failure leaves a remote version behind.
  EXPECT_EQ(catalogue->RemoteVersion(), "");
}

TEST_F(AssetCatalogueTest, ClearedLabelDownloadsAgainAndAdoptedCatalogueOutlivesTheRun) {
  const std::string banList = "new ban list";
  remote->Serve(kCatalogueUrl,
                RemoteCatalogue("v2", {{"ban_string", "tables/ban_string.csv", banList}}));
  remote->Serve(std::string(kFiles) + "tables/ban_string.csv", banList);
  {
    auto catalogue = MakeCatalogue();
    AdoptAndDownload(*catalogue);
    // Clearing removes the downloaded content but keeps the adopted catalogue, so the full 12
    // bytes are owed again.
    Finish(catalogue->ClearDependencyCacheAsync("Download"));
    auto size = catalogue->GetDownloadSizeAsync({"Download"});
    Finish(size);
    EXPECT_EQ(size->Result(), static_cast<int64_t>(banList.size()));
    // After the clearing the load still gives the new text, unlike before a first download, when
    // the shipped text answers.
    EXPECT_EQ(TextOf(LoadNow(*catalogue, "ban_string")), banList);
    // Fills the cache again for the second catalogue below; the first one is destroyed at the end
    // of this block.
    Finish(catalogue->DownloadDependenciesAsync("Download"));
  }
  // Forgets the fetches so far, so the empty list at the end shows that version and text came from
  // disk.
  remote->fetched.clear();
  auto later = MakeCatalogue();
  EXPECT_EQ(later->RemoteVersion(), "v2");
  EXPECT_EQ(TextOf(LoadNow(*later, "ban_string")), banList);
  EXPECT_TRUE(remote->fetched.empty());
}

TEST(ContentCache, RefusesMismatchesAndDropsCorruptedFiles) {
  // There is no fixture here, so the test makes and removes a directory of its own.
  const fs::path dir =
      fs::temp_directory_path() / ("qm-content-cache-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  assets::ContentCache cache(dir.string());
  const std::string bytes = "content";
  const std::string sha = assets::Sha256::Hex(bytes);
  // The key has to be the hash of the bytes; "other" does not hash to it.
  EXPECT_FALSE(cache.Store(sha, "other"));
  // The key becomes the file name, so one that is not a hash is refused and nothing is written
  // outside the directory.
  EXPECT_FALSE(cache.Store("../../etc/passwd", bytes));
  ASSERT_TRUE(cache.Store(sha, bytes));
  EXPECT_EQ(cache.Read(sha), bytes);
  // Changes the stored file without going through the cache. Read has to notice that the hash no
  // longer fits, return nothing and delete the file.
  std::ofstream(dir / sha, std::ios::binary | std::ios::trunc) << "corrupted";
  EXPECT_FALSE(cache.Read(sha));
  EXPECT_FALSE(fs::exists(dir / sha));
  fs::remove_all(dir);
}

TEST(CatalogueIndex, ReadsBothFormsAndSkipsUnsafeOrRepeatedEntries) {
  std::string error;
  auto keyed = assets::CatalogueIndex::Parse(
      R"({"version": "1", "entries": {"a": {"file": "x/a.csv", "labels": ["L"]},
          "b": {"file": "../b.csv"}, "c": {"file": "/etc/c"}, "d": {"file": "d.json", "type": "sprite"}}})",
      error);
  ASSERT_TRUE(keyed) << error;
  // a and d remain. b climbs out of the directory and c is an absolute path, so both are skipped
  // without failing the whole index.
  ASSERT_EQ(keyed->Entries().size(), 2u);
  EXPECT_EQ(keyed->Find("d")->type, "sprite");
  EXPECT_EQ(keyed->Matching("L").size(), 1u);
  auto listed = assets::CatalogueIndex::Parse(
      R"({"version": "2", "entries": [{"address": "a", "file": "a"}, {"address": "a", "file": "b"},
          {"file": "no-address"}]})",
      error);
  ASSERT_TRUE(listed);
  // The second "a" and the entry without an address are dropped; for a repeated address the first
  // one wins.
  ASSERT_EQ(listed->Entries().size(), 1u);
  EXPECT_EQ(listed->Find("a")->file, "a");
  // The written form must parse again, since an adopted catalogue has to survive being saved.
  auto back = assets::CatalogueIndex::Parse(listed->ToJson(), error);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Version(), "2");
  // Entries must be an object or an array and the root must be an object; these two errors reject
  // the whole index.
  EXPECT_FALSE(assets::CatalogueIndex::Parse(R"({"entries": 5})", error));
  EXPECT_FALSE(assets::CatalogueIndex::Parse("[]", error));
}

}  // namespace

namespace {

TEST(AssetCatalogueSettings, OptionsComeFromTheContentSection) {
  engine::TestRuntime runtime;
  std::string error;
  auto settings = settings::Settings::FromJsonText(
      R"({"content": {"catalogueUrl": "https://c.test/cat", "filesBaseUrl": "https://c.test/f/",
          "downloadTimeoutSeconds": 9}})",
      error);
  ASSERT_TRUE(settings) << error;
  auto options = assets::AssetCatalogue::OptionsFromSettings(*settings, "root", "cache", nullptr);
  EXPECT_EQ(options.remoteCatalogueUrl, "https://c.test/cat");
  EXPECT_EQ(options.filesBaseUrl, "https://c.test/f/");
  // Settings give seconds and the option holds milliseconds: 9 becomes 9000.
  EXPECT_EQ(options.timeoutMs, 9000.0);
  // The remote passed in is handed through, so null stays null.
  EXPECT_FALSE(options.remote);
  auto defaults =
      assets::AssetCatalogue::OptionsFromSettings(settings::Settings(), "", "", nullptr);
  // Without a content section the limit is 15 s, the value the timeout test above relies on.
  EXPECT_EQ(defaults.timeoutMs, 15000.0);
}

}  // namespace
