/*
 * Finds the dialog layer's objects in the loaded scenes by name and keeps them as weak references,
 * so a destroyed one reads as missing and is looked up again on next use. Finding the page parent
 * also hands the pages already placed under it to UIModule's cache. UIModule then uses this class
 * to create and destroy pages and to switch the block panel.
 */
#include "src/framework/ui/UIComponent.h"

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Image.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/ui/UIModule.h"
#include "src/framework/ui/UIPageBase.h"

namespace game {

namespace {

// Searches depth first, a node before its children. An inactive node ends the search of its whole
// branch, so a page group that is switched off is not found.
engine::GameObject* FindActiveByName(engine::GameObject& node, const std::string& name) {
  if (!node.IsAlive() || !node.ActiveInHierarchy())
    return nullptr;
  if (node.GetName() == name)
    return &node;
  for (size_t i = 0; i < node.ChildCount(); ++i) {
    if (auto* found = FindActiveByName(node.GetChild(i), name))
      return found;
  }
  return nullptr;
}

// The most recently loaded scene first: while one scene replaces another both are loaded,
// and the newcomer's objects are the ones that will stay.
engine::GameObject* FindInScenes(const std::string& name) {
  auto* engine = engine::Engine::TryCurrent();
  // Without a running engine there are no scenes to search, and the callers simply keep what they
  // have.
  if (engine == nullptr)
    return nullptr;
  const std::vector<engine::Scene*> scenes = engine->Scenes().LoadedScenes();
  for (auto scene = scenes.rbegin(); scene != scenes.rend(); ++scene) {
    for (engine::GameObject* root : (*scene)->GetRootGameObjects()) {
      if (auto* found = FindActiveByName(*root, name))
        return found;
    }
  }
  return nullptr;
}

}  // namespace

UIComponent::UIComponent(std::string pageFolderPath)
    : m_pageFolderPath(std::move(pageFolderPath)) {}

ui::Camera* UIComponent::MainCamera() {
  if (!m_mainCamera)
    Initialize();
  return m_mainCamera.Get();
}

engine::GameObject* UIComponent::UIParentTransform() {
  if (!m_uiParentTransform)
    Initialize();
  return m_uiParentTransform.Get();
}

ui::Image* UIComponent::UIBlockPanel() {
  if (!m_uiBlockPanel)
    Initialize();
  return m_uiBlockPanel.Get();
}

void UIComponent::Initialize() {
  // The panel is read from the group's first child, so a missing panel alone also repeats the
  // search for the group.
  if (!m_uiParentTransform || !m_uiBlockPanel)
    FindPageParent();
  if (!m_mainCamera)
    FindCamera();
}

void UIComponent::FindPageParent() {
  engine::GameObject* group = FindInScenes(kPopupGroupName);
  if (group == nullptr)
    return;
  m_uiParentTransform = group;
  // A group without children, or whose first child has no image, leaves the panel null, and the
  // next request searches again.
  m_uiBlockPanel = group->ChildCount() > 0 ? group->GetChild(0).GetComponent<ui::Image>() : nullptr;
  RegisterScenePages(*group);
}

void UIComponent::RegisterScenePages(engine::GameObject& group) {
  UIModule* module = GameCore::UI();
  // The children are gathered first because activating a page below runs its code, which may add,
  // move or destroy children; the references let destroyed ones be skipped.
  std::vector<engine::Ref<engine::GameObject>> children;
  for (size_t i = 0; i < group.ChildCount(); ++i)
    children.emplace_back(&group.GetChild(i));
  for (const auto& child : children) {
    if (!child)
      continue;
    auto* page = child->GetComponent<UIPageBase>();
    if (page == nullptr || page->PageType() == UIPageType::NotSet)
      continue;
    // A live page of this type is already cached and stays the one in use. GetUI gives null for a
    // destroyed page, so a new scene's page can take its place.
    if (module != nullptr && module->GetUI(page->PageType()) != nullptr)
      continue;
    if (!page->HasAwoken()) {
      child->SetActive(true);  // its creation step registers it and hides it again
    } else if (module != nullptr) {
      // This page has already run its creation step, so activating it would not register it; it is
      // added directly.
      module->AddPageToDictionary(page);
    }
  }
}

void UIComponent::FindCamera() {
  if (engine::GameObject* object = FindInScenes(kUICameraName))
    m_mainCamera = object->GetComponent<ui::Camera>();
}

engine::GameObject* UIComponent::InstantiateUI(const engine::Prefab& pageTemplate) {
  engine::GameObject* parent = UIParentTransform();
  if (parent == nullptr)
    return nullptr;
  return &engine::Instantiate(pageTemplate, *parent);
}

void UIComponent::DestroyUI(engine::GameObject* object) {
  if (object != nullptr)
    engine::Destroy(object);
}

void UIComponent::ShowBlockPanel(bool on, bool showColor) {
  ui::Image* panel = UIBlockPanel();
  if (panel == nullptr)
    return;
  // With showColor false the panel can be active and yet fully transparent.
  panel->SetColor(showColor ? GameUtility::GameColor::Black15Alpha30
                            : GameUtility::GameColor::ZeroAlpha);
  GameUtility::SetObjectActive(panel, on);
}

}  // namespace game
