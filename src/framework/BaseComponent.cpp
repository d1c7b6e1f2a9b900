/*
 * Enters each component in GameFramework's registry when it awakes.
 */
#include "src/framework/BaseComponent.h"

#include "src/framework/GameFramework.h"

namespace game {

void BaseComponent::Awake() {
  GameFramework::RegisterComponent(this);
}

}  // namespace game
