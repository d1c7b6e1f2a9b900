#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/Toggle.h"
#include "src/startup/DevServerItem.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

// The developer server chooser panel of the "Init" scene: the servers as radio rows, a
// token entry, and Connect, which picks the chosen server for every later request and loads
// "Home". Nothing of the choice is kept: every start asks again.
class DevEnvUI : public engine::Component {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  // The latest panel created, or nullptr.
  static DevEnvUI* Instance() { return s_instance.Get(); }

  // Set in the scene.
  engine::Ref<engine::GameObject> m_mainUI;
  engine::Ref<ui::TextLabel> m_currentTokenID;
  engine::Ref<ui::InputField> m_tokenInput;  // masked: a token is a secret
  engine::Ref<DevServerItem> m_serverItemTemplate;
  engine::Prefab m_serverItemPrefab;  // what the further rows are made from
  engine::Ref<ui::Button> m_connectBtn;

  // Shows the panel with one row per server, the first chosen.
  void OpenUI();
  bool IsOpen() const { return m_isOpen; }
  int CurrentChosenIndex() const { return m_currentChosenIndex; }
  const std::vector<engine::Ref<DevServerItem>>& ServerRows() const { return m_serverList; }

  void OnToggle(int index, bool on);
  void OnTokenEntered(const std::string& text);
  void OnConnect();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void BindToggle(ui::Toggle& toggle, int index);

  static engine::Ref<DevEnvUI> s_instance;
  std::vector<engine::Ref<ui::Toggle>> m_serverToggles;
  std::vector<engine::Ref<DevServerItem>> m_serverList;
  int m_currentChosenIndex = 0;
  std::optional<std::string> m_currentSetToken;
  bool m_isOpen = false;
};

}  // namespace game
