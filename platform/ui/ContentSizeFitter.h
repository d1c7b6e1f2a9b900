/*
 * Holds one fit mode per axis and reports a change of either to UiChanges, so the node's
 * arrangement is marked rather than resized here.
 */
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/UiChanges.h"

namespace ui {

// Sizes its own node to its content (its layout group's or graphic's preferred size).
class ContentSizeFitter : public engine::Component {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };

  FitMode GetHorizontalFit() const { return m_horizontalFit; }
  void SetHorizontalFit(FitMode mode) { Set(m_horizontalFit, mode); }
  FitMode GetVerticalFit() const { return m_verticalFit; }
  void SetVerticalFit(FitMode mode) { Set(m_verticalFit, mode); }

 private:
  // The field is assigned even when gameObject() is null; only the mark is skipped then, since
  // there is no node to pass on.
  void Set(FitMode& field, FitMode mode) {
    if (AssignIfChanged(field, mode) && gameObject() != nullptr)
      UiChanges::Arrangement(GetGameObject());
  }

  FitMode m_horizontalFit = FitMode::Unconstrained;
  FitMode m_verticalFit = FitMode::Unconstrained;
};

}  // namespace ui
