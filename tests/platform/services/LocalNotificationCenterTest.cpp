/*
 * Checks the reminder schedule, its file on disk, how due reminders are shown, and the child
 * process helper. Time comes from a manual clock, so reminders fall due only when a test advances
 * it and then calls Update. Reminders need a registered channel, and both are kept in the data
 * directory, where a second center or store reads them back. A recording notifier stands in for
 * the desktop and can report that it is unavailable, which sends the reminder to the log.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/services/ChildProcess.h"
#include "platform/services/DesktopNotifier.h"
#include "platform/services/LocalNotificationCenter.h"
#include "platform/services/ReminderStore.h"
#include "tests/platform/services/support/LogRecorder.h"
#include "tests/platform/services/support/ServicesDevServer.h"

namespace services {
namespace {

using testing::LogRecorder;
using testing::TempDataDir;

// 2027-03-27 12:00:00 UTC, the day before clocks in central Europe go forward.
constexpr int64_t kBeforeDstChangeMs = 1806148800000;
constexpr int64_t kDayMs = 86400000;

// Records the text even when it reports failure, so a test can see that the desktop was tried
// before the log was used. The mutex allows Show to run on another thread while the test reads.
class RecordingNotifier final : public DesktopNotifier {
 public:
  explicit RecordingNotifier(bool available) : m_available(available) {}
  bool Show(const std::string& title, const std::string& text) override {
    std::lock_guard lock(m_mutex);
    m_shown.push_back(title + "|" + text);
    return m_available;
  }
  std::vector<std::string> Shown() const {
    // The list is copied under the lock, so the caller can compare it while Show adds more.
    std::lock_guard lock(m_mutex);
    return m_shown;
  }

 private:
  bool m_available;
  mutable std::mutex m_mutex;
  std::vector<std::string> m_shown;
};

NotificationChannel DefaultChannel() {
  return NotificationChannel{
      "Default_Channel", "Default_Channel", "General Notification", 3, false, false, false, false};
}

// The kind is repeated in the title and text, so a shown reminder can be recognised by its text
// alone. The channel id must match the one in DefaultChannel, or scheduling is refused.
ScheduledNotification Reminder(int32_t id, const std::string& kind, int64_t fireTimeUtcMs) {
  return ScheduledNotification{
      id,   "Default_Channel", "Title " + kind, "Text " + kind, "icon_0", "icon_1",
      kind, fireTimeUtcMs};
}

// Sets the process's time zone for one test.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    // The old value is copied before setenv runs, because the pointer from getenv may not stay
    // valid once the variable changes.
    if (const char* old = std::getenv("TZ"))
      m_old = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  // Restoring in the destructor also covers a test that leaves early on a failed assertion. The
  // tzset call makes the C library take up the restored zone.
  ~ScopedTimeZone() {
    if (m_old.empty())
      ::unsetenv("TZ");
    else
      ::setenv("TZ", m_old.c_str(), 1);
    ::tzset();
  }

 private:
  std::string m_old;
};

class LocalNotificationCenterTest : public ::testing::Test {
 protected:
  TempDataDir dir;
  engine::ManualClock clock{kBeforeDstChangeMs};
  std::shared_ptr<RecordingNotifier> notifier = std::make_shared<RecordingNotifier>(true);
};

TEST_F(LocalNotificationCenterTest, ScheduleAndCancelCallsLeaveTheStoredSchedule) {
  struct Step {
    const char* what;
    enum { Schedule, Cancel } action;
    int32_t id;
    int64_t inSeconds;
    std::vector<std::pair<int32_t, int64_t>> expected;  // (id, fire time) by fire time
  };
  const int64_t t0 = kBeforeDstChangeMs;
  // The steps build on one another. Id 2 is first due at t0 + 3600 * 1000, and scheduling it again
  // with 7200 s moves it to t0 + 7200000 without adding a second entry. Cancelling the unknown id
  // 12 changes nothing.
  const std::vector<Step> steps = {
      {"energy reminder", Step::Schedule, 2, 3600, {{2, t0 + 3600000}}},
      {"come back in a day", Step::Schedule, 10, 86400, {{2, t0 + 3600000}, {10, t0 + kDayMs}}},
      {"energy again replaces it", Step::Schedule, 2, 7200, {{2, t0 + 7200000}, {10, t0 + kDayMs}}},
      {"cancel one never scheduled", Step::Cancel, 12, 0, {{2, t0 + 7200000}, {10, t0 + kDayMs}}},
      {"cancel the energy reminder", Step::Cancel, 2, 0, {{10, t0 + kDayMs}}},
      {"in a week", Step::Schedule, 12, 604800, {{10, t0 + kDayMs}, {12, t0 + 7 * kDayMs}}},
  };
  {
    // This center is destroyed at the end of the scope, so the restarted one has only the file to
    // go by.
    LocalNotificationCenter center(dir.Path(), notifier, clock);
    center.RegisterChannel(DefaultChannel());
    for (const Step& step : steps) {
      if (step.action == Step::Schedule)
        ASSERT_TRUE(center.Schedule(Reminder(step.id, "KIND_" + std::to_string(step.id),
                                             clock.UtcNowMs() + step.inSeconds * 1000)));
      else
        center.Cancel(step.id);
      std::vector<std::pair<int32_t, int64_t>> scheduled;
      for (const auto& n : center.Scheduled())
        scheduled.emplace_back(n.id, n.fireTimeUtcMs);
      // The pairs are compared in the order Scheduled returns them, so this also checks the
      // sorting by fire time.
      EXPECT_EQ(scheduled, step.expected) << step.what;
    }
  }
  // A restart still knows the schedule and the channel; the file is private.
  LocalNotificationCenter restarted(dir.Path(), notifier, clock);
  ASSERT_EQ(restarted.Scheduled().size(), 2u);
  // Compares the whole reminder, so the texts, icons and kind must survive the file as well as the
  // id and time. Index 1 is the later of the two.
  EXPECT_EQ(restarted.Scheduled()[1], Reminder(12, "KIND_12", t0 + 7 * kDayMs));
  // No channel is registered on the restarted center, so success here means that it was read back
  // from the file.
  EXPECT_TRUE(restarted.Schedule(Reminder(11, "KIND_11", t0)));
  struct stat info {};
  ASSERT_EQ(::stat((dir.Path() / ReminderStore::kFileName).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(LocalNotificationCenterTest, ReminderWithoutItsChannelIsRefused) {
  LocalNotificationCenter center(dir.Path(), notifier, clock);
  // Nothing registers "Default_Channel" here. A refusal must return false and also leave no entry
  // behind.
  EXPECT_FALSE(center.Schedule(Reminder(2, "ENERGY_BELOW_20", kBeforeDstChangeMs)));
  EXPECT_TRUE(center.Scheduled().empty());
}

TEST_F(LocalNotificationCenterTest, FireTimesStayAbsoluteAcrossADaylightSavingChange) {
  ScopedTimeZone berlin("Europe/Berlin");
  LocalNotificationCenter center(dir.Path(), notifier, clock);
  center.RegisterChannel(DefaultChannel());
  // Scheduled at 13:00 CET for 86400 s later: 14:00 CEST the next day, one wall-clock hour
  // later than "the same time tomorrow".
  ASSERT_TRUE(center.Schedule(Reminder(10, "RETENTION_DAY_1", clock.UtcNowMs() + kDayMs)));
  const ScheduledNotification stored = center.Scheduled().at(0);
  EXPECT_EQ(stored.fireTimeUtcMs, kBeforeDstChangeMs + kDayMs);
  // The listing gives each time in UTC and in the local zone. CEST is two hours ahead of UTC, so
  // 12:00 UTC has to read 14:00.
  const std::string listing = ReminderStore::Describe(center.Scheduled());
  EXPECT_NE(listing.find("2027-03-28T12:00:00Z"), std::string::npos) << listing;
  EXPECT_NE(listing.find("2027-03-28 14:00:00 CEST"), std::string::npos) << listing;
  EXPECT_NE(listing.find("RETENTION_DAY_1"), std::string::npos);

  // The clock stops one millisecond short of the fire time. The single millisecond added
  // afterwards lands exactly on it, which shows that a reminder is due at its time and not only
  // after it.
  clock.Advance(static_cast<double>(kDayMs) - 1);
  center.Update();
  EXPECT_TRUE(center.Displayed().empty());
  clock.Advance(1);
  center.Update();
  ASSERT_EQ(center.Displayed().size(), 1u);
  EXPECT_TRUE(center.Scheduled().empty());
}

TEST_F(LocalNotificationCenterTest, DueRemindersShowOnceOnTheDesktopOrInTheLog) {
  LogRecorder log;
  // This notifier records the call but returns false, so the center has to fall back to the log.
  auto unavailable = std::make_shared<RecordingNotifier>(false);
  LocalNotificationCenter center(dir.Path(), unavailable, clock);
  center.RegisterChannel(DefaultChannel());
  ASSERT_TRUE(center.Schedule(Reminder(2, "ENERGY_BELOW_20", kBeforeDstChangeMs + 1000)));
  ASSERT_TRUE(center.Schedule(Reminder(10, "RETENTION_DAY_1", kBeforeDstChangeMs + kDayMs)));
  clock.Advance(1000);
  // The second Update comes with the clock unmoved and must not show the reminder again. The
  // single entry in Shown below confirms it.
  center.Update();
  center.Update();
  // The center takes no queue. RunUntil needs one to run while it waits for the log line, which
  // may arrive after Update has returned.
  engine::MainThreadQueue unused;
  ASSERT_TRUE(
      testing::RunUntil(unused, [&] { return log.Contains("reminder 2 (ENERGY_BELOW_20)"); }));
  EXPECT_EQ(unavailable->Shown(),
            std::vector<std::string>{"Title ENERGY_BELOW_20|Text ENERGY_BELOW_20"});
  ASSERT_EQ(center.Scheduled().size(), 1u);
  EXPECT_EQ(center.Scheduled()[0].id, 10);
  center.ClearDisplayed();
  EXPECT_TRUE(center.Displayed().empty());
  // A fresh store reads the file itself: the reminder already shown is gone from it, and clearing
  // the displayed ones did not remove the one still waiting.
  EXPECT_EQ(ReminderStore(dir.Path()).Scheduled().size(), 1u);
}

TEST(ReminderStoreTest, AnUnreadableFileStartsEmpty) {
  TempDataDir dir;
  {
    // The JSON breaks off inside an array, as a partly written file would. The store must log it
    // and start empty.
    std::FILE* file = std::fopen((dir.Path() / ReminderStore::kFileName).c_str(), "w");
    std::fputs("{\"channels\": [", file);
    std::fclose(file);
  }
  LogRecorder log;
  ReminderStore store(dir.Path());
  EXPECT_TRUE(store.Scheduled().empty());
  EXPECT_TRUE(log.Contains("unreadable"));
  EXPECT_EQ(ReminderStore::Describe({}), "no reminders scheduled\n");
}

TEST(ChildProcessTest, RunGivesArgumentsWithoutAShellAndStopsAProgramThatHangs) {
  TempDataDir dir;
  const std::string marker = (dir.Path() / "ran").string();
  // If a shell saw this text, either touch command would create the marker file. Arriving at
  // printf as one plain argument, it is printed back unchanged.
  const std::string hostile = "$(touch " + marker + "); `touch " + marker + "` | ; & \"'";
  std::string output;
  EXPECT_EQ(ChildProcess::Run({"printf", "%s", hostile}, output, 5000), 0);
  EXPECT_EQ(output, hostile);
  EXPECT_FALSE(std::filesystem::exists(marker));
  // A program that cannot be started gives -1, while one that runs gives its own exit code, such
  // as 3 in the next line.
  EXPECT_EQ(ChildProcess::Run({"no-such-program-here"}, output, 5000), -1);
  EXPECT_EQ(ChildProcess::Run({"sh", "-c", "exit 3"}, output, 5000), 3);
  // The limit of 100 runs out long before the 30 seconds of sleep, and a program stopped this way
  // also gives -1.
  EXPECT_EQ(ChildProcess::Run({"sleep", "30"}, output, 100), -1);
}

}  // namespace
}  // namespace services
