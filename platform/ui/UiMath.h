#pragma once

#include "platform/render/Affine2D.h"
#include "platform/render/Color.h"
#include "platform/render/Rect.h"
#include "platform/render/Vector2.h"

// The geometry types of the render layer, under the names UI code uses.
namespace ui {
using render::Affine2D;
using render::Color;
using render::Vector2;
using UiRect = render::Rect;
}  // namespace ui
