#pragma once

#include <string>

namespace engine {

enum class LoadSceneMode { Single, Additive };

// The handle of a scene load or unload that runs over several frames. A load with
// activation held back stops at progress 0.9 until activation is allowed.
class AsyncOperation {
 public:
  enum class Kind { Load, Unload };

  AsyncOperation(Kind kind, std::string sceneName, LoadSceneMode mode)
      : m_kind(kind), m_sceneName(std::move(sceneName)), m_mode(mode) {}

  Kind GetKind() const { return m_kind; }
  const std::string& SceneName() const { return m_sceneName; }
  LoadSceneMode Mode() const { return m_mode; }
  float Progress() const { return m_progress; }
  bool IsDone() const { return m_done; }
  bool Failed() const { return m_failed; }
  const std::string& Error() const { return m_error; }
  bool AllowSceneActivation() const { return m_allowActivation; }
  void SetAllowSceneActivation(bool allow) { m_allowActivation = allow; }

 private:
  friend class SceneManager;

  void Finish() {
    m_progress = 1.0f;
    m_done = true;
  }
  void Fail(std::string error) {
    m_failed = true;
    m_error = std::move(error);
    Finish();
  }

  Kind m_kind;
  std::string m_sceneName;
  LoadSceneMode m_mode;
  float m_progress = 0.0f;
  bool m_done = false;
  bool m_failed = false;
  bool m_allowActivation = true;
  std::string m_error;
};

}  // namespace engine
