/*
 * Runs the server chooser. Awake wires the first row, the token field and Connect; OpenUI adds
 * rows until NetworkModule's server list is covered and fills them; OnToggle keeps one row chosen.
 * The row number ties these together: a row shows the server at its own position, its toggle
 * reports that position, and OnConnect passes it to NetworkModule before loading the next scene.
 */
#include "src/startup/DevEnvUI.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Graphic.h"
#include "src/framework/GameCore.h"
#include "src/network/NetworkModule.h"

namespace game {

engine::Ref<DevEnvUI> DevEnvUI::s_instance;

namespace {

constexpr render::Color kChosen{0.3f, 0.8f, 0.35f, 1.0f};
constexpr render::Color kOther{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

void DevEnvUI::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<DevEnvUI>("DevEnvUI")
      .Reference("m_mainUI", &DevEnvUI::m_mainUI)
      .Reference("m_currentTokenID", &DevEnvUI::m_currentTokenID)
      .Reference("m_tokenInput", &DevEnvUI::m_tokenInput)
      .Reference("m_serverItemTemplate", &DevEnvUI::m_serverItemTemplate)
      .TemplateField("m_serverItemPrefab", &DevEnvUI::m_serverItemPrefab)
      .Reference("m_connectBtn", &DevEnvUI::m_connectBtn);
}

void DevEnvUI::Awake() {
  s_instance = this;
  if (auto* label = m_currentTokenID.Get())
    label->SetText("NONE");
  // The template row is itself the row of server 0, so the list starts with one entry and OpenUI
  // only makes the others.
  if (DevServerItem* row = m_serverItemTemplate.Get()) {
    m_serverList.emplace_back(row);
    if (ui::Toggle* toggle = row->Toggle()) {
      m_serverToggles.emplace_back(toggle);
      BindToggle(*toggle, 0);
    }
  }
  // The callbacks hold a Ref instead of a bare pointer: once the panel is destroyed Get gives null
  // and a late event does nothing.
  engine::Ref<DevEnvUI> self(this);
  if (ui::InputField* input = m_tokenInput.Get()) {
    input->contentType = ui::InputField::ContentType::Password;
    input->onEndEdit.Add(*this, [self](const std::string& text) {
      if (auto* panel = self.Get())
        panel->OnTokenEntered(text);
    });
  }
  if (ui::Button* connect = m_connectBtn.Get()) {
    connect->onClick.Add(*this, [self] {
      if (auto* panel = self.Get())
        panel->OnConnect();
    });
  }
}

// Clears the shared instance only if it is still this panel. A newer panel's Awake may have
// replaced it, and the old one's end must not erase the new one.
void DevEnvUI::OnDestroy() {
  if (s_instance.SameAs(this))  // identity: a destroyed object reads absent
    s_instance.Reset();
}

// The index is captured by value, so a toggle reports the same row for as long as it lives.
void DevEnvUI::BindToggle(ui::Toggle& toggle, int index) {
  engine::Ref<DevEnvUI> self(this);
  toggle.onValueChanged.Add(*this, [self, index](bool on) {
    if (auto* panel = self.Get())
      panel->OnToggle(index, on);
  });
}

void DevEnvUI::OpenUI() {
  m_isOpen = true;
  if (engine::GameObject* main = m_mainUI.Get())
    main->SetActive(true);
  const NetworkModule* network = GameCore::Network();
  const size_t servers = network ? network->ServerList().size() : 0;
  DevServerItem* first = m_serverItemTemplate.Get();
  engine::GameObject* parent = first ? first->GetGameObject().GetParent() : nullptr;
  // Only missing rows are made, so opening again does not duplicate them. With three servers the
  // first opening adds two copies to the template row and the next adds none. Without a parent or
  // a valid prefab no rows are added, and servers beyond the existing rows are not listed.
  while (m_serverList.size() < servers && parent != nullptr && m_serverItemPrefab.IsValid()) {
    engine::GameObject& copy = engine::Instantiate(m_serverItemPrefab, *parent);
    auto* row = copy.GetComponent<DevServerItem>();
    if (row == nullptr)
      break;
    m_serverList.emplace_back(row);
    if (ui::Toggle* toggle = row->Toggle()) {
      m_serverToggles.emplace_back(toggle);
      // The row is already in the list, hence the minus one: the first copy makes the size 2 and
      // gets index 1.
      BindToggle(*toggle, static_cast<int>(m_serverList.size()) - 1);
    }
  }
  for (size_t i = 0; i < m_serverList.size(); ++i) {
    DevServerItem* row = m_serverList[i].Get();
    if (row == nullptr)
      continue;
    // This also guards the network pointer: without a module the server count is 0, so the branch
    // is not entered. Rows beyond the count are hidden and kept for a later, longer list.
    if (i < servers) {
      const auto& server = network->ServerList()[i];
      row->SetServerTitleAndAddress(server.name, server.baseUrl);
      row->GetGameObject().SetActive(true);
    } else {
      row->GetGameObject().SetActive(false);
    }
  }
  // Each opening goes back to the first server. The direct call sets colours and index even if
  // that toggle is already on and would report no change.
  OnToggle(0, true);
}

void DevEnvUI::OnToggle(int index, bool on) {
  // Only switching on makes a choice; switching off leaves m_currentChosenIndex as it was.
  if (!on)
    return;
  for (size_t i = 0; i < m_serverToggles.size(); ++i) {
    ui::Toggle* toggle = m_serverToggles[i].Get();
    if (toggle == nullptr)
      continue;
    const bool chosen = static_cast<int>(i) == index;
    // Set without notification, because a notifying change would call OnToggle again from inside
    // this loop.
    toggle->SetIsOnWithoutNotify(chosen);
    if (ui::Graphic* graphic = toggle->graphic.Get())
      graphic->SetColor(chosen ? kChosen : kOther);
  }
  m_currentChosenIndex = index;
}

void DevEnvUI::OnTokenEntered(const std::string& text) {
  m_currentSetToken = text;
  // Shown only as its length: the token is a secret.
  if (auto* label = m_currentTokenID.Get())
    label->SetText(std::string(text.size(), '*'));
}

void DevEnvUI::OnConnect() {
  // The server is picked before the scene load is requested, so that requests made by "Home"
  // already go to it.
  if (NetworkModule* network = GameCore::Network())
    network->ChangeServerEndPointIndex(m_currentChosenIndex);
  // An additive load leaves the current scene in place, which is why the panel has to hide itself
  // below.
  engine::Engine::Current().Scenes().LoadSceneAsync("Home", engine::LoadSceneMode::Additive);
  if (engine::GameObject* main = m_mainUI.Get())
    main->SetActive(false);
  GetGameObject().SetActive(false);
  m_isOpen = false;
}

}  // namespace game
