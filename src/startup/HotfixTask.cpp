/*
 * Runs the content update as a chain of three coroutines: initialise the catalogue, check and
 * update it, then download. Each one starts the next, and the chain stops early when there is
 * nothing more to do or something fails. They share m_hotfixProgress and m_completedHotfix with
 * the polled side: OnUpdate waits for the flag, and OnComplete restarts the step only when the
 * progress is Error. The coroutines hold the task weakly and lock it again after a wait, so a task
 * destroyed in the meantime ends the work quietly.
 */
#include "src/startup/HotfixTask.h"

#include <exception>

#include "platform/assets/AssetCatalogue.h"
#include "platform/engine/Log.h"
#include "platform/engine/WaitAwaiter.h"
#include "src/framework/FiniteStateMachine.h"
#include "src/startup/LoginMenuController.h"

namespace game {

namespace {

// True once the operation has answered (or was released, and never will).
template <typename T>
std::function<bool()> Settled(const assets::OperationPtr<T>& op) {
  return [op] { return !op || op->IsDone() || !op->IsValid(); };
}

template <typename T>
bool Succeeded(const assets::OperationPtr<T>& op) {
  // An operation that never started is null and counts as failed, so callers need just this one
  // test after the wait.
  return op && op->Status() == assets::AsyncStatus::Succeeded;
}

// The operation `start` begins, or none when it throws (its reason in `failure`).
template <typename Start>
auto Started(Start start, std::string& failure) -> decltype(start()) {
  try {
    return start();
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "unknown error";
  }
  return nullptr;
}

}  // namespace

HotfixTask::HotfixTask(std::shared_ptr<assets::AssetCatalogue> catalogue)
    : m_givenCatalogue(std::move(catalogue)) {}

void HotfixTask::StartTask() {
  // A restart enters here again, so the flag and the Error progress of the last run must be
  // cleared or the step would end at once.
  m_completedHotfix = false;
  m_hotfixProgress = LoadingProgress::Initializing;
  // Chosen anew at each start; m_givenCatalogue stays untouched, so a restart without a given one
  // picks up whatever is current then.
  m_catalogue = m_givenCatalogue ? m_givenCatalogue : assets::AssetCatalogue::Current();
  HandleCatalogInitialize(WeakSelf<HotfixTask>()).Forget();
}

bool HotfixTask::OnUpdate() {
  if (!m_completedHotfix)
    return true;
  LogLoginStep("02_Hotfix_Completed");
  return false;
}

CompleteStatusType HotfixTask::OnComplete() {
  if (m_hotfixProgress != LoadingProgress::Error)
    return CompleteStatusType::Continue;
  engine::Log::Warning("[HotfixTask] the content catalogue did not initialise; trying again in " +
                       std::to_string(FiniteStateMachine::RESTART_DELAY_MILLISECONDS) + " ms");
  return CompleteStatusType::Restart;
}

std::string HotfixTask::StateDescription() {
  return DescriptionWithDots(m_messageBuilder, m_dotCounter, "^loading_message2");
}

// Every handler ends the step's work on all its paths, a thrown error included, so the
// poll never waits for ever. The catalogue's calls are guarded where they are made; the
// waits themselves cannot throw.
engine::Task<> HotfixTask::HandleCatalogInitialize(Self self) {
  std::shared_ptr<assets::AssetCatalogue> catalogue;
  if (auto step = self.lock())
    catalogue = step->m_catalogue;
  std::string failure = "no content catalogue";
  // Without a catalogue nothing starts, and the text already in `failure` becomes the logged
  // reason.
  auto init = catalogue ? Started([&] { return catalogue->InitializeAsync(); }, failure) : nullptr;
  if (init) {
    const auto settled = Settled(init);
    co_await engine::WaitUntil(settled);
    failure = init->Error();
  }
  auto step = self.lock();
  if (!step)
    co_return;
  if (!Succeeded(init)) {
    engine::Log::Warning("[HotfixTask] catalogue initialisation failed: " + failure);
    step->Finish(LoadingProgress::Error);
    co_return;
  }
  step->m_hotfixProgress = LoadingProgress::Initialized;
  HandleCatalogUpdate(self, REMOTE_CATALOG_URL).Forget();
}

engine::Task<> HotfixTask::HandleCatalogUpdate(Self self, std::string loadCatalogURL) {
  std::shared_ptr<assets::AssetCatalogue> catalogue;
  if (auto step = self.lock()) {
    catalogue = step->m_catalogue;
    step->m_hotfixProgress = LoadingProgress::CheckCatalog;
  }
  // A secondary catalogue would be loaded from loadCatalogURL; none is configured.
  (void)loadCatalogURL;
  std::string failure;
  auto check = Started([&] { return catalogue->CheckForCatalogUpdates(); }, failure);
  if (check) {
    const auto settled = Settled(check);
    co_await engine::WaitUntil(settled);
    failure = check->Error();
  }
  const bool checked = Succeeded(check);
  // The list is copied out here because the operation is released next.
  const std::vector<std::string> changed = checked ? check->Result() : std::vector<std::string>();
  if (check)
    check->Release();
  {
    // Locked in a block of its own, so the strong reference is dropped before the wait for the
    // update below.
    auto step = self.lock();
    if (!step)
      co_return;
    // Ends without Finish: the progress stays at CheckCatalog (30), which is not Error, so
    // OnComplete lets the loading continue.
    if (!checked) {
      engine::Log::Warning("[HotfixTask] catalogue check failed, the content stays as it is: " +
                           failure);
      step->m_completedHotfix = true;
      co_return;
    }
    step->m_hotfixProgress = LoadingProgress::UpdateCatalog;
    // Content is downloaded only after a catalogue change.
    if (changed.empty()) {
      step->Finish(LoadingProgress::Completed);
      co_return;
    }
  }
  auto update = Started([&] { return catalogue->UpdateCatalogs(changed); }, failure);
  if (update) {
    const auto settled = Settled(update);
    co_await engine::WaitUntil(settled);
    failure = update->Error();
  }
  const bool updated = Succeeded(update);
  if (update)
    update->Release();
  auto step = self.lock();
  if (!step)
    co_return;
  // As with a failed check, the progress stays where it is, here at UpdateCatalog (35), and the
  // loading continues.
  if (!updated) {
    engine::Log::Warning("[HotfixTask] catalogue update failed, nothing is downloaded: " + failure);
    step->m_completedHotfix = true;
    co_return;
  }
  HandleDownloadDependency(self, {REMOTE_DOWNLOAD_LABEL}).Forget();
}

engine::Task<> HotfixTask::HandleDownloadDependency(Self self, std::vector<std::string> keys) {
  std::shared_ptr<assets::AssetCatalogue> catalogue;
  if (auto step = self.lock())
    catalogue = step->m_catalogue;
  std::string failure;
  // The old content stays readable while the label downloads again; the clear has to be
  // done before the size counts it.
  for (const auto& key : keys) {
    auto clear = Started([&] { return catalogue->ClearDependencyCacheAsync(key); }, failure);
    if (clear) {
      const auto settled = Settled(clear);
      co_await engine::WaitUntil(settled);
    }
  }
  if (auto step = self.lock())
    step->m_hotfixProgress = LoadingProgress::CheckDownloadSize;
  auto sizing = Started([&] { return catalogue->GetDownloadSizeAsync(keys); }, failure);
  if (sizing) {
    const auto settled = Settled(sizing);
    co_await engine::WaitUntil(settled);
  }
  // A failed size request counts as 0 bytes and so takes the same exit as content that needs no
  // download.
  const int64_t size = Succeeded(sizing) ? sizing->Result() : 0;
  if (sizing)
    sizing->Release();
  auto step = self.lock();
  if (!step)
    co_return;
  if (size <= 0) {
    step->Finish(LoadingProgress::Completed);
    co_return;
  }
  step->m_hotfixProgress = LoadingProgress::DownloadDependency;
  // The strong reference must go before the download loop; while it is held, self.expired() could
  // not become true and the loop would outlive its owner.
  step.reset();
  engine::Ref<LoginMenuController> bar(LoginMenuController::Instance());
  if (bar)
    bar->SetDownloadingUI(true);
  // Bytes of the finished keys. With keys of 40 and 60 bytes, the bar shows 55 of 100 when the
  // second has received 15.
  int64_t downloaded = 0;
  for (const auto& key : keys) {
    auto handle = Started([&] { return catalogue->DownloadDependenciesAsync(key); }, failure);
    // A key that does not start, or fails later, is logged and the loop moves on; the step still
    // ends as Completed.
    if (!handle) {
      engine::Log::Warning("[HotfixTask] download of " + key + " did not start: " + failure);
      continue;
    }
    // Polled once a frame instead of with WaitUntil, because the bar has to move while the bytes
    // arrive.
    while (handle->IsValid() && !handle->IsDone()) {
      if (bar)
        bar->UpdateDownloadSizeProgress(downloaded + handle->GetDownloadStatus().downloadedBytes,
                                        size);
      co_await engine::NextFrame();
      if (self.expired()) {
        // The early exit skips the release at the end of the loop, so the handle is given back
        // here.
        handle->Release();
        co_return;
      }
    }
    if (Succeeded(handle)) {
      downloaded += handle->GetDownloadStatus().totalBytes;
      if (bar)
        bar->UpdateDownloadSizeProgress(downloaded, size);
    } else {
      engine::Log::Warning("[HotfixTask] download of " + key + " failed: " + handle->Error());
    }
    handle->Release();
  }
  // The bar stays up for 200 ms after the last key, and the step counts as running until then.
  co_await engine::Delay(FINISH_WAIT_MILLISECONDS);
  if (bar)
    bar->SetDownloadingUI(false);
  if (auto done = self.lock())
    done->Finish(LoadingProgress::Completed);
}

}  // namespace game
