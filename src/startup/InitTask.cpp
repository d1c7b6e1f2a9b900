/*
 * Runs the opening loading step through five replaceable functions. StartTask calls the two that
 * begin work, and OnUpdate polls the other three until they are all true in the same poll.
 * ProgressValue reports 0, then 30 once the services are up, and 100 after that successful poll.
 */
#include "src/startup/InitTask.h"

#include "platform/engine/Log.h"
#include "src/framework/I18N.h"
#include "src/startup/StartupServices.h"

namespace game {

namespace {

constexpr int kServicesReadyProgress = 30;

void LoadLanguageFile() {
  if (I18N* language = I18N::instance())
    language->LoadLangFile();
  else
    engine::Log::Warning("[InitTask] no language service: texts show their keys");
}

// Without a language service there is no file to wait for.
bool LanguageReady() {
  I18N* language = I18N::instance();
  return !language || language->IsInit();
}

}  // namespace

InitTask::InitTask(Readiness readiness) : m_readiness(std::move(readiness)) {
  // Calling an empty std::function throws, so each gap is filled here and the later calls need no
  // checks.
  if (!m_readiness.startServices)
    m_readiness.startServices = StartupServices::StartServices;
  if (!m_readiness.isInit)
    m_readiness.isInit = StartupServices::IsInit;
  if (!m_readiness.isFetchData)
    m_readiness.isFetchData = StartupServices::IsFetchData;
  if (!m_readiness.loadLangFile)
    m_readiness.loadLangFile = LoadLanguageFile;
  if (!m_readiness.isLangReady)
    m_readiness.isLangReady = LanguageReady;
}

void InitTask::StartTask() {
  // Drops a 100 left by an earlier run, which ProgressValue would otherwise report straight away.
  m_currentProgress = 0;
  m_readiness.startServices();
  m_readiness.loadLangFile();
}

bool InitTask::OnUpdate() {
  if (m_readiness.isInit() && m_readiness.isFetchData() && m_readiness.isLangReady()) {
    m_currentProgress = 100;
    LogLoginStep("01_Init_Completed");
    return false;
  }
  return true;
}

int InitTask::ProgressValue() {
  if (m_currentProgress == 100)
    return m_currentProgress;
  return m_readiness.isInit() ? kServicesReadyProgress : 0;
}

std::string InitTask::StateDescription() {
  return DescriptionWithDots(m_messageBuilder, m_dotCounter, {});
}

}  // namespace game
