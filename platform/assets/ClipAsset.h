/*
 * Wraps a shared, read-only audio clip as a named asset, so that decoded sound can be passed
 * around like other assets.
 */
#pragma once

#include <memory>

#include "platform/assets/Asset.h"
#include "platform/audio/AudioClip.h"

namespace assets {

class ClipAsset : public Asset {
 public:
  ClipAsset(std::string name, std::shared_ptr<const audio::AudioClip> clip)
      : Asset(std::move(name)), m_clip(std::move(clip)) {}
  const std::shared_ptr<const audio::AudioClip>& Clip() const { return m_clip; }

 private:
  std::shared_ptr<const audio::AudioClip> m_clip;
};

}  // namespace assets
