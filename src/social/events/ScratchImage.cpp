/*
 * Lets a player rub a cover away with a held pointer, cell by cell. The cover is a grid of
 * m_length by m_length cells, with one alpha value and one pending touch value per cell and one
 * texture pixel to show it. DetectTouches turns the pointer into a cell, AddTouchesToMap collects
 * pressure in the touch map, and DecreaseTextureAlpha later spends that pressure on alpha and
 * reports the scratched share. ResetTexture must have sized the grid first; Awake sees to that
 * through InitCover. AutoFadeOut ends scratching until the next reset.
 */
#include "src/social/events/ScratchImage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/UiSystem.h"

namespace game {

namespace {
constexpr float kQuarterPi = 0.7853982f;
}

// The template's m_textureLength does not last: ResetTexture overwrites it with the cover's cell
// count. m_plainCoverLength sets the grid size while no picture is ready.
void ScratchImage::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<ScratchImage>("ScratchImage")
      .Reference("m_coverImage", &ScratchImage::m_coverImage)
      .Reference("m_coverRawImage", &ScratchImage::m_coverRawImage)
      .Reference("m_coverCanvasGroup", &ScratchImage::m_coverCanvasGroup)
      .Field("m_textureLength", &ScratchImage::m_textureLength)
      .Field("m_adjacentPressRatio", &ScratchImage::m_adjacentPressRatio)
      .Field("m_hitRadius", &ScratchImage::m_hitRadius)
      .Field("m_decreaseMinSpeed", &ScratchImage::m_decreaseMinSpeed)
      .Field("m_decreaseMaxSpeed", &ScratchImage::m_decreaseMaxSpeed)
      .Field("m_increase1ForcePerSeconds", &ScratchImage::m_increase1ForcePerSeconds)
      .Field("m_decreaseAlphaPerSecond", &ScratchImage::m_decreaseAlphaPerSecond)
      .Field("m_updateTexturePerTouches", &ScratchImage::m_updateTexturePerTouches)
      .Field("m_plainCoverLength", &ScratchImage::m_plainCoverLength);
}

void ScratchImage::Awake() {
  InitCover();
}

void ScratchImage::OnDestroy() {
  m_fade.Kill();
}

void ScratchImage::InitCover() {
  // Raises the maximum to at least the minimum, because the later std::clamp of m_currentForce is
  // undefined when its bounds are reversed.
  m_decreaseMaxSpeed =
      std::clamp(m_decreaseMaxSpeed, m_decreaseMinSpeed, std::numeric_limits<float>::max());
  m_currentForce = m_decreaseMinSpeed;
  m_coverDefaultColor = render::Color::White();
  const float r = m_adjacentPressRatio;
  // Diagonal neighbours get about 79% of the pressure of straight ones: with a ratio of 0.5, sides
  // take 0.5, corners about 0.39 and the centre 1.
  const float c = r * kQuarterPi;
  const float kernel[3][3] = {{c, r, c}, {r, 1.0f, r}, {c, r, c}};
  std::copy(&kernel[0][0], &kernel[0][0] + 9, &m_decreaseRatio[0][0]);
  ResetTexture();
}

// Checks that the sprite's rectangle lies inside its texture, so that ResetTexture can read its
// pixels without bounds checks. A sprite taller than wide passes too, and then only its first
// `width` rows are used.
bool ScratchImage::PictureReady() const {
  const ui::Image* image = m_coverImage.Get();
  const render::Sprite* sprite = image ? image->GetSprite().get() : nullptr;
  if (sprite == nullptr || !sprite->texture)
    return false;
  const int width = static_cast<int>(sprite->rect.width);
  const int height = static_cast<int>(sprite->rect.height);
  return width >= 1 && height >= width && sprite->rect.x >= 0 && sprite->rect.y >= 0 &&
         static_cast<int>(sprite->rect.x) + width <= sprite->texture->Width() &&
         static_cast<int>(sprite->rect.y) + height <= sprite->texture->Height();
}

// Discards all scratching and builds a new grid and texture, so it also serves to swap the plain
// cover for a picture that became ready later.
void ScratchImage::ResetTexture() {
  m_touchCounter = 0;
  m_completedScratch = false;
  m_totalDecreaseAlpha = 0.0f;
  m_hasPicture = PictureReady();
  const render::Sprite* sprite = m_hasPicture ? m_coverImage->GetSprite().get() : nullptr;
  m_length = sprite != nullptr ? static_cast<int>(sprite->rect.width) : m_plainCoverLength;
  if (m_length < 1) {
    engine::Log::Error("ScratchImage: the cover has no cells (length " + std::to_string(m_length) +
                       "); nothing can be scratched");
    m_length = 0;
  }
  // Kept at 1 or more even for a cover without cells, so that the cell size divisions below and
  // the texture size stay valid. m_length remains 0 and is what stops the scratching.
  m_textureLength = std::max(m_length, 1);
  if (!m_hasPicture && m_length > 0)
    engine::Log::Warning(
        "ScratchImage: the cover picture is not a readable square yet; a plain "
        "cover stands in");
  ui::RawImage* raw = m_coverRawImage.Get();
  if (raw != nullptr) {
    const ui::Vector2 size = ui::RectOf(raw->GetGameObject()).GetSize();
    m_coverWidth = size.x;
    m_coverHeight = size.y;
  }
  m_widthSpace = m_coverWidth / static_cast<float>(m_textureLength);
  m_heightSpace = m_coverHeight / static_cast<float>(m_textureLength);

  const auto cells = static_cast<size_t>(m_length) * static_cast<size_t>(m_length);
  m_alphaValues.assign(cells, 1.0f);
  m_touchMap.assign(cells, 0.0f);
  m_texture = std::make_shared<render::Texture>(m_textureLength, m_textureLength);
  const render::Color plain = m_coverImage ? m_coverImage->GetColor() : render::Color::White();
  for (int x = 0; x < m_length; ++x) {
    for (int y = 0; y < m_length; ++y) {
      m_texture->SetPixel(x, y,
                          sprite != nullptr
                              ? sprite->texture->GetPixel(static_cast<int>(sprite->rect.x) + x,
                                                          static_cast<int>(sprite->rect.y) + y)
                              : plain);
    }
  }
  m_texture->Apply();
  if (raw != nullptr) {
    raw->SetColor(render::Color::White());
    raw->SetTexture(m_texture);
  }
  if (ui::CanvasGroup* group = m_coverCanvasGroup.Get())
    group->SetAlpha(1.0f);
}

// Adds one frame's DeltaTime of pressure per call, so it is meant to run once per frame.
void ScratchImage::DetectTouches() {
  if (m_completedScratch)
    return;
  // The picture loads after the page is built: it replaces the plain cover while untouched.
  if (!m_hasPicture && m_totalDecreaseAlpha == 0.0f && m_touchCounter == 0 && PictureReady())
    ResetTexture();
  ui::UiSystem* uiSystem = ui::UiSystem::TryCurrent();
  if (uiSystem == nullptr || m_length == 0)
    return;
  const ui::InputState& input = uiSystem->Input();
  if (!input.PrimaryHeld()) {
    // On release, touches still below the update threshold are applied now instead of waiting for
    // the next press.
    if (m_touchCounter >= 1)
      DecreaseTextureAlpha();
    m_pressSeconds = 0.0f;
    m_currentForce = m_decreaseMinSpeed;
    return;
  }
  ui::RawImage* raw = m_coverRawImage.Get();
  if (raw == nullptr)
    return;
  if (m_currentCamera == nullptr) {
    if (const auto* canvas = raw->GetGameObject().GetComponentInParent<ui::Canvas>())
      m_currentCamera = const_cast<ui::Camera*>(canvas->EventCamera());
  }
  const auto point = ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(
      ui::RectOf(raw->GetGameObject()), input.PrimaryPosition(), m_currentCamera);
  if (point) {
    m_pressSeconds += engine::Engine::Current().GetTime().DeltaTime();
    // Holding raises the force by 1 per full interval, up to the maximum. With a minimum of 1 and
    // an interval of 0.5 s, the force is about 3 after one second; release sets it back to 1.
    if (m_pressSeconds >= m_increase1ForcePerSeconds) {
      m_currentForce = std::clamp(m_currentForce + 1.0f, m_decreaseMinSpeed, m_decreaseMaxSpeed);
      m_pressSeconds = 0.0f;
    }
    AddTouchesToMap(*point);
  }
  if (m_touchCounter >= m_updateTexturePerTouches)
    DecreaseTextureAlpha();
}

ScratchImage::Cell ScratchImage::FindTouchInputAreaIndex(ui::Vector2 point) const {
  // Floor, not a plain cast, keeps points just left of or below the origin off the grid: -0.5
  // gives cell -1, where a cast would give 0. With cells 2 units wide, x = 51 falls in cell 25.
  return {static_cast<int>(std::floor(point.x / m_widthSpace)),
          static_cast<int>(std::floor(point.y / m_heightSpace))};
}

void ScratchImage::AddTouchesToMap(ui::Vector2 point) {
  const Cell cell = FindTouchInputAreaIndex(point);
  const int length = m_length;
  if (cell.x < 0 || cell.y < 0 || cell.x >= length || cell.y >= length || m_hitRadius < 1)
    return;
  const float dt = engine::Engine::Current().GetTime().DeltaTime();
  // A target one cell beyond an edge wraps to the opposite edge; further out it is dropped.
  auto wrap = [length](int v) { return v == -1 ? length - 1 : (v == length ? 0 : v); };
  // Each ring p reaches the eight cells at distance p, straight and diagonal, not the whole
  // square. The centre counts in the first ring only, so a radius of 2 away from the edges makes 9
  // + 8 = 17 touches.
  for (int p = 1; p <= m_hitRadius; ++p) {
    for (int a = 0; a < 3; ++a) {
      for (int b = 0; b < 3; ++b) {
        if (a == 1 && b == 1 && p > 1)
          continue;
        int tx = cell.x + (a - 1) * p;
        int ty = cell.y + (b - 1) * p;
        if (tx < -1 || ty < -1 || tx > length || ty > length)
          continue;
        tx = wrap(tx);
        ty = wrap(ty);
        // Pressure falls off as ratio to the power p: a side ratio of 0.5 gives 0.5 in ring 1 and
        // 0.25 in ring 2.
        m_touchMap[Index(tx, ty)] +=
            dt * m_currentForce * std::pow(m_decreaseRatio[a][b], static_cast<float>(p));
        // Counts cell contributions, not frames or presses; m_updateTexturePerTouches is compared
        // with this number.
        ++m_touchCounter;
      }
    }
  }
}

void ScratchImage::DecreaseTextureAlpha() {
  for (int x = 0; x < m_length; ++x) {
    for (int y = 0; y < m_length; ++y) {
      float& touch = m_touchMap[Index(x, y)];
      if (touch == 0.0f)
        continue;
      float& alpha = m_alphaValues[Index(x, y)];
      const float old = alpha;
      alpha = std::clamp(old - touch * m_decreaseAlphaPerSecond, 0.0f, 1.0f);
      touch = 0.0f;
      // Adds only the alpha really removed. A cell at 0.1 that is due to lose 0.3 adds 0.1, so the
      // total cannot exceed the cell count by rubbing a bare spot.
      m_totalDecreaseAlpha += old - alpha;
      m_texture->SetPixel(x, y, m_coverDefaultColor.WithAlpha(alpha));
    }
  }
  m_texture->Apply();  // the renderer uploads a texture again when its version moves
  m_touchCounter = 0;
  // Raised last, once the touch map and counter are cleared. The value is a fraction from 0 to 1,
  // despite the event's name.
  OnCratchedXPercent.Invoke(ScratchedFraction());
}

float ScratchImage::ScratchedFraction() const {
  if (m_length == 0)
    return 0.0f;
  // Averages removed alpha over the grid: half the cells fully cleared and all cells half cleared
  // both give 0.5.
  return m_totalDecreaseAlpha / static_cast<float>(m_length * m_length);
}

void ScratchImage::AutoFadeOut(float duration) {
  // Set before the group check, so scratching stops even when there is no group to fade.
  m_completedScratch = true;
  ui::CanvasGroup* group = m_coverCanvasGroup.Get();
  if (group == nullptr)
    return;
  // The tween holds a Ref and looks the group up at every step, so a group that goes away during
  // the fade is skipped.
  engine::Ref<ui::CanvasGroup> target(group);
  m_fade = tween::DoValue(1.0f, 0.0f, duration, [target](float value) {
    if (ui::CanvasGroup* g = target.Get())
      g->SetAlpha(value);
  });
  m_fade.SetLink(*this);
}

}  // namespace game
