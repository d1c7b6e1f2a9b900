/*
 * Holds references to a group's toggles, listed once each, and switches the rest off when one
 * turns on.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/ui/Toggle.h"

namespace ui {

void ToggleGroup::Register(Toggle& toggle) {
  for (const auto& ref : m_toggles) {
    if (ref.Get() == &toggle)
      return;
  }
  m_toggles.emplace_back(&toggle);
}

void ToggleGroup::Unregister(Toggle& toggle) {
  // Empty references are dropped in the same pass.
  std::erase_if(m_toggles,
                [&](const engine::Ref<Toggle>& ref) { return ref.Get() == &toggle || !ref; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle) {
  // Works on a copy, because the listeners run by SetIsOn may register or unregister toggles.
  const auto toggles = m_toggles;
  for (const auto& ref : toggles) {
    if (Toggle* other = ref.Get(); other != nullptr && other != &toggle && other->IsOn())
      other->SetIsOn(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(m_toggles.begin(), m_toggles.end(),
                     [](const engine::Ref<Toggle>& ref) { return ref && ref->IsOn(); });
}

}  // namespace ui
