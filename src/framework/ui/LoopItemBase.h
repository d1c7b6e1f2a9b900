#pragma once

#include <functional>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"

namespace game {

// Base of one row of a recycling list. Row objects are reused for other indexes, so
// OnRefreshItem sets every control from the data and relies on nothing shown before.
template <typename T>
class LoopItemBase : public engine::Component {
 public:
  using ClickCallback = std::function<void(T)>;

  engine::Ref<ui::Button> m_itemButton;  // template wiring; optional

  // Initialises the row once, then shows `data` as row `index`; the callback replaces the
  // previous one and may be empty.
  virtual void SetData(T data, int index, ClickCallback onClickedItem) {
    if (!m_hasInit) {
      m_hasInit = true;
      OnInit();
    }
    m_data = std::move(data);
    m_index = index;
    m_OnItemClicked = std::move(onClickedItem);
    OnRefreshItem();
  }

  const T& Data() const { return m_data; }
  int Index() const { return m_index; }

 protected:
  virtual void OnInit() {
    if (ui::Button* button = m_itemButton.Get()) {
      button->onClick.Add(this, [this] { OnItemButtonClicked(); });
    }
  }

  virtual void OnItemButtonClicked() {
    if (m_OnItemClicked)
      m_OnItemClicked(m_data);
  }

  virtual void OnRefreshItem() = 0;

  bool m_hasInit = false;
  T m_data{};
  int m_index = 0;
  ClickCallback m_OnItemClicked;
};

}  // namespace game
