#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/render/Color.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiMath.h"

namespace render {
class Texture;
}
namespace ui {
class Camera;
class CanvasGroup;
class ComponentRegistry;
class Image;
class RawImage;
}  // namespace ui

namespace game {

// The scratchable cover of a scratch card: an L x L grid over the raw image's rectangle whose
// cells lose alpha under a held pointer. A touch spreads over a 3 x 3 kernel, ring by ring,
// and a target one cell beyond an edge lands on the opposite edge. After each texture update
// the scratched fraction (0..1) is raised.
class ScratchImage : public engine::Component {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Ref<ui::Image> m_coverImage;  // its sprite's texture is the cover picture
  engine::Ref<ui::RawImage> m_coverRawImage;
  engine::Ref<ui::CanvasGroup> m_coverCanvasGroup;
  int m_textureLength = 1;
  float m_adjacentPressRatio = 0.5f;
  int m_hitRadius = 1;
  float m_decreaseMinSpeed = 1.0f;
  float m_decreaseMaxSpeed = 2.0f;
  float m_increase1ForcePerSeconds = 1.0f;
  float m_decreaseAlphaPerSecond = 0.01f;
  int m_updateTexturePerTouches = 1;
  // Cells of the plain cover that stands in while the picture is not readable (not yet
  // loaded, or not square); a picture that arrives before the first scratch replaces it.
  int m_plainCoverLength = 32;

  engine::Event<float> OnCratchedXPercent;

  void ResetTexture();
  // Called each frame by the card page.
  void DetectTouches();
  void AutoFadeOut(float duration);

  // A touch at a point of the raw image's rectangle, measured from its lower-left pivot.
  void AddTouchesToMap(ui::Vector2 point);
  void DecreaseTextureAlpha();
  struct Cell {
    int x = 0;
    int y = 0;
  };
  Cell FindTouchInputAreaIndex(ui::Vector2 point) const;

  int TextureLength() const { return m_length; }
  float TouchValue(int x, int y) const { return m_touchMap[Index(x, y)]; }
  float Alpha(int x, int y) const { return m_alphaValues[Index(x, y)]; }
  float ScratchedFraction() const;
  float CurrentForce() const { return m_currentForce; }
  bool CompletedScratch() const { return m_completedScratch; }
  bool HasPicture() const { return m_hasPicture; }
  const std::shared_ptr<render::Texture>& CoverTexture() const { return m_texture; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void InitCover();
  // The cover sprite's pixels when it is readable and square (its width gives L).
  bool PictureReady() const;
  size_t Index(int x, int y) const {
    return static_cast<size_t>(x) * static_cast<size_t>(m_length) + static_cast<size_t>(y);
  }

  render::Color m_coverDefaultColor = render::Color::White();
  float m_coverWidth = 0.0f;
  float m_coverHeight = 0.0f;
  float m_widthSpace = 1.0f;
  float m_heightSpace = 1.0f;
  ui::Camera* m_currentCamera = nullptr;
  std::shared_ptr<render::Texture> m_texture;
  float m_pressSeconds = 0.0f;
  float m_currentForce = 1.0f;
  float m_decreaseRatio[3][3] = {};
  int m_touchCounter = 0;
  int m_length = 0;  // L; 0 until the cover is built
  std::vector<float> m_touchMap;
  std::vector<float> m_alphaValues;
  float m_totalDecreaseAlpha = 0.0f;
  bool m_completedScratch = false;
  bool m_hasPicture = false;
  tween::Tween m_fade;
};

}  // namespace game
