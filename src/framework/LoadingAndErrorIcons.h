#pragma once

#include <memory>
#include <string>

#include "platform/render/Sprite.h"

namespace game {

// The fallback object of a picture download, handed back as the failure replacement.
class LoadingAndErrorIcons {
 public:
  LoadingAndErrorIcons(std::shared_ptr<const render::Sprite> errorIcon,
                       std::shared_ptr<const render::Sprite> loadingIcon,
                       std::string loadingMaterial)
      : m_errorIcon(std::move(errorIcon)),
        m_loadingIcon(std::move(loadingIcon)),
        m_loadingMaterial(std::move(loadingMaterial)) {}

  const std::shared_ptr<const render::Sprite>& ErrorIcon() const { return m_errorIcon; }
  const std::shared_ptr<const render::Sprite>& LoadingIcon() const { return m_loadingIcon; }
  // A material is named, as text labels name theirs; empty for none.
  const std::string& LoadingMaterial() const { return m_loadingMaterial; }

 private:
  const std::shared_ptr<const render::Sprite> m_errorIcon;
  const std::shared_ptr<const render::Sprite> m_loadingIcon;
  const std::string m_loadingMaterial;
};

}  // namespace game
