#pragma once

#include "platform/assets/Asset.h"
#include "platform/engine/Prefab.h"

namespace assets {

// A scene-object template (dialog pages and other built-in trees).
class PrefabAsset : public Asset {
 public:
  PrefabAsset(std::string name, engine::Prefab prefab)
      : Asset(std::move(name)), m_prefab(std::move(prefab)) {}
  const engine::Prefab& Prefab() const { return m_prefab; }

 private:
  engine::Prefab m_prefab;
};

}  // namespace assets
