#pragma once

#include <functional>

#include "platform/assets/AssetCatalogue.h"
#include "platform/engine/Engine.h"
#include "tests/slot/MainScreenFixture.h"
#include "tests/social/FakeGameServer.h"

namespace social_server {

// The main screen whose game server is the fake one: the wire pumped every frame, the shipped
// catalogue read, and frames of 10 ms between which the server answers what came.
class ServedMainScreenFixture : public FakeGameServerBase, public mainscreen::MainScreenFixture {
 protected:
  ServedMainScreenFixture() {
    runtime.GetEngine().AddPhaseHook(engine::FramePhase::Pump, [wire = wire] { wire->Pump(); });
    auto catalogue = assets::AssetCatalogue::Current()->InitializeAsync();
    EXPECT_TRUE(runtime.RunUntil([&] { return catalogue->IsDone(); }));
  }

  // `ms` of unscaled time, served.
  void Run(double ms) {
    const double end = runtime.GetEngine().GetTime().UnscaledMs() + ms;
    while (runtime.GetEngine().GetTime().UnscaledMs() < end - 0.5) {
      server.Serve();
      runtime.StepFrames(1);
    }
    server.Serve();
  }
  // Served frames until `done`, for `limitMs` at the most; whether it came.
  bool RunUntil(const std::function<bool()>& done, double limitMs = 10000.0) {
    for (double t = 0.0; t < limitMs && !done(); t += 10.0) {
      server.Serve();
      runtime.StepFrames(1);
    }
    return done();
  }
};

}  // namespace social_server
