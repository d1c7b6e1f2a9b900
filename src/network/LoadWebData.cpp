/*
 * Turns the outcome of one picture download into a callback. Delivered bytes are decoded into a
 * shared texture that goes to the success callback; a failed or refused download, or bytes that do
 * not decode, go through Fail to the failure callback.
 */
#include "src/network/LoadWebData.h"

#include "platform/net/ImageDecoder.h"
#include "src/network/NetworkErrorMessage.h"

namespace game {

LoadWebData::LoadWebData(std::string url, Callbacks callbacks, std::any userData,
                         std::any errorLoadingBackups)
    : m_url(std::move(url)),
      m_callbacks(std::move(callbacks)),
      m_userData(std::move(userData)),
      m_errorLoadingBackups(std::move(errorLoadingBackups)) {}

void LoadWebData::OnDownloadedAsset(bool delivered, const std::string& bytes) {
  m_waiting = false;
  if (!delivered) {
    Fail(NetworkErrorMessageName(NetworkErrorMessage::CONNECTION_FAILED));
    return;
  }
  auto image = net::ImageDecoder::Decode(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  if (!image) {
    // Any delivered body that yields no image is reported under this name.
    Fail(NetworkErrorMessageName(NetworkErrorMessage::DOWNLOAD_EMPTY));
    return;
  }
  // Stored before the callback runs, so a success handler that asks Texture() already gets the
  // picture.
  m_texture = std::make_shared<const net::DecodedImage>(std::move(*image));
  if (m_callbacks.success)
    m_callbacks.success(m_url, m_texture, m_userData);
}

void LoadWebData::OnRefused() {
  m_waiting = false;
  Fail(NetworkErrorMessageName(NetworkErrorMessage::CONNECTION_FAILED));
}

void LoadWebData::Fail(std::string_view error) {
  if (m_callbacks.failure) {
    m_callbacks.failure(m_url, std::string(error), m_userData, m_errorLoadingBackups);
  }
}

}  // namespace game
