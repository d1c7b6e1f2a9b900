#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/services/SocialNetwork.h"

namespace engine {
class GameObject;
}

namespace game {

// The social network's login page, drawn by the game itself over everything: one button per
// test user of the network and a cancel button. The game's clock stands still (time scale
// 0) while it shows.
class SocialLoginChooser : public engine::Component {
 public:
  // The picked user's id, or nothing when the player cancelled.
  using Choice = std::function<void(std::optional<std::string> userId)>;

  static constexpr const char* kObjectName = "SocialLoginChooser";

  // Opens the page as the last child of `parent`.
  static SocialLoginChooser& Open(engine::GameObject& parent,
                                  const std::vector<services::SocialTestUser>& users,
                                  Choice onChoice);

  const std::vector<services::SocialTestUser>& Users() const { return m_users; }
  // What the buttons do; each closes the page and answers once.
  void Choose(const std::string& userId);
  void Cancel();

 protected:
  void OnDestroy() override;

 private:
  void Build();
  void Answer(std::optional<std::string> userId);

  std::vector<services::SocialTestUser> m_users;
  Choice m_onChoice;
  bool m_answered = false;
};

}  // namespace game
