#pragma once
#include <nlohmann/json.hpp>

namespace devserver::game {

// Replies keep their members in the order written, as the client's records declare them.
using Json = nlohmann::ordered_json;

}  // namespace devserver::game
