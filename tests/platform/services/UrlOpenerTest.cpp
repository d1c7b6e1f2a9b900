#include "platform/services/UrlOpener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/ChildProcess.h"
#include "platform/services/FakeUrlOpener.h"

namespace services {
namespace {

namespace fs = std::filesystem;

TEST(UrlOpenerTest, OnlyWebAndMailAddressesWithoutSpacesAreOpenable) {
  struct Case {
    const char* url;
    bool openable;
  };
  const Case cases[] = {
      {"https://store.example/app", true},
      {"HTTPS://store.example/app", true},
      {"http://store.example", true},
      {"mailto:help@quillmere.example?subject=%5BQ%5D%20%23123456&body=", true},
      {"-oProxyCommand=evil", false},  // would read as an option
      {"--help", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://a.example/x y", false},  // a space splits nothing here, but is refused
      {"https://a.example/\nrm -rf /", false},
      {"mailto:", false},
      {"", false},
  };
  FakeUrlOpener fake;
  for (const Case& c : cases) {
    EXPECT_EQ(UrlOpener::IsOpenable(c.url), c.openable) << c.url;
    EXPECT_EQ(fake.Open(c.url), c.openable) << c.url;
  }
  EXPECT_EQ(fake.opened.size(), 4u);
}

// The opener program here writes each argument it receives on a line of its own.
class DesktopUrlOpenerTest : public ::testing::Test {
 protected:
  DesktopUrlOpenerTest() {
    dir = fs::temp_directory_path() / ("qm-opener-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    script = dir / "opener";
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                          << (dir / "args.part").string() << "\"\nmv \""
                          << (dir / "args.part").string() << "\" \"" << (dir / "args").string()
                          << "\"\n";
    fs::permissions(script, fs::perms::owner_all);
  }
  ~DesktopUrlOpenerTest() override { fs::remove_all(dir); }

  std::vector<std::string> Arguments() {
    const fs::path out = dir / "args";
    for (int i = 0; i < 500 && !fs::exists(out); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      lines.push_back(line);
    return lines;
  }

  fs::path dir;
  fs::path script;
};

TEST_F(DesktopUrlOpenerTest, TheAddressIsTheOpenersOnlyArgumentAndNoShellReadsIt) {
  const fs::path marker = dir / "marker";
  const std::string url = "https://a.example/$(touch${IFS}" + marker.string() + ");`id`|&&";
  DesktopUrlOpener opener(script.string());
  ASSERT_TRUE(opener.Open(url));
  EXPECT_EQ(Arguments(), std::vector<std::string>{url});
  EXPECT_FALSE(fs::exists(marker));
}

TEST_F(DesktopUrlOpenerTest, ARefusedAddressOrAMissingOpenerStartsNothing) {
  DesktopUrlOpener opener(script.string());
  EXPECT_FALSE(opener.Open("-x"));
  DesktopUrlOpener missing((dir / "no-such-opener").string());
  EXPECT_FALSE(missing.Open("https://a.example/"));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(fs::exists(dir / "args"));
}

// The clipboard tools read their text on standard input.
TEST_F(DesktopUrlOpenerTest, AHelperGetsItsInputAndOneThatReadsNothingHarmsNothing) {
  const fs::path reader = dir / "reader";
  std::ofstream(reader) << "#!/bin/sh\ncat > \"$1.part\"\nmv \"$1.part\" \"$1\"\n";
  fs::permissions(reader, fs::perms::owner_all);
  const std::string text = "https://links.example/x?a=1&b=$(id)\nsecond line";
  ASSERT_TRUE(ChildProcess::Start({reader.string(), (dir / "args").string()}, text));
  const std::vector<std::string> lines = Arguments();
  EXPECT_EQ(lines,
            (std::vector<std::string>{"https://links.example/x?a=1&b=$(id)", "second line"}));
  // A helper that quits at once leaves a broken pipe behind a large input: the game goes on.
  ASSERT_TRUE(ChildProcess::Start({"true"}, std::string(1 << 20, 'x')));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(ChildProcess::Start({}));
}

}  // namespace
}  // namespace services
