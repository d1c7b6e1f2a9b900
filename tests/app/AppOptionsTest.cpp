/*
 * Feeds whole command lines to the option parser and compares the outcome with fixed answers, then
 * does the same for the arguments of a restarted run, the search for the content and art folders,
 * and a bot's summary line and data folder. The rejection, restart and summary tests walk tables,
 * one row a case. The folder tests grow a scratch tree under the temporary directory, named after
 * the process id so that parallel runs do not meet, and ask again after each addition, so their
 * steps depend on order.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/AppPaths.h"
#include "app/BotRun.h"
#include "app/RunRestart.h"

namespace {

// Parse takes the arguments without the program's name; its result tests false when they are
// refused, and the reason is then in `error`.
TEST(AppOptionsTest, ParsesTheRunFlagsAndRejectsBadOnes) {
  std::string error;
  auto options =
      app::AppOptions::Parse({"--headless", "--frames", "120", "--settings", "s.json"}, error);
  ASSERT_TRUE(options);
  EXPECT_TRUE(options->headless);
  EXPECT_EQ(options->frames, 120);
  EXPECT_EQ(options->settingsFile, "s.json");
  EXPECT_FALSE(options->listReminders);

  // The link has to come through unchanged, query string included.
  auto linked = app::AppOptions::Parse(
      {"--open-link", "https://links.example/AbC123?x=1", "--list-reminders"}, error);
  ASSERT_TRUE(linked) << error;
  EXPECT_EQ(linked->openLink, "https://links.example/AbC123?x=1");
  EXPECT_TRUE(linked->listReminders);

  // One refused command line, and a piece of the message it must produce; matching a piece leaves
  // the rest of the wording free to change.
  struct Bad {
    std::vector<std::string> args;
    const char* fragment;
  };
  // Several rows guard one rule from different sides: "12x" starts with a number but is refused as
  // a whole, and --bot with --script is refused in either order, so the check cannot hang on which
  // comes first.
  const Bad cases[] = {{{"--frames"}, "needs a value"},
                       {{"--frames", "-3"}, "whole number"},
                       {{"--frames", "12x"}, "whole number"},
                       {{"--fullscreen"}, "unknown argument"},
                       {{"--open-link"}, "needs a value"},
                       {{"--open-link", "ftp://x.example/a"}, "http or https"},
                       {{"--open-link", "https://"}, "http or https"},
                       {{"--open-link", "https://a.example/x y"}, "http or https"},
                       {{"--contact-sheet", "s.png", "--lang", "FR"}, "EN or JP"},
                       {{"--lang", "JP"}, "goes with --contact-sheet"},
                       {{"--time-limit", "0"}, "above 0"},
                       {{"--time-limit", "ten"}, "above 0"},
                       {{"--script"}, "needs a value"},
                       {{"--script-from", "3"}, "goes with --script"},
                       {{"--script", "a.play", "--script-from", "0"}, "line number from 1"},
                       {{"--script", "a.play", "--script-from", "x"}, "line number from 1"},

                       {{"--bot"}, "needs a value"},
                       {{"--bot", "a.play", "--script", "b.play"}, "one script a run"},
                       {{"--script", "a.play", "--bot", "a.play"}, "one script a run"},
                       {{"--bot", "a.play", "--bot", "b.play"}, "one script a run"},
                       {{"--bot", "a.play", "--frames", "60"}, "to the end"},
                       {{"--bot", "a.play", "--list-reminders"}, "to the end"},
                       {{"--contact-sheet", "s.png", "--bot", "a.play"}, "to the end"}};
  for (const Bad& bad : cases) {
    // Neighbouring rows often expect the same fragment ("-3" and "12x" both want "whole number"),
    // so a message left from the row before could pass for this one's.
    error.clear();
    EXPECT_FALSE(app::AppOptions::Parse(bad.args, error));
    EXPECT_NE(error.find(bad.fragment), std::string::npos) << error;
  }
}

}  // namespace

namespace {

// A restarted run keeps every other argument, is pinned to the data directory the first run
// used (a run without --data-dir would otherwise land wherever the default points), and gets
// the line and the time left in place of any earlier ones.
TEST(RunRestartTest, TheNextStartGoesOnFromTheLineWithTheTimeLeft) {
  using Args = std::vector<std::string>;
  // `secondsLeft` is empty for a run without a time limit, which is different from 0, a limit that
  // has run out.
  struct Case {
    const char* what;
    Args arguments;
    std::optional<long> secondsLeft;
    Args next;
  };
  const Case cases[] = {
      {"a first restart",
       {"--headless", "--script", "p.play", "--time-limit", "300", "--settings", "s.json"},
       250,
       {"--headless", "--script", "p.play", "--settings", "s.json", "--data-dir", "/d",
        "--script-from", "42", "--time-limit", "250"}},
      {"a second restart",
       {"--script", "p.play", "--data-dir", "/d", "--script-from", "7", "--time-limit", "9"},
       0,
       {"--script", "p.play", "--data-dir", "/d", "--script-from", "42", "--time-limit", "1"}},
      {"no time limit",
       {"--script", "p.play"},
       {},
       {"--script", "p.play", "--data-dir", "/d", "--script-from", "42"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(app::RunRestart::NextArguments(c.arguments, "/d", 42, c.secondsLeft), c.next);
    std::string error;
    // The expected list goes back through the parser, since a restart is of use only if the next
    // process accepts the arguments it is given.
    auto parsed = app::AppOptions::Parse(c.next, error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->scriptFromLine, 42);
  }
}

// Without --frames the screenshot run gets kScreenshotFrames as its count, which is what ends it.
TEST(AppOptionsTest, AScreenshotRunIsHeadlessAndStopsByItself) {
  std::string error;
  auto shot = app::AppOptions::Parse({"--screenshot", "out.png"}, error);
  ASSERT_TRUE(shot) << error;
  EXPECT_EQ(shot->screenshotFile, "out.png");
  EXPECT_TRUE(shot->RunsHeadless());
  EXPECT_EQ(shot->frames, app::AppOptions::kScreenshotFrames);

  // A count given by hand wins over the screenshot's default, here even though it stands before
  // --screenshot.
  auto counted = app::AppOptions::Parse({"--frames", "3", "--screenshot", "out.png"}, error);
  ASSERT_TRUE(counted);
  EXPECT_EQ(counted->frames, 3);

  auto sheet = app::AppOptions::Parse({"--contact-sheet", "sheet.png", "--lang", "JP"}, error);
  ASSERT_TRUE(sheet) << error;
  EXPECT_EQ(sheet->contactSheetFile, "sheet.png");
  EXPECT_EQ(sheet->language, "JP");
  EXPECT_TRUE(sheet->RunsHeadless());

  // An empty command line is valid and means a window and no frame count.
  auto windowed = app::AppOptions::Parse({}, error);
  ASSERT_TRUE(windowed);
  EXPECT_FALSE(windowed->RunsHeadless());
  EXPECT_FALSE(windowed->frames);
  EXPECT_FALSE(app::AppOptions::Parse({"--screenshot"}, error));
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// The list is kept by hand: an option is checked here once its name is added.
TEST(AppOptionsTest, HelpNamesEveryOption) {
  const std::string help = app::AppOptions::Help();
  for (const char* option :
       {"--headless", "--frames", "--screenshot", "--content", "--settings", "--data-dir",
        "--open-link", "--list-reminders", "--contact-sheet", "--lang", "--script", "--bot",
        "--time-limit", "--report-timing", "--help"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
}

TEST(AppPathsTest, ContentIsFoundFromTheExecutableWhereverTheGameStarts) {
  const fs::path root = fs::temp_directory_path() / ("qm-paths-" + std::to_string(::getpid()));
  // Folders left by an earlier process with the same id would be found by the first lookup, which
  // has to find nothing.
  fs::remove_all(root);
  const fs::path executable = root / "build" / "app" / "quillmere";
  fs::create_directories(executable.parent_path());
  // An empty file is enough, as the lookup is given the executable's path and never runs it.
  std::ofstream(executable) << "";
  EXPECT_EQ(app::AppPaths::ContentDirectory("", executable), fs::path("content"))
      << "nothing found: the working directory's, as before";
  // This folder is two levels above the executable's own, build/app; the one made next hangs off
  // build, one level above, and therefore wins although both exist.
  fs::create_directories(root / "content");
  std::ofstream(root / "content" / "settings.json") << "{}";
  EXPECT_EQ(app::AppPaths::ContentDirectory("", executable), root / "content");
  fs::create_directories(root / "build" / "share" / "quillmere" / "content");
  std::ofstream(root / "build" / "share" / "quillmere" / "content" / "settings.json") << "{}";
  EXPECT_EQ(app::AppPaths::ContentDirectory("", executable),
            root / "build" / "share" / "quillmere" / "content")
      << "the nearest wins";
  // A directory named by the caller is returned as it is: "mine" does not exist, and a folder that
  // could be found does.
  EXPECT_EQ(app::AppPaths::ContentDirectory("mine", executable), fs::path("mine"));
  fs::remove_all(root);
}

// The build tree's build/art/ beside the repository's content/art/ sources: only a folder
// holding rasterised pictures (1x/) counts.
TEST(AppPathsTest, TheArtFolderIsTheNearestOneHoldingPictures) {
  const fs::path root = fs::temp_directory_path() / ("qm-art-paths-" + std::to_string(::getpid()));
  fs::remove_all(root);
  const fs::path executable = root / "build" / "app" / "quillmere";
  fs::create_directories(executable.parent_path());
  std::ofstream(executable) << "";
  // The sources' folder is there from the start, so the empty answer below also shows that it is
  // not taken for pictures.
  fs::create_directories(root / "content" / "art");
  fs::create_directories(root / "art");  // no 1x/: not pictures
  EXPECT_EQ(app::AppPaths::ArtDirectory(executable), fs::path()) << "none: the stand-ins";
  fs::create_directories(root / "art" / "1x");
  EXPECT_EQ(app::AppPaths::ArtDirectory(executable), root / "art");
  // build/art is reached one level above build/app and art two levels above, so the later folder
  // takes over from the earlier.
  fs::create_directories(root / "build" / "art" / "1x");
  EXPECT_EQ(app::AppPaths::ArtDirectory(executable), root / "build" / "art") << "the nearest wins";
  fs::remove_all(root);
}

}  // namespace

namespace {

// A bot is headless and bounded even when the command line says neither; a limit it is given
// stands.
TEST(AppOptionsTest, ABotPlaysItsScriptHeadlessWithinATimeLimit) {
  std::string error;
  auto bot = app::AppOptions::Parse({"--bot", "run.play", "--settings", "s.json"}, error);
  ASSERT_TRUE(bot) << error;
  EXPECT_TRUE(bot->bot);
  EXPECT_EQ(bot->scriptFile, "run.play");
  EXPECT_TRUE(bot->RunsHeadless());
  EXPECT_FALSE(bot->frames) << "a bot ends on its last step, not a frame count";
  EXPECT_EQ(bot->timeLimitSeconds, app::AppOptions::kBotTimeLimitSeconds);
  // Parsing leaves the data folder open; making a fresh one is a separate step, tested further
  // down.
  EXPECT_TRUE(bot->dataDir.empty());

  // The limit stands before --bot here, so the bot's default must not overwrite a value already
  // read.
  auto limited = app::AppOptions::Parse({"--time-limit", "90", "--bot", "run.play"}, error);
  ASSERT_TRUE(limited) << error;
  EXPECT_EQ(limited->timeLimitSeconds, 90);

  // The same script without --bot gets neither the time limit nor the headless run: both come from
  // --bot, not from having a script.
  auto player = app::AppOptions::Parse({"--script", "run.play"}, error);
  ASSERT_TRUE(player) << error;
  EXPECT_FALSE(player->bot);
  EXPECT_FALSE(player->RunsHeadless()) << "a scripted run keeps its window";
  EXPECT_FALSE(player->timeLimitSeconds);
}

// An Outcome holds the script, the steps done, the steps in all, the requests, the seconds and the
// failure, in that order. The bot load test picks the request count out of this line after "
// steps, " and looks for ", passed", so a change of wording has to be made there too.
TEST(BotRunTest, TheSummaryNamesTheScriptItsCountsAndTheFailedStep) {
  struct Case {
    app::BotRun::Outcome outcome;
    const char* line;
  };
  // An empty failure text means passed. Equal counts print once (42 and 42 give "42 steps"),
  // unequal ones as "12 of 42 steps"; "step" is singular when the total is 1, and seconds keep one
  // decimal, so 0.04 prints as 0.0.
  const Case cases[] = {
      {{"tutorial.play", 42, 42, 57, 12.34, ""},
       "bot: tutorial.play, 42 steps, 57 requests, 12.3 s, passed"},
      {{"tutorial.play", 12, 42, 20, 31.0,
        "at line 13: wait-text Top/Coins 10: the run is still going after 30 s"},
       "bot: tutorial.play, 12 of 42 steps, 20 requests, 31.0 s, failed at line 13: wait-text "
       "Top/Coins 10: the run is still going after 30 s"},
      {{"empty.play", 0, 0, 0, 0.04, ""}, "bot: empty.play, 0 steps, 0 requests, 0.0 s, passed"},
      {{"one.play", 0, 1, 3, 2.0, "at line 4: wait-scene Game: the game closed itself"},
       "bot: one.play, 0 of 1 step, 3 requests, 2.0 s, failed at line 4: wait-scene Game: the "
       "game closed itself"}};
  for (const Case& c : cases)
    EXPECT_EQ(app::BotRun::Summary(c.outcome), c.line);
}

// Bots started side by side each sign in as a new guest: no folder is handed out twice, and
// none is readable by other users.
TEST(BotRunTest, EveryFreshDataDirectoryIsNewEmptyAndPrivate) {
  const fs::path parent = fs::temp_directory_path() / ("qm-bot-dirs-" + std::to_string(::getpid()));
  fs::remove_all(parent);
  fs::create_directories(parent);
  std::string error;
  auto first = app::BotRun::MakeFreshDataDirectory(parent, error);
  auto second = app::BotRun::MakeFreshDataDirectory(parent, error);
  ASSERT_TRUE(first && second) << error;
  EXPECT_NE(*first, *second);
  // Both folders are checked only after both calls, so the second call must also have left the
  // first folder empty.
  for (const fs::path& made : {*first, *second}) {
    EXPECT_EQ(made.parent_path(), parent);
    EXPECT_TRUE(fs::is_empty(made));
    struct stat info {};
    ASSERT_EQ(::stat(made.c_str(), &info), 0);
    // The mask drops the file type bits from the mode; 0700 leaves access to the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
  }
  // A missing parent is an error and is not created on the way.
  EXPECT_FALSE(app::BotRun::MakeFreshDataDirectory(parent / "missing", error));
  EXPECT_NE(error.find("cannot make a data folder"), std::string::npos) << error;
  fs::remove_all(parent);
}

}  // namespace
