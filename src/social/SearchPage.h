#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "src/framework/Enums.h"
#include "src/network/NetworkErrorMessage.h"
#include "src/network/schemas/PlayerSchema.h"
#include "src/social/InvitationData.h"

namespace ui {
class Button;
class ComponentRegistry;
class Image;
class InputField;
class TextLabel;
}  // namespace ui

namespace game {

class StyledText;
class ViewPlayerLoopScrollView;

// The friends tab's search by name: the name field, the hits with their friendship state
// (a request is sent from a hit) and the back button. The hits stay until the next search.
class SearchPage : public engine::Component {
 public:
  using Hits = std::vector<std::shared_ptr<InvitationData>>;

  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Ref<ui::InputField> m_searchBar;
  engine::Ref<ui::TextLabel> m_inputHintText;
  engine::Ref<ViewPlayerLoopScrollView> m_searchLoopScrollView;
  engine::Ref<ui::Image> m_searchingIcon;
  engine::Ref<StyledText> m_noSearchResultText;
  engine::Ref<ui::Button> m_backBtn;

  engine::Event<> OnBack;

  void OnSearchNameTyped(const std::string& name);
  void OnReceivedSearchList(std::optional<std::vector<PlayerSchema>> players,
                            NetworkErrorMessage message);
  // A friend on the friend ranking, else a player the player has asked, else no state: a
  // player who has asked the player shows as no state.
  static Enums::InvitationStatus CheckStatus(const std::string& uid);
  void OnAddFriend(const std::string& uid, bool accept);

  const Hits& SearchingList() const { return m_searchingList; }

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  void SetSearchLoopList(const Hits& list);
  void OnBackButtonClicked();

  Hits m_searchingList;
  uint64_t m_searchNumber = 0;  // only the latest search's answer is shown
};

}  // namespace game
