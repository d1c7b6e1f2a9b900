#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Owner.h"

namespace assets {

enum class AsyncStatus { None, Succeeded, Failed };

// Bytes of a download: what is needed in all and what has arrived.
struct DownloadStatus {
  int64_t totalBytes = 0;
  int64_t downloadedBytes = 0;
  bool isDone = false;
  float Percent() const {
    if (totalBytes <= 0)
      return isDone ? 1.0f : 0.0f;
    return static_cast<float>(static_cast<double>(downloadedBytes) /
                              static_cast<double>(totalBytes));
  }
};

// The handle of one asynchronous catalogue or resource operation. It completes on the main
// thread, never inside the call that started it. Release drops the result; a released
// operation that still runs never completes.
template <typename T>
class Operation {
 public:
  // `{owner, callback}` is skipped once its owner is gone.
  using Callback = engine::Callback<void(Operation&)>;

  AsyncStatus Status() const { return m_status; }
  bool IsDone() const { return m_status != AsyncStatus::None; }
  bool IsValid() const { return !m_released; }
  // The result of a succeeded operation; empty (value-initialised) otherwise.
  const T& Result() const { return m_result; }
  const std::string& Error() const { return m_error; }
  float PercentComplete() const { return IsDone() ? 1.0f : m_percent; }
  DownloadStatus GetDownloadStatus() const { return m_download; }

  // Called once when it completes; at once when it already has.
  void OnCompleted(Callback callback) {
    if (m_released)
      return;
    if (IsDone()) {
      callback(*this);
      return;
    }
    m_callbacks.push_back(std::move(callback));
  }

  void Release() {
    if (m_released)
      return;
    m_released = true;
    m_callbacks.clear();
    m_result = T{};
    if (auto releaser = std::exchange(m_releaser, {}))
      releaser();
  }

  // Producer side.
  void Succeed(T result) { Finish(AsyncStatus::Succeeded, std::move(result), {}); }
  void Fail(std::string error) { Finish(AsyncStatus::Failed, T{}, std::move(error)); }
  void SetPercent(float percent) { m_percent = percent; }
  void SetDownloadStatus(DownloadStatus status) { m_download = status; }
  void SetReleaser(std::function<void()> releaser) { m_releaser = std::move(releaser); }

 private:
  void Finish(AsyncStatus status, T result, std::string error) {
    if (m_released || IsDone())
      return;
    m_status = status;
    m_result = std::move(result);
    m_error = std::move(error);
    m_download.isDone = true;
    if (status == AsyncStatus::Succeeded && m_download.totalBytes > 0)
      m_download.downloadedBytes = m_download.totalBytes;
    auto callbacks = std::move(m_callbacks);
    m_callbacks.clear();
    for (auto& callback : callbacks) {
      if (m_released)
        break;
      callback(*this);
    }
  }

  AsyncStatus m_status = AsyncStatus::None;
  T m_result{};
  std::string m_error;
  float m_percent = 0.0f;
  DownloadStatus m_download;
  bool m_released = false;
  std::vector<Callback> m_callbacks;
  std::function<void()> m_releaser;
};

template <typename T>
using OperationPtr = std::shared_ptr<Operation<T>>;

}  // namespace assets
