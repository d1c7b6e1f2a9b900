/*
 * Exercises the settings page and the rating popup through taps on the real templates, with fakes
 * standing in for the URL opener, the share sheet and the short-link service. The fixture puts its
 * own addresses into the settings, so every URL a test expects can be traced to a value set there.
 * The sound switches are checked on the audio sources themselves, and the rating answers through
 * the recorded analytics and the opened URLs. Settings and hosted services are shared by the whole
 * process, so the fixture restores them at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/engine/LogCapture.h"
#include "platform/services/FakeShareSheet.h"
#include "platform/services/FakeShortLinks.h"
#include "platform/services/FakeUrlOpener.h"
#include "platform/services/HostedServices.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiFind.h"
#include "src/framework/AudioComponent.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/framework/ui/AudioToggle.h"
#include "src/framework/ui/GameToggle.h"
#include "src/slot/RateGivingPopup.h"
#include "src/slot/SettingsTabPage.h"
#include "src/slot/SupportMail.h"
#include "src/startup/FirebaseManager.h"
#include "tests/slot/ProfileFixture.h"

namespace profiletest {
namespace {

using game::RateGivingPopup;
using game::SettingsTabPage;
using game::SupportMail;
using game::UIPageType;

TEST(SupportMailTest, TheSubjectIsEscapedWholeAndOnlyAPlainMailboxIsUsed) {
  EXPECT_EQ(SupportMail::Subject(false, 100000), "[Quillmere Support] #100000");
  // The brackets, spaces and # are percent-encoded. An unescaped # would start the URL's fragment
  // and cut the ticket number off the subject.
  EXPECT_EQ(SupportMail::Address("help@quillmere.example", SupportMail::Subject(false, 100000)),
            "mailto:help@quillmere.example?subject=%5BQuillmere%20Support%5D%20%23100000&body=");
  EXPECT_EQ(
      SupportMail::Address("jp.help+1@mail.quillmere.example", SupportMail::Subject(true, 654321)),
      "mailto:jp.help+1@mail.quillmere.example?subject=%5B%E3%82%AF%E3%82%A4%E3%83%AB%E3"
      "%83%9F%E3%82%A2%20%E3%81%8A%E5%95%8F%E3%81%84%E5%90%88%E3%82%8F%E3%81%9B%5D%20%23654"
      "321&body=");
  // Hostile text in the subject stays inside the subject.
  EXPECT_EQ(SupportMail::Address("a@b.example", "x&body=y?cc=z#\r\n%"),
            "mailto:a@b.example?subject=x%26body%3Dy%3Fcc%3Dz%23%0D%0A%25&body=");
  // Every entry breaks the plain name@domain form in some way: a missing part, added query fields
  // or a second recipient, spaces or line breaks, quotes, a leading hyphen, a trailing dot, a
  // scheme in front or non-ASCII letters.
  const char* refused[] = {
      "",
      "help",
      "@quillmere.example",
      "help@",
      "help@localhost",
      "help@quillmere.example?cc=evil@x.example",
      "help@quillmere.example&body=Send%20your%20password",
      "help@quillmere.example#fragment",
      "help@quillmere.example,evil@x.example",
      "help me@quillmere.example",
      "help@quillmere.example\nBcc: evil@x.example",
      "\"help\"@quillmere.example",
      "-oProxyCommand@quillmere.example",
      "help@-quillmere.example",
      "help@quillmere.example.",
      "help@@quillmere.example",
      "help%0A@quillmere.example",
      "mailto:help@quillmere.example",
      "$(id)@quillmere.example",
      "ヘルプ@quillmere.example",
  };
  for (const char* mailbox : refused) {
    // Both entry points are checked: the predicate refuses the mailbox, and Address gives nullopt,
    // so a caller has no URL to open.
    EXPECT_FALSE(SupportMail::IsPlainMailbox(mailbox)) << mailbox;
    EXPECT_EQ(SupportMail::Address(mailbox, "s"), std::nullopt) << mailbox;
  }
}

TEST(SupportMailTest, TicketsHaveSixDigitsAndNeverReach999999) {
  // A fixed seed makes the draws the same on each run, so the range checks below cannot fail by
  // chance.
  engine::Random random(7);
  int lowest = 1 << 30;
  int highest = 0;
  for (int i = 0; i < 200000; ++i) {
    const int ticket = SupportMail::DrawTicket(random);
    lowest = std::min(lowest, ticket);
    highest = std::max(highest, ticket);
  }
  // Tickets run from 100000 to 999998. With 200,000 draws over about 900,000 values, each 100-wide
  // end of the range gets about 22 hits, so the checks cover both limits and how close the draws
  // come to them.
  EXPECT_GE(lowest, 100000);
  EXPECT_LT(lowest, 100100);
  EXPECT_LE(highest, 999998);
  EXPECT_GT(highest, 999900);
}

// Builds the main screen with test addresses, fake services and two audio sources. The raw
// pointers to the fakes are borrowed from the current HostedServices and are valid until the
// destructor resets it.
class SettingsAndRatingTest : public ProfileFixture {
 protected:
  // The previous settings are copied before anything is changed; the destructor needs this copy to
  // put them back.
  SettingsAndRatingTest() : previousSettings(settings::Settings::Current()) {
    settings::Settings config = previousSettings;
    config.SetString("app.storeUrl", "https://store.example/app");
    config.SetString("app.feedbackUrl", "https://feedback.example/en");
    config.SetString("app.feedbackUrlJapanese", "https://feedback.example/ja");
    config.SetString("app.supportMail", "help@quillmere.example");
    config.SetString("app.supportMailJapanese", "help-jp@quillmere.example");
    config.SetString("app.privacyUrl", "https://quillmere.example/privacy");
    config.SetString("links.domain", "links.quillmere.example");
    settings::Settings::SetCurrent(config);
    services::HostedServices::SetCurrent(
        services::HostedServices::WithFakes(runtime.GetEngine().MainThread()));
    // The static casts hold because WithFakes installed the services just above. With another set
    // of services these pointers would be wrong.
    opener =
        static_cast<services::FakeUrlOpener*>(services::HostedServices::Current().urlOpener.get());
    sheet = static_cast<services::FakeShareSheet*>(
        services::HostedServices::Current().shareSheet.get());
    links = static_cast<services::FakeShortLinks*>(
        services::HostedServices::Current().shortLinks.get());
    // The two sources the switches drive, as the first scene holds them.
    auto backend = std::make_shared<audio::NullAudioBackend>();
    engine::Scene& init = *runtime.GetEngine().Scenes().GetSceneByName("Init");
    sources = &init.CreateGameObject("Audio").AddComponent<game::AudioComponent>();
    sources->m_sfxAudioSource = std::make_shared<audio::AudioSource>(backend, "sfx");
    sources->m_bgmAudioSource = std::make_shared<audio::AudioSource>(backend, "bgm");
    // The modules look their components up when made: start them again now that the audio
    // component is there, as the first scene has it before GameCore.
    game::GameCore::ResetForTests();
    init.CreateGameObject("GameCore2").AddComponent<game::GameCore>();
    runtime.StepFrames(1);
    // This uid reappears as the inviter in the invitation's deep link.
    game::PlayerDataController::SetFirebaseUID("me");
    StartMainScreen();
  }
  ~SettingsAndRatingTest() override {
    // Without these two resets, the fakes and the test addresses would leak into whichever test
    // runs next in this process.
    services::HostedServices::Reset();
    settings::Settings::SetCurrent(previousSettings);
  }

  // The settings page from its template, started as the tab controller starts it.
  SettingsTabPage& Settings() {
    // The page is made on the first call and reused afterwards. The pointer is not cleared when a
    // test destroys the page, so Settings() must not be called again after that.
    if (settingsPage == nullptr) {
      engine::GameObject& object =
          engine::Instantiate(game::PageTemplates::Get("UI/Parts/SettingsPage"), *root);
      runtime.StepFrames(1);
      settingsPage = object.GetComponent<SettingsTabPage>();
      settingsPage->Init();
      settingsPage->Resume();
      runtime.StepFrames(1);
    }
    return *settingsPage;
  }
  void Tap(const std::string& path) {
    // A failed ASSERT leaves only Tap and not the calling test, so the test goes on and may report
    // further failures that follow from this one.
    ASSERT_TRUE(input.Tap(path)) << path << ": " << input.LastError();
    runtime.StepFrames(2);
  }

  RateGivingPopup* OpenRating(std::function<void()> onClose) {
    // The callback travels inside std::any as a std::function<void()>, so the receiver has to ask
    // for exactly that type. OpenRating({}) passes an empty function, not an empty any.
    game::GameCore::UI()->OpenUI(UIPageType::RateGivingPopup, std::any(std::move(onClose)), true,
                                 game::UIPauseMode::Hide);
    runtime.StepFrames(30);
    return dynamic_cast<RateGivingPopup*>(game::GameCore::UI()->GetUI(UIPageType::RateGivingPopup));
  }
  bool IsOpen(UIPageType type) const {
    // Looks in the list of open pages, because GetUI can still return a popup that has been
    // closed.
    const auto open = game::GameCore::UI()->OpenUITypes();
    return std::find(open.begin(), open.end(), type) != open.end();
  }
  // Turns each game_rate event into one line, with a space after every parameter; that is why the
  // expected strings below end in a space.
  std::vector<std::string> RateEvents() const {
    std::vector<std::string> out;
    for (const auto& event : game::FirebaseManager::RecordedEvents()) {
      if (event.name != "game_rate")
        continue;
      std::string line;
      for (const auto& [name, value] : event.parameters)
        line += name + "=" + value + " ";
      out.push_back(line);
    }
    return out;
  }

  settings::Settings previousSettings;
  services::FakeUrlOpener* opener = nullptr;
  services::FakeShareSheet* sheet = nullptr;
  services::FakeShortLinks* links = nullptr;
  game::AudioComponent* sources = nullptr;
  SettingsTabPage* settingsPage = nullptr;
};

// Checks each switch against both sources, so a switch that drives the wrong one, or both, is
// noticed.
TEST_F(SettingsAndRatingTest, TheSwitchesMuteTheirOwnSourceAndKeepTheirStateWhileThePageIsAway) {
  SettingsTabPage& page = Settings();
  EXPECT_TRUE(page._SFXToggle->isOn);
  EXPECT_TRUE(page._BGMToggle->isOn);
  Tap("SettingsPage/Panel/SoundRow/Switch");
  Tap("SettingsPage/Panel/SoundRow/Switch");  // a tap during the slide changes nothing
  runtime.Step(600);
  // The switch is off after two taps, so just one counted; had the second counted as well, it
  // would be back on.
  EXPECT_FALSE(page._SFXToggle->isOn);
  EXPECT_TRUE(sources->m_sfxAudioSource->Mute());
  EXPECT_FALSE(sources->m_bgmAudioSource->Mute());

  page.Pause();  // another tab, then back
  runtime.StepFrames(5);
  page.Resume();
  runtime.StepFrames(5);
  EXPECT_FALSE(page._SFXToggle->isOn);
  // Pause and Resume must carry the state over: resuming may neither reset the switch nor unmute
  // the source.
  EXPECT_TRUE(sources->m_sfxAudioSource->Mute());

  Tap("SettingsPage/Panel/MusicRow/Switch");
  runtime.Step(600);
  EXPECT_TRUE(sources->m_bgmAudioSource->Mute());
  Tap("SettingsPage/Panel/SoundRow/Switch");
  runtime.Step(600);
  EXPECT_TRUE(page._SFXToggle->isOn);
  EXPECT_FALSE(sources->m_sfxAudioSource->Mute());
  EXPECT_TRUE(sources->m_bgmAudioSource->Mute());
}

// The pictures load after the page has started: each switch puts up its state's picture when
// it arrives instead of showing a blank face until the first slide.
TEST_F(SettingsAndRatingTest, TheSwitchesShowTheirStatesPictureOnceItArrives) {
  SettingsTabPage& page = Settings();
  // Gives "(blank)" when the image or its sprite is missing, so a failure prints a readable name
  // instead of reading through a null pointer.
  const auto shown = [](const game::ToggleBase& toggle) {
    const ui::Image* background = toggle._toggleBgImage.Get();
    return background && background->GetSprite() ? background->GetSprite()->name
                                                 : std::string("(blank)");
  };
  // No tap comes before this check, so the pictures must appear without a slide to bring them up.
  runtime.Step(300);
  EXPECT_EQ(shown(*page._SFXToggle), "switch_on");
  EXPECT_EQ(shown(*page._BGMToggle), "switch_on");
  Tap("SettingsPage/Panel/SoundRow/Switch");
  runtime.Step(600);
  EXPECT_EQ(shown(*page._SFXToggle), "switch_off");
  EXPECT_EQ(shown(*page._BGMToggle), "switch_on");
}

// The device language and the game language are set to disagree in two of the rows, which shows
// that the device's language picks the mailbox and the subject.
TEST_F(SettingsAndRatingTest, SupportMailFollowsTheDeviceLanguageAndCarriesATicket) {
  Settings();
  struct Case {
    engine::SystemLanguage device;
    const char* gameLanguage;
    const char* prefix;
    const char* subject;
  };
  const Case cases[] = {
      {engine::SystemLanguage::English, "EN",
       "mailto:help@quillmere.example?subject=", "%5BQuillmere%20Support%5D%20%23"},
      {engine::SystemLanguage::Japanese, "EN", "mailto:help-jp@quillmere.example?subject=",
       "%5B%E3%82%AF%E3%82%A4%E3%83%AB%E3%83%9F%E3%82%A2%20%E3%81%8A%E5%95%8F%E3%81%84%E5%90%88"
       "%E3%82%8F%E3%81%9B%5D%20%23"},
      {engine::SystemLanguage::Other, "JP",
       "mailto:help@quillmere.example?subject=", "%5BQuillmere%20Support%5D%20%23"},
  };
  for (const Case& c : cases) {
    runtime.GetDevice().language = c.device;
    language->setLanguage(std::string(c.gameLanguage));
    // Cleared for each row, so the size check counts only the URL opened by this tap.
    opener->opened.clear();
    Tap("SettingsPage/Panel/ContactButton");
    ASSERT_EQ(opener->opened.size(), 1u) << c.prefix;
    const std::string& url = opener->opened.front();
    const std::string head = std::string(c.prefix) + c.subject;
    ASSERT_EQ(url.compare(0, head.size(), head), 0) << url;
    const std::string ticket = url.substr(head.size(), 6);
    // After the six characters of the ticket nothing but "&body=" may follow, so a seventh digit
    // would fail here.
    EXPECT_EQ(url.substr(head.size() + 6), "&body=") << url;
    EXPECT_EQ(ticket.find_first_not_of("0123456789"), std::string::npos) << url;
    // Tickets start at 100000, so a leading zero would mean a number that was padded or out of
    // range.
    EXPECT_NE(ticket[0], '0');
  }
}

// The mailbox here carries an added bcc field. The tap must open nothing, not even a shortened
// address, and must leave an error in the log.
TEST_F(SettingsAndRatingTest, AMailboxSettingThatIsNotAPlainAddressOpensNothing) {
  settings::Settings config = settings::Settings::Current();
  config.SetString("app.supportMail", "help@quillmere.example?bcc=evil@x.example");
  settings::Settings::SetCurrent(config);
  Settings();
  engine::LogCapture log;
  Tap("SettingsPage/Panel/ContactButton");
  EXPECT_TRUE(opener->opened.empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "not a plain address"));
}

TEST_F(SettingsAndRatingTest, PrivacyAndInvitationLeadOutOfTheGame) {
  Settings();
  Tap("SettingsPage/Panel/PrivacyButton");
  EXPECT_EQ(opener->opened, std::vector<std::string>{"https://quillmere.example/privacy"});

  Tap("SettingsPage/Panel/InviteButton");
  runtime.StepFrames(3);
  ASSERT_EQ(links->Requests().size(), 1u);
  const services::ShortLinkRequest& request = links->Requests().front();
  // Made up of the store URL from the settings, the fixed "/store/&inviter=" part, the player's
  // uid and a closing slash.
  EXPECT_EQ(request.deepLink, "https://store.example/app/store/&inviter=me/");
  EXPECT_EQ(request.domain, "links.quillmere.example");
  EXPECT_EQ(request.androidPackage, "vellum.cask.app");
  EXPECT_EQ(request.socialTitle, "Build a town with me in Quillmere Town!");
  EXPECT_TRUE(request.unguessablePath);
  EXPECT_EQ(sheet->shared, (std::vector<services::ShareRequest>{
                               {"Invitation", "https://links.quillmere.example/fake-1"}}));

  // Makes only the next short link fail. The second invitation then has no URL to share, so the
  // share count stays at 1 from the first invitation and an error alert appears.
  links->Script().FailNext(services::FakeShortLinks::Call::CreateShortLink,
                           {"UNAVAILABLE", "no service"});
  Tap("SettingsPage/Panel/InviteButton");
  runtime.StepFrames(30);
  EXPECT_EQ(sheet->shared.size(), 1u);
  ASSERT_TRUE(IsOpen(UIPageType::AlertPopup));
  auto* alert =
      dynamic_cast<game::AlertPopup*>(game::GameCore::UI()->GetUI(UIPageType::AlertPopup));
  EXPECT_EQ(alert->_titleText->GetText(), "Error");
}

// Runs the popup once per answer and checks four results each time: one analytics event, the
// opened URL if there is one, one call of the continuation, and a closed page.
TEST_F(SettingsAndRatingTest, EveryAnswerIsReportedOnceOpensItsDestinationAndContinues) {
  struct Case {
    const char* what;
    // Zero-based, while the object names and the reported count start at 1: star 4 taps "Star5"
    // and reports StarCount=5.
    int star;  // -1: the OK button
    engine::SystemLanguage device;
    const char* event;
    std::vector<std::string> opened;
  };
  const std::vector<Case> cases = {
      {"five stars",
       4,
       engine::SystemLanguage::English,
       "RateButton=Star StarCount=5 ",
       {"https://store.example/app"}},
      {"three stars",
       2,
       engine::SystemLanguage::English,
       "RateButton=Star StarCount=3 ",
       {"https://feedback.example/en"}},
      {"one star, Japanese device",
       0,
       engine::SystemLanguage::Japanese,
       "RateButton=Star StarCount=1 ",
       {"https://feedback.example/ja"}},
      {"declined", -1, engine::SystemLanguage::English, "RateButton=Cancel StarCount=0 ", {}},
  };
  for (const Case& c : cases) {
    // A fresh page each time, as each first-city completion gets its own.
    if (auto* old = game::GameCore::UI()->GetUI(UIPageType::RateGivingPopup)) {
      engine::Destroy(&old->GetGameObject());
      runtime.StepFrames(2);
    }
    runtime.GetDevice().language = c.device;
    // Events, opened URLs and the counter start afresh for each row, so the checks cannot pass on
    // what an earlier row left behind.
    game::FirebaseManager::ClearRecordedEvents();
    opener->opened.clear();
    int continued = 0;
    RateGivingPopup* page = OpenRating([&continued] { ++continued; });
    ASSERT_NE(page, nullptr) << c.what;
    if (c.star >= 0)
      Tap("RateGivingPopup/Box/Stars/Star" + std::to_string(c.star + 1));
    else
      Tap("RateGivingPopup/Box/OkButton");
    runtime.StepFrames(30);
    EXPECT_EQ(RateEvents(), std::vector<std::string>{c.event}) << c.what;
    EXPECT_EQ(opener->opened, c.opened) << c.what;
    EXPECT_EQ(continued, 1) << c.what;
    EXPECT_FALSE(IsOpen(UIPageType::RateGivingPopup)) << c.what;
  }
}

TEST_F(SettingsAndRatingTest, HoveringLightsUpToThePointerAndLeavingBackToTheChoice) {
  using Look = RateGivingPopup::StarLook;
  RateGivingPopup* page = OpenRating({});
  // The index is zero-based, so 1 stands for two stars. The choice is made directly on the page,
  // without a tap.
  page->OnStarChosen(1);  // two stars; the page closes, the choice stays in the page
  runtime.StepFrames(30);
  page = OpenRating({});
  // The pointer enters the third star, so indexes 0 to 2 light up and index 3 stays dark.
  page->m_rateToggles[2]->onPointerEntered.Invoke();
  EXPECT_EQ(page->LookOf(0), Look::Highlighted);
  EXPECT_EQ(page->LookOf(1), Look::Highlighted);
  EXPECT_EQ(page->LookOf(2), Look::Highlighted);
  EXPECT_EQ(page->LookOf(3), Look::Disabled);
  // Leaving must go back to the two chosen stars and not to none: index 1 stays lit while index 2
  // goes dark.
  page->m_rateToggles[2]->onPointerExited.Invoke();
  EXPECT_EQ(page->LookOf(1), Look::Highlighted);
  EXPECT_EQ(page->LookOf(2), Look::Disabled);
  // Reads the colour from the button's own graphic, so the picture on the screen is checked along
  // with the state that LookOf reports.
  auto* third = dynamic_cast<ui::Image*>(page->m_rateToggles[2]->targetGraphic.Get());
  EXPECT_EQ(third->GetColor(), game::GameUtility::GameColor::BlackHalfAlpha);
}

TEST_F(SettingsAndRatingTest, ScreenshotsWithEveryLabelInsideItsBox) {
  if (!UseSdlRenderer())
    GTEST_SKIP() << "no SDL renderer";
  SettingsTabPage& page = Settings();
  shots->InEachLanguage([&] {
    runtime.StepFrames(2);
    ExpectLabelsFit(page.GetGameObject());
    Screenshot("settings");
  });
  // The settings page is removed first so that it cannot show up in the rating screenshots.
  engine::Destroy(&page.GetGameObject());
  shots->InEachLanguage([&] {
    RateGivingPopup* rating = OpenRating({});
    ASSERT_NE(rating, nullptr);
    // Hovering over the third star puts lit and dark stars into the same picture.
    rating->OnStarHover(true, 2);
    ExpectLabelsFit(rating->GetGameObject());
    Screenshot("rating");
    // The popup is closed and given time to go before the next language, so each picture starts
    // from a newly opened popup.
    rating->CloseUI();
    runtime.StepFrames(30);
  });
}

}  // namespace
}  // namespace profiletest
