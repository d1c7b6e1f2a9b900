#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>

#include "platform/net/DecodedImage.h"
#include "platform/net/HttpResponse.h"

namespace game {

// One picture download: its URL as asset name, the caller's callbacks and data, and the
// decoded texture once it has arrived. Each completion owns its record, so a record
// replaced by a newer download of the same URL still reports through its own callbacks.
class LoadWebData {
 public:
  struct Callbacks {
    std::function<void(const std::string& url, std::shared_ptr<const net::DecodedImage> texture,
                       const std::any& userData)>
        success;
    // `error` is "DOWNLOAD_EMPTY" or "CONNECTION_FAILED".
    std::function<void(const std::string& url, const std::string& error, const std::any& userData,
                       const std::any& errorLoadingBackups)>
        failure;
  };

  LoadWebData(std::string url, Callbacks callbacks, std::any userData,
              std::any errorLoadingBackups);

  const std::string& AssetName() const { return m_url; }
  bool IsWaiting() const { return m_waiting; }
  std::shared_ptr<const net::DecodedImage> Texture() const { return m_texture; }
  // Records are kept for the run; releasing one does nothing.
  void ReleaseAsset() {}

  // `delivered` is whether the download completed with a success status.
  void OnDownloadedAsset(bool delivered, const std::string& bytes);
  // The download was not allowed or could not start.
  void OnRefused();

 private:
  void Fail(std::string_view error);

  std::string m_url;
  Callbacks m_callbacks;
  std::any m_userData;
  std::any m_errorLoadingBackups;
  bool m_waiting = true;
  std::shared_ptr<const net::DecodedImage> m_texture;
};

}  // namespace game
