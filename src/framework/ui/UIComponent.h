#pragma once

#include <string>

#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "src/framework/BaseComponent.h"

namespace engine {
class GameObject;
}
namespace ui {
class Camera;
class Image;
}  // namespace ui

namespace game {

// The scene side of the dialog layer: the template folder, the page parent ("PopupGroup"),
// the block panel (the image on its first child) and the UI camera ("Base_UI_Camera").
// The three scene objects are looked up again whenever they are missing or destroyed, so
// pages of a newly loaded scene never land under the group of a scene about to go.
class UIComponent : public BaseComponent {
 public:
  static constexpr const char* kPopupGroupName = "PopupGroup";
  static constexpr const char* kUICameraName = "Base_UI_Camera";

  explicit UIComponent(std::string pageFolderPath = "UI");

  const std::string& PageFolderPath() const { return m_pageFolderPath; }
  void SetPageFolderPath(std::string path) { m_pageFolderPath = std::move(path); }

  ui::Camera* MainCamera();
  engine::GameObject* UIParentTransform();
  ui::Image* UIBlockPanel();

  // Finds the page parent, block panel and camera when missing, and shows once every page
  // under the parent that the page cache does not know yet, so that it registers itself.
  void Initialize();

  // A new instance of the template under the page parent; nullptr without a parent.
  engine::GameObject* InstantiateUI(const engine::Prefab& pageTemplate);
  void DestroyUI(engine::GameObject* object);
  void ShowBlockPanel(bool on, bool showColor);

 private:
  void FindPageParent();
  void RegisterScenePages(engine::GameObject& group);
  void FindCamera();

  std::string m_pageFolderPath;
  engine::Ref<ui::Camera> m_mainCamera;
  engine::Ref<engine::GameObject> m_uiParentTransform;
  engine::Ref<ui::Image> m_uiBlockPanel;
};

}  // namespace game
