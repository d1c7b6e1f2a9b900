#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Task.h"
#include "src/startup/TaskState.h"

namespace assets {
class AssetCatalogue;
}

namespace game {

// Brings the asset catalogue up to date and, after a change, downloads the content of the
// label "Download" with a byte bar on the loading screen. Only a catalogue system that does
// not initialise makes the step run again; every other failure continues the loading with
// the content already here.
class HotfixTask : public TaskState {
 public:
  static constexpr const char* REMOTE_CATALOG_URL = "";
  static constexpr const char* REMOTE_DOWNLOAD_LABEL = "Download";
  static constexpr int FINISH_WAIT_MILLISECONDS = 200;

  // The value is the step's progress in percent.
  enum class LoadingProgress : int32_t {
    Initializing = 0,
    Error = 1,
    Initialized = 10,
    LoadSecondaryCatalog = 20,
    CheckCatalog = 30,
    UpdateCatalog = 35,
    CheckDownloadSize = 45,
    DownloadDependency = 50,
    Completed = 100,
  };

  // Default: the current catalogue (assets::AssetCatalogue::Current()) when the step starts.
  explicit HotfixTask(std::shared_ptr<assets::AssetCatalogue> catalogue = nullptr);

  int ProgressValue() override { return static_cast<int>(m_hotfixProgress); }
  std::string StateDescription() override;
  LoadingProgress Progress() const { return m_hotfixProgress; }

 protected:
  void StartTask() override;
  bool OnUpdate() override;
  CompleteStatusType OnComplete() override;

 private:
  using Self = std::weak_ptr<HotfixTask>;
  static engine::Task<> HandleCatalogInitialize(Self self);
  static engine::Task<> HandleCatalogUpdate(Self self, std::string loadCatalogURL);
  static engine::Task<> HandleDownloadDependency(Self self, std::vector<std::string> keys);
  void Finish(LoadingProgress progress) {
    m_hotfixProgress = progress;
    m_completedHotfix = true;
  }

  std::shared_ptr<assets::AssetCatalogue> m_catalogue;
  std::shared_ptr<assets::AssetCatalogue> m_givenCatalogue;
  std::string m_messageBuilder;
  int m_dotCounter = 0;
  bool m_completedHotfix = false;
  LoadingProgress m_hotfixProgress = LoadingProgress::Initializing;
};

}  // namespace game
