#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/AssetCatalogue.h"
#include "platform/assets/BuiltinResources.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "platform/render/sdl/SdlRenderer.h"
#include "platform/settings/Settings.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"
#include "src/framework/EventModule.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameFramework.h"
#include "src/framework/I18N.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/framework/ui/OptionsPopup.h"
#include "src/framework/ui/PageTemplates.h"
#include "src/framework/ui/UIComponent.h"
#include "src/framework/ui/UIModule.h"
#include "src/network/CoinManager.h"
#include "src/network/EnergyManager.h"
#include "src/network/GameDataModule.h"
#include "src/network/NetworkModule.h"
#include "src/network/PlayerDataController.h"
#include "src/network/ShieldManager.h"
#include "src/slot/RewardTweenUI.h"
#include "src/slot/TopUIPanel.h"
#include "src/social/MailEntrance.h"
#include "src/social/MailInfoUI.h"
#include "src/social/MailLoopItem.h"
#include "src/social/MailUI.h"
#include "src/startup/FirebaseManager.h"
#include "tests/framework/support/DevServerPlayScene.h"
#include "tests/network/support/DevServerConnection.h"
#include "tests/screens/ScreenChecks.h"

namespace game::testing_mail {

constexpr int32_t kCoin = 1;
constexpr int32_t kEnergy = 2;

// The mailbox in a play scene whose game server is the fixture's devserver: a new player
// (with the server's two welcome mails), the game's own modules, dialog stack, mail entrance
// and reward flights, tapped as a player taps them.
class MailPageFixture : public testing_play::DevServerPlayScene {
 protected:
  MailPageFixture() {
    BuildPlayScene();
    EXPECT_TRUE(ReadItems());
  }

  void BuildPlayScene() {
    engine::GameObject& root = testing_play::BuildPlaySceneRoot(runtime, controller, top);
    entrance = engine::Instantiate(PageTemplates::Get("UI/Parts/MailEntrance"), root)
                   .GetComponent<MailEntrance>();
    root.SetActive(true);
    runtime.StepFrames(1);
    top->Init();
    top->Resume();
  }

  // A mail in this player's mailbox; `createdAt` orders the list (newest first).
  std::string SeedMail(nlohmann::json mail, int64_t createdAt) {
    mail["uid"] = me.uid;
    mail["createdAt"] = createdAt;
    return server.GameAdmin("seed-mail", mail)["_id"];
  }
  // The mailbox read again, as the sign-in reads it.
  void ReadMailbox() {
    ASSERT_TRUE(testing_play::PaceUntilEvent(runtime, EventType::OnReceivedMails,
                                             [this] { Model().RequestMails(false); }));
  }
  MailCache::Mail Cached(const std::string& id) {
    for (MailType type : {MailType::reward, MailType::notification}) {
      for (const auto& mail : Model().GetAllMails(type)) {
        if (mail->_id == id)
          return mail;
      }
    }
    return nullptr;
  }
  bool Idle() { return !Model().IsRequestingMail() && !controller->IsLoading(); }

  MailUI* OpenMailbox() {
    EXPECT_TRUE(input.Tap(entrance->GetGameObject())) << input.LastError();
    EXPECT_TRUE(Pace([] {
      auto* page = GameCore::UI()->GetUI(UIPageType::MailUI);
      return page != nullptr && page->GetGameObject().ActiveInHierarchy();
    }));
    runtime.Step(400);  // the opening animation
    return dynamic_cast<MailUI*>(GameCore::UI()->GetUI(UIPageType::MailUI));
  }
  MailInfoUI* ShownMailPage() {
    auto* page = dynamic_cast<MailInfoUI*>(GameCore::UI()->GetUI(UIPageType::MailInfoUI));
    return page != nullptr && page->GetGameObject().ActiveInHierarchy() ? page : nullptr;
  }
  MailInfoUI* WaitForMailPage() {
    EXPECT_TRUE(Pace([this] { return ShownMailPage() != nullptr; })) << "no mail page";
    runtime.Step(400);
    return ShownMailPage();
  }
  void CloseMailPage(MailInfoUI* page) {
    ASSERT_TRUE(input.Tap(page->m_closeBtn->GetGameObject())) << input.LastError();
    ASSERT_TRUE(Pace([page] { return !page->GetGameObject().ActiveInHierarchy(); }));
    runtime.Step(100);
  }
  // The row in view that shows mail `id`, or nullptr. A frame first: a list generated anew
  // hands its row objects out again when it lays itself out.
  MailLoopItem* RowOf(MailLoopScrollview* list, const std::string& id) {
    runtime.StepFrames(1);
    for (MailLoopItem* row : list->GetGameObject().GetComponentsInChildren<MailLoopItem>()) {
      if (row->GetGameObject().ActiveInHierarchy() && row->Data() && row->Data()->_id == id)
        return row;
    }
    return nullptr;
  }
  static bool Shown(const engine::GameObject* object) {
    return object != nullptr && object->ActiveInHierarchy();
  }
  template <class T>
  static bool Shown(const engine::Ref<T>& part) {
    const T* target = part.Get();
    if constexpr (std::is_same_v<T, engine::GameObject>)
      return Shown(target);
    else
      return target != nullptr && target->GetGameObject().ActiveInHierarchy();
  }
  // Taken: the claimed group instead of the get button.
  static bool ShowsClaimed(MailLoopItem* row) {
    return Shown(row->m_gotObjectGroup) && !Shown(row->m_getButton);
  }

  // How many take-outs the server answered since the journal was last emptied.
  int TakeoutsSent() {
    auto admin = server.Admin();
    const nlohmann::json journal = admin.Get("/admin/requests").Json();
    int count = 0;
    for (const auto& request : journal["requests"]) {
      const std::string path = request.value("path", "");
      if (path.ends_with("/mails/takeouts"))
        ++count;
    }
    return count;
  }
  void ClearJournal() {
    auto admin = server.Admin();
    admin.Send("DELETE", "/admin/requests");
  }

  MailEntrance* entrance = nullptr;
};

}  // namespace game::testing_mail
