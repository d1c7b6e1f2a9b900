/*
 * Puts the server chooser panel on a canvas and checks what its rows show and what Connect
 * applies. The fixture constructor instantiates the page template and steps one frame, then picks
 * the panel up through DevEnvUI::Instance(). A test must call OpenUI() before it reads rows, and
 * row N stands for entry N of the network module's server list.
 */
#include "src/startup/DevEnvUI.h"

#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Graphic.h"
#include "src/framework/GameCore.h"
#include "src/framework/ui/PageTemplates.h"
#include "src/network/NetworkModule.h"
#include "tests/startup/ServicesFixture.h"

namespace game {
namespace {

// The chooser panel as the first scene holds it, over the fixture's modules.
class DevEnvUITest : public startuptest::ServicesFixture {
 protected:
  DevEnvUITest() {
    engine::GameObject& canvas = init->CreateGameObject("ChooserCanvas");
    ui::RectOf(canvas);
    canvas.AddComponent<ui::Canvas>();
    engine::Instantiate(PageTemplates::Get("Scenes/DevEnvUI"), canvas);
    runtime.StepFrames(1);
    // Read after the frame has been stepped. It would stay null if the template produced no panel,
    // so the opening test asserts it before anything else.
    panel = DevEnvUI::Instance();
  }

  ui::Toggle& ToggleOf(size_t row) { return *panel->ServerRows().at(row)->Toggle(); }
  bool IsGreen(size_t row) {
    // Compares green with red instead of an exact shade, so the palette may change as long as the
    // chosen row stays greener than it is red.
    return ToggleOf(row).graphic->GetColor().g > ToggleOf(row).graphic->GetColor().r;
  }

  DevEnvUI* panel = nullptr;
};

TEST_F(DevEnvUITest, OpeningShowsOneRowPerServerWithTheFirstChosen) {
  ASSERT_NE(panel, nullptr);
  const auto& servers = GameCore::Network()->ServerList();
  ASSERT_EQ(servers.size(), 4u);
  panel->OpenUI();
  ASSERT_EQ(panel->ServerRows().size(), 4u);
  EXPECT_TRUE(panel->m_mainUI->ActiveSelf());
  EXPECT_EQ(panel->CurrentChosenIndex(), 0);
  EXPECT_TRUE(ToggleOf(0).IsOn());
  EXPECT_TRUE(IsGreen(0));
  for (size_t row = 1; row < 4; ++row) {
    EXPECT_FALSE(ToggleOf(row).IsOn()) << row;
    EXPECT_FALSE(IsGreen(row)) << row;
    EXPECT_EQ(panel->ServerRows()[row]->m_serverTitle->GetText(), servers[row].name);
  }
}

TEST_F(DevEnvUITest, TheRowsAreRadioButtonsAndConnectUsesTheChosenServer) {
  panel->OpenUI();
  ToggleOf(2).SetIsOn(true);
  EXPECT_EQ(panel->CurrentChosenIndex(), 2);
  EXPECT_FALSE(ToggleOf(0).IsOn());
  EXPECT_TRUE(IsGreen(2));
  ToggleOf(2).SetIsOn(false);  // switching the chosen row off changes nothing
  EXPECT_EQ(panel->CurrentChosenIndex(), 2);

  panel->m_tokenInput->SetText("secret-token");
  panel->OnTokenEntered("secret-token");
  // Looks for the fragment "secret", not the whole token, so a label showing the start of the
  // token would fail too.
  EXPECT_EQ(panel->m_currentTokenID->GetText().find("secret"), std::string::npos);

  // Index 2 is still chosen after the ignored switch-off, so connecting must apply the third
  // server's baseUrl and close the panel.
  panel->m_connectBtn->onClick.Invoke();
  EXPECT_EQ(GameCore::Network()->ServerEndPoint(), GameCore::Network()->ServerList()[2].baseUrl);
  EXPECT_FALSE(panel->m_mainUI->ActiveSelf());
  EXPECT_FALSE(panel->IsOpen());
}

}  // namespace
}  // namespace game
