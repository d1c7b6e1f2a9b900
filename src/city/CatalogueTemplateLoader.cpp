/*
 * Loads one template at a time from the asset catalogue and passes the parsed prefab to the
 * request's callback. Load starts the operation, OnCompleted takes its answer and OnLoaded parses
 * the text. A stall is noticed only when CheckTimeout is called, so it has to be called regularly
 * while a load is pending. A failed or stalled load opens an alert whose retry runs the same
 * request again.
 */
#include "src/city/CatalogueTemplateLoader.h"

#include <utility>

#include "platform/assets/TextAsset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/framework/ui/PageTemplates.h"

namespace game {

namespace {

double NowRealMs() {
  return engine::Engine::Current().GetTime().UnscaledMs();
}

std::string DeadlineText(double ms) {
  // The cast drops the fraction: 59900 ms reads as 59 s.
  return "timed out after " + std::to_string(static_cast<int64_t>(ms / 1000.0)) + " s";
}

}  // namespace

CatalogueTemplateLoader::CatalogueTemplateLoader(engine::Owner owner, std::string logTag,
                                                 std::string subject, StallWatch watch,
                                                 double deadlineMs)
    : m_owner(std::move(owner)),
      m_logTag(std::move(logTag)),
      m_subject(std::move(subject)),
      m_watch(watch),
      m_deadlineMs(deadlineMs) {}

void CatalogueTemplateLoader::Load(Request request) {
  m_request = std::move(request);
  const std::string& address = m_request.address;
  // A new number makes an earlier load stale; the completion callback carries its own number for
  // the comparison.
  const uint64_t attempt = ++m_attempt;
  m_load.reset();
  m_progress.reset();
  std::shared_ptr<assets::AssetCatalogue> catalogue = assets::AssetCatalogue::Current();
  // An unknown address goes to onMissing and gets no retry alert, unlike a load that fails.
  if (!catalogue || !catalogue->Locate(address)) {
    engine::Log::Error(m_logTag + " no " + m_subject + " \"" + address + "\" in the catalogue");
    if (m_request.onMissing)
      m_request.onMissing();
    return;
  }
  std::shared_ptr<assets::AssetCatalogue::AssetOperation> handle =
      catalogue->LoadAssetAsync(address);
  if (!handle) {
    OnFailed("the catalogue cannot load yet");
    return;
  }
  // Set before the callback is attached, since OnCompleted clears it: a callback run at once would
  // otherwise leave a finished load marked as pending.
  m_load = handle;
  m_loadStartMs = NowRealMs();
  if (m_watch == StallWatch::LoadingPanelProgress) {
    if (UIController* controller = UIController::Instance())
      m_progress.emplace(controller->UpdateLoadingProgress(handle));
  }
  handle->OnCompleted({m_owner, [this, attempt](assets::AssetCatalogue::AssetOperation& op) {
                         OnCompleted(attempt, op);
                       }});
}

void CatalogueTemplateLoader::OnCompleted(uint64_t attempt,
                                          assets::AssetCatalogue::AssetOperation& op) {
  if (attempt != m_attempt)
    return;  // abandoned at its time-out: a late answer adds nothing
  m_load.reset();
  if (op.Status() != assets::AsyncStatus::Succeeded) {
    m_progress.reset();
    OnFailed(op.Error());
    return;
  }
  OnLoaded(op.Result());
}

void CatalogueTemplateLoader::OnLoaded(const std::shared_ptr<assets::Asset>& asset) {
  const std::string& address = m_request.address;
  auto text = std::dynamic_pointer_cast<assets::TextAsset>(asset);
  std::optional<engine::Prefab> prefab;
  if (text)
    prefab = PageTemplates::FromText("Catalogue/" + address, text->Text());
  if (!prefab)
    engine::Log::Error(m_logTag + " " + m_subject + " \"" + address +
                       "\" is not a usable template");
  // Called with an empty prefab too, when the asset is no text or does not parse, so the callback
  // must check it.
  if (m_request.onLoaded)
    m_request.onLoaded(std::move(prefab));
}

bool CatalogueTemplateLoader::HasStalled() const {
  if (!m_load)
    return false;
  if (m_watch == StallWatch::LoadingPanelProgress)
    return m_progress && m_progress->HasFailed();
  // Started at 1000 ms with a deadline of 30000, a load counts as stalled from 31000 on.
  return NowRealMs() - m_loadStartMs >= m_deadlineMs;
}

void CatalogueTemplateLoader::CheckTimeout() {
  if (!HasStalled())
    return;
  // Abandoning clears m_load, so the next check does not report the same stall again.
  Abandon();
  OnFailed(m_watch == StallWatch::LoadingPanelProgress ? "no progress for a minute"
                                                       : DeadlineText(m_deadlineMs));
}

void CatalogueTemplateLoader::Abandon() {
  ++m_attempt;  // cancels it
  m_load.reset();
  m_progress.reset();
}

void CatalogueTemplateLoader::OnFailed(const std::string& error) {
  engine::Log::Warning(m_logTag + " " + m_subject + " \"" + m_request.address +
                       "\" failed to load: " + error);
  const bool progressBar = m_watch == StallWatch::LoadingPanelProgress;
  // The retry keeps its own copy of the request, so a later Load of another address does not
  // change what it repeats.
  auto retry = m_owner.Bind([this, progressBar, request = m_request] {
    if (UIController* controller = UIController::Instance()) {
      controller->CloseLoadingPanelNow();
      controller->SetupLoadingPanel("^text_loading", true, progressBar);
    }
    Load(request);
  });
  AlertPopup::Open("^text_warning!", "^text_check_internet", "^text_retry", std::move(retry));
}

}  // namespace game
