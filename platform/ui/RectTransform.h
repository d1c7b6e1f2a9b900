#pragma once

#include <array>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/NodeCache.h"
#include "platform/ui/UiMath.h"

namespace ui {

enum class Axis { Horizontal = 0, Vertical = 1 };
enum class Edge { Left, Right, Top, Bottom };

// A node's rectangle relative to its parent's: anchors (normalised corners in the parent),
// pivot (normalised point of its own rectangle), anchored position (pivot from the anchor
// reference point), size delta (size beyond the anchors' span), scale and rotation about z.
// Every UI object carries one; coordinates are canvas units, world space is screen pixels.
class RectTransform : public engine::Component {
 public:
  Vector2 GetAnchorMin() const { return m_anchorMin; }
  Vector2 GetAnchorMax() const { return m_anchorMax; }
  Vector2 GetPivot() const { return m_pivot; }
  Vector2 GetAnchoredPosition() const { return m_anchoredPosition; }
  Vector2 GetSizeDelta() const { return m_sizeDelta; }
  Vector2 GetLocalScale() const { return m_localScale; }
  float GetLocalRotation() const { return m_localRotation; }
  void SetAnchorMin(Vector2 value);
  void SetAnchorMax(Vector2 value);
  // Both anchors at one point.
  void SetAnchors(Vector2 value);
  void SetPivot(Vector2 value);
  void SetAnchoredPosition(Vector2 value);
  void SetSizeDelta(Vector2 value);
  void SetLocalScale(Vector2 value);
  // Degrees counter-clockwise, not wrapped (1440 stays 1440).
  void SetLocalRotation(float degrees);

  // The RectTransform of the parent object, or nullptr at a root.
  RectTransform* Parent() const;
  // This object's rectangle in its own space (pivot at the origin).
  UiRect GetRect() const;
  Vector2 GetSize() const { return GetRect().Size(); }
  // The pivot's position in the parent's space.
  Vector2 GetLocalPosition() const;
  void SetLocalPosition(Vector2 position);
  Affine2D LocalToParent() const;
  Affine2D LocalToWorld() const;
  Vector2 GetWorldPosition() const { return LocalToWorld().Apply({0, 0}); }
  void SetWorldPosition(Vector2 world);
  // Bottom-left, top-left, top-right, bottom-right, in world (screen) space.
  std::array<Vector2, 4> GetWorldCorners() const;
  // Total rotation down the tree, degrees.
  float GetWorldRotation() const;

  Vector2 GetOffsetMin() const;
  Vector2 GetOffsetMax() const;
  void SetOffsetMin(Vector2 offset);
  void SetOffsetMax(Vector2 offset);
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors to one parent edge, `inset` from it, with the given size along that axis.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
  // Fills the parent: anchors 0..1, no offsets.
  void Stretch();

  // Geometry as of the last layout pass; the draw and raycast passes read these.
  const Affine2D& CachedWorld() const { return m_cachedWorld; }
  const UiRect& CachedRect() const { return m_cachedRect; }
  void SetCached(const Affine2D& world, const UiRect& rect) {
    m_cachedWorld = world;
    m_cachedRect = rect;
  }

  // Local rectangle for a given parent rectangle, and the pivot's place in it.
  UiRect RectIn(const UiRect& parentRect) const;
  Vector2 LocalPositionIn(const UiRect& parentRect) const;

  // The RectTransform of `object` without a full component search when it is the first one.
  static RectTransform* Of(const engine::GameObject& object);

  // The layout and draw passes' memory of this node (see UiChanges).
  NodeCache& Cache() { return m_cache; }
  // The cache with the node's layout and drawing components found.
  const NodeCache& Parts();

 private:
  UiRect ParentRect() const;

  Vector2 m_anchorMin{0.5f, 0.5f};
  Vector2 m_anchorMax{0.5f, 0.5f};
  Vector2 m_pivot{0.5f, 0.5f};
  Vector2 m_anchoredPosition;
  Vector2 m_sizeDelta{100.0f, 100.0f};
  Vector2 m_localScale{1.0f, 1.0f};
  float m_localRotation = 0.0f;
  Affine2D m_cachedWorld;
  UiRect m_cachedRect;
  NodeCache m_cache;
};

// The object's RectTransform, added on first use.
RectTransform& RectOf(engine::GameObject& object);
// A new child object that carries a RectTransform.
engine::GameObject& CreateUiObject(engine::GameObject& parent, std::string name);

}  // namespace ui
