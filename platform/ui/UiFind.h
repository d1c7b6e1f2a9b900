#pragma once

#include <string_view>

#include "platform/engine/GameObject.h"

namespace ui {

// An active object by path: from a scene root ("Canvas/PopupGroup/AlertPopup"), or else
// the first whose path ends with the given one ("PopupGroup/AlertPopup/OkButton").
engine::GameObject* Find(std::string_view path);

}  // namespace ui
