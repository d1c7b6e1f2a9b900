#include "src/startup/LoadAssetTask.h"

#include "src/framework/AudioModule.h"

namespace game {

void LoadAssetTask::StartTask() {
  m_modules = m_modules.Resolved();
  if (m_modules.audio)
    m_modules.audio->LoadAllAudioResource();
}

bool LoadAssetTask::OnUpdate() {
  // Without an audio module there is nothing to load: the game runs silent.
  if (m_modules.audio && !m_modules.audio->HasLoadedAllClips())
    return true;
  LogLoginStep("04_LoadAsset_Completed");
  return false;
}

std::string LoadAssetTask::StateDescription() {
  return DescriptionWithDots(m_messageBuilder, m_dotCounter, "^loading_message3");
}

}  // namespace game
