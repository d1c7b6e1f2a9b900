/*
 * Keeps one process-wide set of service pointers and replaces it as a whole. Current returns a
 * reference to that one slot, so a reference taken earlier shows the new set after SetCurrent. The
 * swap takes no lock, so no other thread may be reading the set meanwhile.
 */
#include "platform/services/HostedServices.h"

#include "platform/services/AnalyticsRecorder.h"
#include "platform/services/FakeAppStore.h"
#include "platform/services/FakeClipboard.h"
#include "platform/services/FakeIdentity.h"
#include "platform/services/FakeLocalNotifications.h"
#include "platform/services/FakePush.h"
#include "platform/services/FakeRemoteConfig.h"
#include "platform/services/FakeShareSheet.h"
#include "platform/services/FakeShortLinks.h"
#include "platform/services/FakeSocialNetwork.h"
#include "platform/services/FakeUrlOpener.h"

namespace services {

namespace {

HostedServices& Slot() {
  static HostedServices current;
  return current;
}

}  // namespace

HostedServices& HostedServices::Current() {
  return Slot();
}

void HostedServices::SetCurrent(HostedServices services) {
  // The old set is moved aside so that its clients are destroyed on return, and a destructor that
  // looks at Current finds the new set, not a half-replaced one.
  HostedServices old = std::move(Slot());
  Slot() = std::move(services);
  // `old` goes here, after the new set is in place.
}

// Builds the set without installing it; the caller passes it to SetCurrent. The two agents get
// separate recorders, so crash reports and analytics do not mix.
HostedServices HostedServices::WithFakes(engine::MainThreadQueue& mainThread) {
  HostedServices fakes;
  fakes.identity = std::make_shared<FakeIdentity>(mainThread);
  fakes.social = std::make_shared<FakeSocialNetwork>(mainThread);
  fakes.remoteConfig = std::make_shared<FakeRemoteConfig>(mainThread);
  fakes.analytics = std::make_shared<AnalyticsRecorder>();
  fakes.crashAgent = std::make_shared<AnalyticsRecorder>();
  fakes.push = std::make_shared<FakePush>(mainThread);
  fakes.notifications = std::make_shared<FakeLocalNotifications>();
  fakes.store = std::make_shared<FakeAppStore>(mainThread);
  fakes.urlOpener = std::make_shared<FakeUrlOpener>();
  fakes.clipboard = std::make_shared<FakeClipboard>();
  fakes.shareSheet = std::make_shared<FakeShareSheet>();
  fakes.shortLinks = std::make_shared<FakeShortLinks>(mainThread);
  return fakes;
}

}  // namespace services
