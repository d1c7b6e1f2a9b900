#pragma once

#include <cstdint>
#include <string_view>

namespace game {

// The code every endpoint callback receives beside its record; its names are also the
// failure texts of the picture download.
enum class NetworkErrorMessage : int32_t {
  Success = 0,
  CONNECTION_FAILED = 1,
  RESULT_ERROR = 2,
  DOWNLOAD_EMPTY = 3,
  JSON_PARSE_FAILED = 4,
};

constexpr std::string_view NetworkErrorMessageName(NetworkErrorMessage message) {
  switch (message) {
    case NetworkErrorMessage::Success:
      return "Success";
    case NetworkErrorMessage::CONNECTION_FAILED:
      return "CONNECTION_FAILED";
    case NetworkErrorMessage::RESULT_ERROR:
      return "RESULT_ERROR";
    case NetworkErrorMessage::DOWNLOAD_EMPTY:
      return "DOWNLOAD_EMPTY";
    case NetworkErrorMessage::JSON_PARSE_FAILED:
      return "JSON_PARSE_FAILED";
  }
  return "RESULT_ERROR";
}

}  // namespace game
