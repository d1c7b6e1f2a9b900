/*
 * Drives the notification manager against the fixture's push, scheduler, analytics and identity
 * services and compares what reaches them. A reminder is registered by kind with a delay in
 * seconds and arrives in the scheduler under the kind's number, with an absolute UTC time in
 * milliseconds. Openings travel the other way: the manager picks up the last opened notification
 * at Init or when the application resumes, and sends it to analytics. Tests prepare settings,
 * player data or an opening before they call Init, since Init acts on them.
 */
#include "src/startup/NotificationManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "src/network/schemas/PlayerSchema.h"
#include "tests/startup/ServicesFixture.h"

namespace {

using game::NotificationManager;
using game::NotificationType;
using services::ScheduledNotification;

class NotificationManagerTest : public startuptest::ServicesFixture {
 protected:
  // The component is added but Init is left to each test, so that a test can first set up what
  // Init reads.
  NotificationManagerTest() {
    manager = &init->CreateGameObject("NotificationManager").AddComponent<NotificationManager>();
  }

  // Reads the runtime's own clock, the one the tests can set, so expected fire times can be exact.
  int64_t Now() { return runtime.GetClock().UtcNowMs(); }

  // Builds the whole record the scheduler should hold, so that one comparison covers every field
  // set here. The text is derived from the title, which is why the tests register "E" together
  // with "E text".
  static ScheduledNotification Reminder(NotificationType type, const std::string& title,
                                        int64_t fireTimeUtcMs) {
    ScheduledNotification expected;
    expected.id = static_cast<int32_t>(type);
    expected.channelId = "Default_Channel";
    expected.title = title;
    expected.text = title + " text";
    expected.smallIcon = "icon_0";
    expected.largeIcon = "icon_1";
    expected.intentData = game::NameOf(type);
    expected.fireTimeUtcMs = fireTimeUtcMs;
    return expected;
  }

  NotificationManager* manager = nullptr;
};

TEST_F(NotificationManagerTest, InitStartsPushRegistersTheChannelAndAsksForPermission) {
  settings::Settings values;
  values.SetString(NotificationManager::kPushAppIdSetting, "0f8fad5b-d9cb-469f-a165-70867728950e");
  // The settings must be current before Init, which takes the push application id from them.
  settings::Settings::SetCurrent(values);
  manager->Init();
  runtime.StepFrames(2);
  ASSERT_TRUE(Push().Started());
  EXPECT_EQ(Push().StartOptions()->appId, "0f8fad5b-d9cb-469f-a165-70867728950e");
  EXPECT_TRUE(Push().StartOptions()->showInForeground);
  EXPECT_TRUE(Push().PermissionRequested());
  services::NotificationChannel channel;
  channel.id = "Default_Channel";
  channel.name = "Default_Channel";
  channel.description = "General Notification";
  channel.importance = 3;
  EXPECT_EQ(Notifications().Channels(),
            (std::map<std::string, services::NotificationChannel>{{"Default_Channel", channel}}));
}

// Each step is one call; the scheduler and the run's map are compared after each.
TEST_F(NotificationManagerTest, SchedulesAndCancelsByKind) {
  manager->Init();
  // Read once for all steps: no frames run between them, so the clock stands still and each delay
  // counts from the same instant.
  const int64_t start = Now();
  struct Step {
    const char* what;
    std::function<void()> call;
    std::vector<ScheduledNotification> scheduled;
    std::vector<NotificationType> known;
  };
  const int64_t day = 86400 * 1000;
  // Registering a kind again replaces its reminder, so there is one entry with the later time.
  // Delays are seconds and fire times milliseconds: 7200 becomes start + 7200000.
  const std::vector<Step> steps = {
      {"energy in an hour",
       [&] {
         manager->RegisterNotification(NotificationType::ENERGY_BELOW_20, "E", "E text", 3600);
       },
       {Reminder(NotificationType::ENERGY_BELOW_20, "E", start + 3600 * 1000)},
       {NotificationType::ENERGY_BELOW_20}},
      {"energy again, later: one reminder with the later time",
       [&] {
         manager->RegisterNotification(NotificationType::ENERGY_BELOW_20, "E", "E text", 7200);
       },
       {Reminder(NotificationType::ENERGY_BELOW_20, "E", start + 7200 * 1000)},
       {NotificationType::ENERGY_BELOW_20}},
      {"come back after a day",
       [&] {
         manager->RegisterNotification(NotificationType::RETENTION_DAY_1, "R", "R text", 86400);
       },
       {Reminder(NotificationType::ENERGY_BELOW_20, "E", start + 7200 * 1000),
        Reminder(NotificationType::RETENTION_DAY_1, "R", start + day)},
       {NotificationType::ENERGY_BELOW_20, NotificationType::RETENTION_DAY_1}},
      {"energy removed",
       [&] { manager->RemoveNotification(NotificationType::ENERGY_BELOW_20); },
       {Reminder(NotificationType::RETENTION_DAY_1, "R", start + day)},
       {NotificationType::RETENTION_DAY_1}},
      {"a kind never scheduled is cancelled by its id",
       [&] { manager->RemoveNotification(NotificationType::RETENTION_DAY_7); },
       {Reminder(NotificationType::RETENTION_DAY_1, "R", start + day)},
       {NotificationType::RETENTION_DAY_1}},
  };
  for (const Step& step : steps) {
    step.call();
    EXPECT_EQ(Notifications().Scheduled(), step.scheduled) << step.what;
    std::vector<NotificationType> known;
    for (const auto& [type, fireTime] : manager->RegisteredNotifications())
      known.push_back(type);
    EXPECT_EQ(known, step.known) << step.what;
  }
  // The first 2 comes from replacing the energy reminder, the second from removing it, and 12 from
  // the kind that was never scheduled. A first registration cancels nothing, so 10 is absent.
  EXPECT_EQ(Notifications().Cancelled(), (std::vector<int32_t>{2, 2, 12}));
}

// The fire time is an absolute instant: a local clock that changes its offset (a
// daylight-saving change) between scheduling and firing moves nothing.
TEST_F(NotificationManagerTest, FireTimesAreAbsoluteAcrossADaylightSavingChange) {
  manager->Init();
  runtime.GetClock().SetUtcNowMs(1774744200000);  // 2026-03-29 00:30 UTC, before the change
  runtime.GetDevice().localOffsetSeconds = 3600;
  manager->RegisterNotification(NotificationType::RETENTION_DAY_3, "R", "R text", 259200);
  // The offset moves from one to two hours after the reminder is set. A fire time kept as local
  // wall time would now be 3600 s off; the expected one is exactly three days, 259200 s, after the
  // set instant.
  runtime.GetDevice().localOffsetSeconds = 7200;
  ASSERT_EQ(Notifications().Scheduled().size(), 1u);
  EXPECT_EQ(Notifications().Scheduled()[0].fireTimeUtcMs, 1774744200000 + 259200000);
}

TEST_F(NotificationManagerTest, AnOpeningFromAReminderIsReportedOnce) {
  game::PlayerSchema player;
  player._id = "uid-9";
  // The player's id must be known before the opening is reported, because it goes out as the
  // FirebaseUID parameter.
  game::PlayerDataController::SetLoginRetrievePlayerData(player);
  StartedFirebaseManager();
  // Drops events recorded while Firebase started, so that the list below holds just the opening.
  Analytics().Clear();
  Notifications().SetLastOpened(services::OpenedNotification{10, "RETENTION_DAY_1"});
  manager->Init();
  runtime.StepFrames(2);
  const startuptest::AnalyticsEvent opened{
      "local_push", {{"NotificationType", "RETENTION_DAY_1"}, {"FirebaseUID", "uid-9"}}};
  EXPECT_EQ(Analytics().Events(), std::vector<startuptest::AnalyticsEvent>{opened});
  EXPECT_EQ(Notifications().ClearDisplayedCount(), 1);

  // Resuming makes the manager look for an opening again. The one from Init is already reported,
  // so the event count stays at 1.
  runtime.GetEngine().SetApplicationPaused(true);
  runtime.GetEngine().SetApplicationPaused(false);
  runtime.StepFrames(2);
  EXPECT_EQ(Analytics().Events().size(), 1u) << "the same opening is not reported again";

  // A new opening after the first is reported on resume, which shows that the earlier silence was
  // due to the repeated opening and not to resuming.
  Notifications().SetLastOpened(services::OpenedNotification{77, "?"});
  runtime.GetEngine().SetApplicationPaused(true);
  runtime.GetEngine().SetApplicationPaused(false);
  runtime.StepFrames(2);
  // Stops the test here if the second event is missing, before it is read by index.
  ASSERT_EQ(Analytics().Events().size(), 2u);
  EXPECT_EQ(Analytics().Events()[1].parameters[0],
            (services::AnalyticsParameter{"NotificationType", "77"}))
      << "an id of no kind is sent as its number";
}

TEST_F(NotificationManagerTest, ThePushUserIdIsBoundWithTheCurrentToken) {
  game::FirebaseManager& firebase = StartedFirebaseManager();
  manager->Init();
  // Without a signed-in account there is no token to bind the id with, so the call leaves the push
  // service without a user id.
  manager->SetExternalUserID("uid-1");
  EXPECT_TRUE(Push().ExternalUserId().empty()) << "no token yet";
  firebase.AnonymouslyLogin();
  // Login finishes over later frames, and the account with its uid is read only after it is ready.
  ASSERT_TRUE(runtime.RunUntil([&] { return firebase.IsAnonymousLoginReady(); }));
  manager->SetExternalUserID(Identity().CurrentAccount()->uid);
  // Binding is not immediate after the call, so frames run before the push service is checked.
  runtime.StepFrames(2);
  EXPECT_EQ(Push().ExternalUserId(), Identity().CurrentAccount()->uid);
}

}  // namespace
