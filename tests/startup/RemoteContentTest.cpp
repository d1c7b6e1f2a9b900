/*
 * Drives HotfixTask and AssetCatalogue through whole client starts against a local devserver, and
 * checks what is fetched, what the download bar shows and what can be read afterwards. The content
 * directory plays the server's side and the cache directory the device's side; the cache lives
 * through all starts of a test. NewStart must come before any frame, because it makes the
 * catalogue and the recording wire that the helpers use. RunHotfix then turns frames until the
 * step's machine ends, while Frame notes the state of the bar for the assertions.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetCatalogue.h"
#include "platform/assets/HttpRemoteSource.h"
#include "platform/assets/TextAsset.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "src/framework/Extension.h"
#include "src/framework/FiniteStateMachine.h"
#include "src/startup/FirebaseManager.h"
#include "src/startup/HotfixTask.h"
#include "src/startup/LoginMenuController.h"
#include "tests/devserver/DevServerProcess.h"
#include "tests/network/support/RecordingTransport.h"

// The remote content step against a devserver whose content directory each test changes
// between starts. A "start" is a new catalogue over the same cache directory.
namespace game {
namespace {

namespace fs = std::filesystem;

// The process id, the test's name and the purpose together make the path, so test processes
// running side by side do not share a directory.
fs::path TestDirectory(const std::string& what) {
  return fs::temp_directory_path() /
         ("qm-remote-content-" + std::to_string(::getpid()) + "-" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + what);
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  // The stream is a temporary that closes at the end of the statement, so the bytes are out of its
  // buffer before the caller lets the server or a catalogue look at the file.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class RemoteContentTest : public ::testing::Test {
 protected:
  // Prepare runs inside the server's initialiser, so the content files exist before the devserver
  // starts on that directory. This relies on contentDir being declared ahead of server.
  RemoteContentTest()
      : contentDir(TestDirectory("content")),
        cacheDir(TestDirectory("cache")),
        server(Prepare(contentDir)) {}

  // Returns the command line for the devserver, after emptying the directory and writing two files
  // of 20 and 3000 bytes.
  static std::vector<std::string> Prepare(const fs::path& content) {
    fs::remove_all(content);
    fs::create_directories(content);
    WriteFile(content / "alpha.txt", "alpha, first edition");
    WriteFile(content / "bravo.txt", std::string(3000, 'b'));
    return {"--content-dir", content.string()};
  }

  void SetUp() override {
    // The content directory was emptied by Prepare; the cache is emptied here, so the first start
    // of a test finds nothing kept.
    fs::remove_all(cacheDir);
    auto& scene = runtime.GetEngine().Scenes().CreateScene("Home");
    auto& home = scene.CreateGameObject("LoginMenuController");
    auto& bar = home.CreateChild("DownloadingSlider");
    controller = &home.AddComponent<LoginMenuController>();
    controller->_downloadingSlider = &bar.AddComponent<ui::Slider>();
    controller->_downloadingSizeProgress =
        &home.CreateChild("DownloadingSize").AddComponent<ui::TextLabel>();
    // The bar starts hidden, so seeing it active later means that the step turned it on.
    bar.SetActive(false);
  }
  void TearDown() override {
    // The fixture lets go of the catalogue before the cache directory under it is deleted.
    catalogue.reset();
    fs::remove_all(cacheDir);
    fs::remove_all(contentDir);
  }

  // A new start of the client: a new catalogue over the kept cache.
  void NewStart() {
    // The old catalogue is released first, so the fixture does not hold two catalogues over one
    // cache directory.
    catalogue.reset();
    // A new wire for each start makes the request counts below refer to that start alone.
    wire = std::make_shared<testing_net::RecordingTransport>();
    assets::HttpRemoteSource::Options remote;
    // The devserver's own certificate, taken from its data directory, serves as the authority for
    // the HTTPS connection.
    remote.caFile = (server.DataDir() / "tls-cert.pem").string();
    assets::AssetCatalogue::Options options;
    options.cacheDirectory = cacheDir.string();
    options.remoteCatalogueUrl = server.BaseUrl() + "/content/v1/catalogue";
    options.filesBaseUrl = server.BaseUrl() + "/content/v1/files/";
    options.remote = std::make_shared<assets::HttpRemoteSource>(wire, remote);
    options.timeoutMs = 1e12;  // the transport's own limit applies
    catalogue = std::make_shared<assets::AssetCatalogue>(options);
  }

  // One turn gives the wire a chance to move, runs a 10 ms frame and then samples the bar. A label
  // is stored only while the bar is visible and only when it differs from the last one stored, so
  // sizes holds the sequence of distinct steps, not one entry per frame.
  void Frame() {
    wire->Wait(5);
    runtime.Frame(10);
    const bool shown = controller->_downloadingSlider->GetGameObject().ActiveSelf();
    barEverShown = barEverShown || shown;
    const std::string& label = controller->_downloadingSizeProgress->GetText();
    if (shown && (sizes.empty() || sizes.back() != label))
      sizes.push_back(label);
  }

  // The condition is evaluated once more after the loop, so a result reached by the last frame
  // before the deadline still counts.
  bool RunUntil(const std::function<bool()>& done, int seconds = 30) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done() && std::chrono::steady_clock::now() < deadline)
      Frame();
    return done();
  }

  // Runs the step alone on a machine until the machine ends.
  HotfixTask::LoadingProgress RunHotfix() {
    // What Frame gathers is cleared first, so barEverShown and sizes describe this run only.
    barEverShown = false;
    sizes.clear();
    // The recorded events are cleared too; the check for exactly one event after the run depends
    // on it.
    FirebaseManager::ResetAnalyticsForTests();
    auto step = std::make_shared<HotfixTask>(catalogue);
    FiniteStateMachine fsm;
    fsm.EnqueueState(step);
    auto run = fsm.StartFSM();
    EXPECT_TRUE(RunUntil([&] { return run.IsDone(); }));
    EXPECT_EQ(FirebaseManager::RecordedEvents().size(), 1u);
    // The bar has to be hidden again at the end of every run, including those in which a file was
    // refused.
    EXPECT_FALSE(controller->_downloadingSlider->GetGameObject().ActiveSelf());
    return step->Progress();
  }

  // Loads one asset through the current catalogue, turning frames until it answers. The two
  // bracketed texts differ, so a failed comparison shows whether the load never finished or
  // finished with an error.
  std::string Read(const std::string& address) {
    auto load = catalogue->LoadAssetAsync(address);
    if (!load || !RunUntil([&] { return load->IsDone(); }))
      return "<no answer>";
    auto text = std::dynamic_pointer_cast<assets::TextAsset>(load->Result());
    return text ? text->Text() : "<failed: " + load->Error() + ">";
  }

  // Counts the requests for content files on the current wire, leaving out the catalogue request;
  // each comparison adds 0 or 1.
  int FileFetches() const {
    int count = 0;
    for (const auto& request : wire->Requests())
      count += request.url.find("/content/v1/files/") != std::string::npos;
    return count;
  }

  // Builds the expected label with the formatter from Extension, so the tests compare amounts and
  // do not depend on how it rounds.
  std::string Sizes(int64_t current, int64_t max) const {
    return Extension::ToKMGBytes(current) + " / " + Extension::ToKMGBytes(max);
  }

  // The 20 characters of "alpha, first edition" and the 3000 of bravo.txt, as Prepare writes them.
  static constexpr int64_t kFirstBytes = 20 + 3000;

  // The order of these members matters: both paths must be built before server, whose initialiser
  // fills contentDir.
  fs::path contentDir;
  fs::path cacheDir;
  devserver::testing::DevServerProcess server;
  engine::TestRuntime runtime;
  // Not owned: the component belongs to the "Home" scene inside runtime.
  LoginMenuController* controller = nullptr;
  std::shared_ptr<testing_net::RecordingTransport> wire;
  std::shared_ptr<assets::AssetCatalogue> catalogue;
  bool barEverShown = false;
  std::vector<std::string> sizes;
};

// The first start has an empty cache and fetches both files; the second finds the same catalogue
// and must neither fetch a file nor show the bar.
TEST_F(RemoteContentTest, AnUnchangedCatalogueDownloadsNothing) {
  NewStart();
  EXPECT_EQ(RunHotfix(), HotfixTask::LoadingProgress::Completed);
  EXPECT_EQ(FileFetches(), 2) << "the first catalogue is a change";
  EXPECT_TRUE(barEverShown);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back(), Sizes(kFirstBytes, kFirstBytes));

  NewStart();
  EXPECT_EQ(RunHotfix(), HotfixTask::LoadingProgress::Completed);
  EXPECT_EQ(wire->Requests().size(), 1u) << "only the catalogue is asked for";
  EXPECT_FALSE(barEverShown);
  EXPECT_EQ(Read("alpha.txt"), "alpha, first edition");
  EXPECT_EQ(FileFetches(), 0) << "read from the cache";
}

TEST_F(RemoteContentTest, AChangedCatalogueDownloadsTheLabelWithAByteBar) {
  NewStart();
  RunHotfix();
  const std::string second = "alpha, second edition, longer";
  WriteFile(contentDir / "alpha.txt", second);

  NewStart();
  EXPECT_EQ(RunHotfix(), HotfixTask::LoadingProgress::Completed);
  EXPECT_EQ(FileFetches(), 2) << "the whole label downloads again";
  // The new alpha has 29 characters, so the total is 3029: bravo counts in full although its
  // content did not change.
  const int64_t total = static_cast<int64_t>(second.size()) + 3000;
  ASSERT_FALSE(sizes.empty());
  // The bar has to appear at zero and end at the full amount; comparing the first and last entries
  // leaves the steps between them open, as they vary with timing.
  EXPECT_EQ(sizes.front(), Sizes(0, total));
  EXPECT_EQ(sizes.back(), Sizes(total, total));
  EXPECT_EQ(Read("alpha.txt"), second);
  EXPECT_EQ(Read("bravo.txt"), std::string(3000, 'b'));
}

TEST_F(RemoteContentTest, ACorruptedFileIsRefusedAndTheOldContentKept) {
  NewStart();
  RunHotfix();
  WriteFile(contentDir / "alpha.txt", "alpha, second edition");
  // With a count of 1 only the next request for alpha is cut short, so the start after that one
  // receives the file whole.
  server.AddFault({{"route", "/content/v1/files/alpha.txt"}, {"body", "truncated"}, {"count", 1}});

  NewStart();
  engine::LogCapture log;
  EXPECT_EQ(RunHotfix(), HotfixTask::LoadingProgress::Completed) << "the loading goes on";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "does not match its SHA-256"));
  EXPECT_EQ(Read("alpha.txt"), "alpha, first edition") << "the arrived bytes are not used";
  // A refused download must not leave a partial file in the cache.
  for (const auto& entry : fs::directory_iterator(cacheDir))
    EXPECT_NE(entry.path().extension(), ".part");

  NewStart();
  RunHotfix();
  // The server's content has not changed since the previous start, so these two fetches show that
  // the unfinished download was remembered across starts.
  EXPECT_EQ(FileFetches(), 2) << "the unfinished label is fetched again at the next start";
  EXPECT_EQ(Read("alpha.txt"), "alpha, second edition");
}

TEST_F(RemoteContentTest, ADownloadCutInTheMiddleRecoversAtTheNextStart) {
  NewStart();
  RunHotfix();
  WriteFile(contentDir / "alpha.txt", "alpha, second edition");
  WriteFile(contentDir / "bravo.txt", std::string(4000, 'B'));
  // The delay keeps bravo on its way for 4 seconds, which leaves time to stop the client while the
  // step is still downloading.
  server.AddFault({{"route", "/content/v1/files/bravo.txt"}, {"delayMs", 4000}, {"count", 1}});

  NewStart();
  {
    // The step, the machine and its run live only in this block, so they are gone before the
    // catalogue is dropped below.
    auto step = std::make_shared<HotfixTask>(catalogue);
    FiniteStateMachine fsm;
    fsm.EnqueueState(step);
    auto run = fsm.StartFSM();
    ASSERT_TRUE(RunUntil([&] { return FileFetches() == 2; })) << "the second file is on its way";
    EXPECT_EQ(step->Progress(), HotfixTask::LoadingProgress::DownloadDependency);
    EXPECT_TRUE(controller->_downloadingSlider->GetGameObject().ActiveSelf());
  }
  // The process ends here, with a write of its own left half done.
  WriteFile(cacheDir / "0000.part", "half");
  catalogue.reset();

  NewStart();
  // Initialising the catalogue without the step shows the state right after the interruption: old
  // content is readable, and the stray partial file has been removed.
  auto init = catalogue->InitializeAsync();
  ASSERT_TRUE(RunUntil([&] { return init->IsDone(); }));
  EXPECT_EQ(Read("bravo.txt"), std::string(3000, 'b')) << "the old content until the new arrives";
  EXPECT_FALSE(fs::exists(cacheDir / "0000.part"));
  EXPECT_EQ(RunHotfix(), HotfixTask::LoadingProgress::Completed);
  // The bound is one and not two, which leaves open whether alpha has to be fetched a second time.
  EXPECT_GE(FileFetches(), 1) << "the catalogue was adopted already; the download is resumed";
  EXPECT_EQ(Read("alpha.txt"), "alpha, second edition");
  EXPECT_EQ(Read("bravo.txt"), std::string(4000, 'B'));

  NewStart();
  RunHotfix();
  EXPECT_EQ(FileFetches(), 0) << "once complete, nothing is pending";
}

}  // namespace
}  // namespace game
