#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/engine/Task.h"
#include "platform/engine/WaitAwaiter.h"
#include "platform/ui/UiFind.h"
#include "src/framework/GameTime.h"
#include "src/framework/I18N.h"
#include "src/slot/SlotController.h"
#include "src/slot/SlotTabPage.h"
#include "src/slot/SpinButton.h"
#include "tests/screens/ShippedContent.h"
#include "tests/slot/MainScreenFixture.h"

namespace slotpage {

// The main screen with the real slot page, built from its template, as tab 3; the language
// file loaded; the server's clock ahead of the device's by `kServerAheadMs`, as a device
// whose clock is wrong would have it.
class SlotPageFixture : public mainscreen::MainScreenFixture {
 protected:
  static constexpr int64_t kServerAheadMs = 2 * 3600 * 1000 + 1234;
  static constexpr const char* kPage = "Main/Tabs/SlotPage";
  static constexpr const char* kSpinButton = "Main/Tabs/SlotPage/SpinButton";

  explicit SlotPageFixture(engine::SystemLanguage language = engine::SystemLanguage::English) {
    runtime.GetDevice().language = language;
    screens::AddShippedLanguages(*runtime.GetEngine().Scenes().GetSceneByName("Init"));
    runtime.StepFrames(1);
    game::GameCore::Time()->UpdateTimeDifference(DeviceNowMs() + kServerAheadMs);
    game::PlayerDataController::SetLastEnergyTime(ServerNowMs());  // a refill just now
    beforeStart = [this] { PlaceSlotPage(); };
  }

  // The play scene's start with the map current, then a tap on the slot tab and its slide.
  void StartOnSlotPage() {
    StartMainScreen();
    ShowSlotPage();
  }
  void ShowSlotPage() {
    ASSERT_TRUE(input.Tap(TabPath("Slot"))) << input.LastError();
    runtime.Step(400);
  }

  int64_t DeviceNowMs() { return runtime.GetClock().UtcNowMs(); }
  int64_t ServerNowMs() { return game::GameCore::Time()->Now(); }

  std::string CountdownText() const { return page->_spinRecoveryTimeText->GetText(); }
  bool RecoveryShown() const { return page->_recoveryGroup->ActiveInHierarchy(); }

  game::SlotTabPage* page = nullptr;
  game::SlotController* slot = nullptr;
  game::SpinButton* button = nullptr;

 private:
  void PlaceSlotPage() {
    engine::GameObject& tabsObject = tabs->GetGameObject();
    pages[3]->GetGameObject().SetActive(false);
    engine::GameObject& object =
        engine::Instantiate(game::PageTemplates::Get("UI/Parts/SlotPage"), tabsObject);
    ui::RectOf(object).SetAnchoredPosition({360.0f, 0.0f});
    page = object.GetComponent<game::SlotTabPage>();
    ASSERT_NE(page, nullptr);
    slot = page->_slotController.Get();
    button = slot->SpinButton.Get();
    ASSERT_NE(button, nullptr);
    tabs->_tabPages[3] = page;
  }
};

// Spins as the slot runs them, without reels: a spin costs one energy and rests `spinMs`
// later; the end waits 300 ms and then, in auto mode, sets CanSpin and starts the next spin
// in the same step, or comes to rest.
class ScriptedSpins {
 public:
  ScriptedSpins(game::SlotController& slot, game::SpinButton& button, double spinMs)
      : m_slot(&slot), m_button(&button), m_spinMs(spinMs) {
    button.SpinAction = [this] { Spin(); };
  }

  int started = 0;
  int ended = 0;
  int startedWhileSpinning = 0;  // by anything but the auto run's own chaining

 private:
  void Spin() {
    ++started;
    if (m_slot->IsSpining && !m_chaining)
      ++startedWhileSpinning;
    game::EnergyManager::Instance()->Cost(m_slot->MultiplySpin);
    const bool chained = m_slot->IsSpining;
    m_slot->IsSpining = true;
    m_button->IsSpining = true;
    m_button->CanSpin = false;
    if (!chained && m_slot->CheckIsSpiningAction)
      m_slot->CheckIsSpiningAction(true);
    End(this, m_slot, m_button, m_spinMs).Forget(*m_slot);
  }

  static engine::Task<void> End(ScriptedSpins* self, engine::Ref<game::SlotController> slot,
                                engine::Ref<game::SpinButton> button, double spinMs) {
    co_await engine::Delay(spinMs);
    ++self->ended;
    co_await engine::Delay(300);
    if (!slot || !button)
      co_return;
    if (button->IsAuto) {
      button->CanSpin = slot->SetupCanSpin();
      if (button->CanSpin) {
        self->m_chaining = true;
        button->SpinAction();
        self->m_chaining = false;
        co_return;
      }
      button->CancelAutoSpin();
      slot->IsSpining = false;
      button->IsSpining = false;
    } else {
      slot->IsSpining = false;
      button->IsSpining = false;
      button->CanSpin = slot->SetupCanSpin();
    }
    if (slot->CheckIsSpiningAction)
      slot->CheckIsSpiningAction(false);
  }

  game::SlotController* m_slot;
  game::SpinButton* m_button;
  double m_spinMs;
  bool m_chaining = false;
};

}  // namespace slotpage
