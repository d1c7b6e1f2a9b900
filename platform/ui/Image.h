/*
 * Holds a sprite and its drawing options for the draw pass, which copies them into a command.
 * Getters read the fields directly, while changes go through the inherited Assign, because a frame
 * revisits only the nodes that a setter has marked.
 */
#pragma once

#include <memory>

#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

namespace ui {

using render::FillMethod;
using render::ImageType;

// A sprite drawn simple, nine-sliced, tiled or filled (a fraction, by a method and origin).
class Image : public Graphic {
 public:
  const std::shared_ptr<const render::Sprite>& GetSprite() const { return m_sprite; }
  void SetSprite(std::shared_ptr<const render::Sprite> sprite);
  ImageType GetType() const { return m_type; }
  // False here and in the option setters below: type, fill and aspect do not enter PreferredSize.
  void SetType(ImageType type) { Assign(m_type, type, false); }
  FillMethod GetFillMethod() const { return m_fillMethod; }
  void SetFillMethod(FillMethod method) { Assign(m_fillMethod, method, false); }
  // Reads back the clamped value: after setting 1.3 this is 1, after -0.2 it is 0.
  float GetFillAmount() const { return m_fillAmount; }
  // Kept within 0..1.
  void SetFillAmount(float amount);
  int GetFillOrigin() const { return m_fillOrigin; }
  void SetFillOrigin(int origin) { Assign(m_fillOrigin, origin, false); }
  bool IsFillClockwise() const { return m_fillClockwise; }
  void SetFillClockwise(bool clockwise) { Assign(m_fillClockwise, clockwise, false); }
  bool GetPreserveAspect() const { return m_preserveAspect; }
  void SetPreserveAspect(bool preserve) { Assign(m_preserveAspect, preserve, false); }
  float GetPixelsPerUnitMultiplier() const { return m_pixelsPerUnitMultiplier; }
  void SetPixelsPerUnitMultiplier(float multiplier) {
    Assign(m_pixelsPerUnitMultiplier, multiplier, false);
  }

  // Sizes the rectangle to the sprite's pixels.
  void SetNativeSize();

  void Draw(render::DrawList& list, const DrawGeometry& geometry) const override;
  std::optional<Vector2> PreferredSize(float wrapWidth) const override;

 private:
  // Several images can share one sprite, which lives at least as long as one of them holds it.
  // While null, the image has no preferred size and SetNativeSize leaves the rectangle alone.
  std::shared_ptr<const render::Sprite> m_sprite;
  ImageType m_type = ImageType::Simple;
  FillMethod m_fillMethod = FillMethod::Radial360;
  float m_fillAmount = 1.0f;
  int m_fillOrigin = 0;
  bool m_fillClockwise = true;
  bool m_preserveAspect = false;
  float m_pixelsPerUnitMultiplier = 1.0f;
};

}  // namespace ui
