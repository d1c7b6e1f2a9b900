/*
 * Runs the real program on a scratch data directory, first empty and then holding two reminders
 * written through ReminderStore, and compares the whole printed text. The directory is all that
 * the store and the program share.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/services/ReminderStore.h"

// `quillmere --list-reminders` prints what the scheduler keeps in the data directory.
namespace {

// The program's log is dropped so that only the list is compared. A pipe that cannot be opened
// gives an empty string, which matches neither expected text.
std::string ListReminders(const std::filesystem::path& dataDir) {
  const std::string command = std::string("\"") + QM_QUILLMERE + "\" --content \"" +
                              QM_CONTENT_DIR + "\" --data-dir \"" + dataDir.string() +
                              "\" --list-reminders 2>/dev/null";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr)
    return "";
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
    output += buffer;
  EXPECT_EQ(::pclose(pipe), 0);
  return output;
}

TEST(AppReminderListTest, PrintsTheKeptScheduleSoonestFirst) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("qm-app-reminders-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  EXPECT_EQ(ListReminders(dir), "no reminders scheduled\n");
  {
    // The block ends the store's life before the program opens the same directory.
    services::ReminderStore store(dir);
    store.PutChannel({"Default_Channel", "Default_Channel", "General Notification", 3, false, false,
                      false, false});
    // The later reminder is put first, so insertion order would fail the test; the two times are
    // 86,400,000 ms apart, one day.
    store.Put({10, "Default_Channel", "Come back", "t", "icon_0", "icon_1", "RETENTION_DAY_1",
               1806235200000});
    store.Put({2, "Default_Channel", "Energy", "t", "icon_0", "icon_1", "ENERGY_BELOW_20",
               1806148800000});
  }
  EXPECT_EQ(ListReminders(dir),
            "2\tENERGY_BELOW_20\t2027-03-27T12:00:00Z\tEnergy\n"
            "10\tRETENTION_DAY_1\t2027-03-28T12:00:00Z\tCome back\n");
  std::filesystem::remove_all(dir);
}

}  // namespace
