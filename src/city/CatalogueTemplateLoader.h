#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/assets/AssetCatalogue.h"
#include "platform/engine/Owner.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Task.h"

namespace game {

// Loads one view template at a time from the asset catalogue by its address, as the city views
// do: an address the catalogue lacks ends the load at once (no retry can bring it back), while
// a failed or stalled download offers the player a retry of the same address. A newer load or
// a time-out drops the late answer of the attempt before it. Every callback is skipped once
// the owner is gone.
class CatalogueTemplateLoader {
 public:
  // How a stalled attempt is found: the loading panel's progress, which fails after a minute
  // without a finished download, or a fixed time from the start.
  enum class StallWatch { LoadingPanelProgress, Deadline };

  struct Request {
    std::string address;
    std::function<void()> onMissing;  // not in the catalogue (logged)
    // The parsed template, or nothing when the asset is not a usable one (logged).
    std::function<void(std::optional<engine::Prefab>)> onLoaded;
  };

  // `logTag` and `subject` name the loads in the log: "[WorldMap]" and "city button".
  CatalogueTemplateLoader(engine::Owner owner, std::string logTag, std::string subject,
                          StallWatch watch, double deadlineMs = 0.0);

  void Load(Request request);
  // Gives up a stalled attempt and offers its retry; call it while waiting for the load.
  void CheckTimeout();

 private:
  void OnCompleted(uint64_t attempt, assets::AssetCatalogue::AssetOperation& op);
  void OnLoaded(const std::shared_ptr<assets::Asset>& asset);
  void OnFailed(const std::string& error);
  bool HasStalled() const;
  void Abandon();

  engine::Owner m_owner;
  std::string m_logTag;
  std::string m_subject;
  StallWatch m_watch;
  double m_deadlineMs;

  Request m_request;
  uint64_t m_attempt = 0;  // a late answer of an abandoned attempt is ignored
  std::shared_ptr<assets::AssetCatalogue::AssetOperation> m_load;
  std::optional<engine::Task<void>> m_progress;  // with LoadingPanelProgress
  double m_loadStartMs = 0.0;                    // with Deadline
};

}  // namespace game
