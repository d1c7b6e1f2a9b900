#pragma once

// What the every-page pictures show beyond a page's template: the player's data for each page,
// given through the page's own data path (the game server's answers read by the models, the
// dialog stack's open data, the page's own setters), with long names and big numbers so that
// overflow shows.

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "src/framework/EventType.h"
#include "src/framework/ui/UIPageType.h"
#include "tests/social/FakeGameServer.h"

namespace game {
class TabPageController;
}

namespace every_page {

// The play scene a fill works on.
class PageStage {
 public:
  virtual ~PageStage() = default;
  virtual social_server::FakeServer& Server() = 0;
  virtual bool Japanese() const = 0;
  // Frames of 10 ms with the server answering.
  virtual void Run(double ms) = 0;
  // Runs `request`, then frames until `event` is raised; false when it never is.
  virtual bool Await(game::EventType event, const std::function<void()>& request) = 0;
  virtual bool RunUntil(const std::function<bool()>& done) = 0;
  // The page opened as the game opens it, through the dialog stack; null when it stays shut.
  virtual engine::GameObject* Open(game::UIPageType page, std::any data) = 0;
  // The template made and shown where its kind of page lives (dialog layer or tab strip).
  virtual engine::GameObject& Make(const std::string& templateName) = 0;
  // An empty panel filling the tab strip, as the play scene's own pages do, gone after the
  // picture with all it holds.
  virtual engine::GameObject& Place(const std::string& name) = 0;
  // Destroyed after the picture (a canvas of its own that a panel made).
  virtual void Keep(engine::GameObject& object) = 0;
  // Runs after the picture, before what was made goes.
  virtual void AfterPicture(std::function<void()> undo) = 0;
  // The play scene's tab strip.
  virtual game::TabPageController& Tabs() = 0;
  // The play scene's root: its tab strip, bars and balances.
  virtual engine::GameObject& PlayRoot() = 0;
  // The text of the run's language.
  std::string Say(const std::string& english, const std::string& japanese) const {
    return Japanese() ? japanese : english;
  }
};

// One picture: the template it shows, the state named in the picture's file, and how the page
// is made and filled (it returns the object to check and draw).
struct PageFill {
  std::string page;
  std::string state;
  std::function<engine::GameObject*(PageStage&)> fill;
};

// Dialog and tab pages drawn with data, one picture per entry; the others are drawn as their
// template stands.
const std::vector<PageFill>& Fills();

// Panels that are neither a dialog nor a tab page, so the search among the templates does not
// find them: the world map, the cities, the friends tab's rankings and search, the tutorial's
// overlay.
const std::vector<PageFill>& Panels();

}  // namespace every_page
