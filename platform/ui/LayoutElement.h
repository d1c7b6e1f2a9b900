/*
 * Stores layout sizes that LayoutSystem::Measure lays over the computed ones, and a flag that
 * takes the node out of its parent's layout group. Setters share Set, which reports a content
 * change so that cached measures are redone.
 */
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/UiChanges.h"

namespace ui {

// Overrides of a node's layout sizes; a negative value leaves the computed one.
class LayoutElement : public engine::Component {
 public:
  bool GetIgnoreLayout() const { return m_ignoreLayout; }
  void SetIgnoreLayout(bool ignore) { Set(m_ignoreLayout, ignore); }
  float GetMinWidth() const { return m_minWidth; }
  void SetMinWidth(float value) { Set(m_minWidth, value); }
  float GetMinHeight() const { return m_minHeight; }
  void SetMinHeight(float value) { Set(m_minHeight, value); }
  float GetPreferredWidth() const { return m_preferredWidth; }
  void SetPreferredWidth(float value) { Set(m_preferredWidth, value); }
  float GetPreferredHeight() const { return m_preferredHeight; }
  void SetPreferredHeight(float value) { Set(m_preferredHeight, value); }
  float GetFlexibleWidth() const { return m_flexibleWidth; }
  void SetFlexibleWidth(float value) { Set(m_flexibleWidth, value); }
  float GetFlexibleHeight() const { return m_flexibleHeight; }
  void SetFlexibleHeight(float value) { Set(m_flexibleHeight, value); }

 private:
  template <typename T>
  void Set(T& field, T value) {
    // An equal value causes no layout work. Without a game object there is no node to mark, so the
    // value is just stored.
    if (AssignIfChanged(field, value) && gameObject() != nullptr)
      UiChanges::Content(GetGameObject());
  }

  bool m_ignoreLayout = false;
  // Zero is a real override, not "unset": a preferred width of 0 replaces a computed 120, while -1
  // leaves the 120.
  float m_minWidth = -1.0f;
  float m_minHeight = -1.0f;
  float m_preferredWidth = -1.0f;
  float m_preferredHeight = -1.0f;
  float m_flexibleWidth = -1.0f;
  float m_flexibleHeight = -1.0f;
};

}  // namespace ui
