#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/render/DrawCommand.h"
#include "platform/ui/LayoutItem.h"
#include "platform/ui/UiChanges.h"

namespace ui {

using TextAnchor = render::TextAlignment;

// Places the active children of its node. Children are anchored to the group's top-left
// corner and positioned from there, as the layout pass runs each frame.
class LayoutGroup : public engine::Component {
 public:
  const Padding& GetPadding() const { return m_padding; }
  void SetPadding(Padding padding) { Set(m_padding, padding); }
  TextAnchor GetChildAlignment() const { return m_childAlignment; }
  void SetChildAlignment(TextAnchor alignment) { Set(m_childAlignment, alignment); }

  // The group's own preferred size for these children.
  virtual Vector2 PreferredSize(const std::vector<LayoutItem>& children) const = 0;
  virtual void Arrange(const UiRect& self, const std::vector<LayoutItem>& children) const = 0;

 protected:
  // Offset of a block of `required` units (padding excluded) along `axis`, by the alignment.
  float StartOffset(const UiRect& self, int axis, float required) const;
  float AlignmentOnAxis(int axis) const;
  // Positions and sizes a child along one axis from the top-left corner.
  static void SetChildAlongAxis(RectTransform& child, int axis, float position, float size);
  // For setters: assigns and, on a change, has the group place its children again.
  template <typename T>
  void Set(T& field, T value) {
    if (AssignIfChanged(field, value) && gameObject() != nullptr)
      UiChanges::Arrangement(GetGameObject());
  }

  Padding m_padding;
  TextAnchor m_childAlignment = TextAnchor::TopLeft;
};

}  // namespace ui
