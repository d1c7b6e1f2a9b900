#pragma once

#include <cstdint>
#include <utility>

#include "platform/engine/GameObject.h"

namespace ui {

class RectTransform;

// Where every change that affects layout or drawing is reported, so that a frame lays out
// and redraws only the nodes that changed. Setters of the UI components call it; the
// engine reports changes of the tree (activation, parent, sibling order, components added,
// enabled or destroyed) through the game objects' change listener.
class UiChanges {
 public:
  // The node's rectangle (anchors, pivot, position, size, scale, rotation) changed.
  static void Geometry(RectTransform& rect);
  // What sizes the node's content changed (a text, a sprite, a layout element): its
  // measure, the layout groups above it that place it by it, and its drawing.
  static void Content(engine::GameObject& node);
  // How the node places its children changed (a layout group's or a fitter's settings).
  static void Arrangement(engine::GameObject& node);
  // Only what the node draws changed (a colour, a fill, a canvas group's alpha).
  static void Appearance(engine::GameObject& node);
  // The node's place in the tree or its components changed: its subtree is laid out again
  // and the draw list rebuilt in full.
  static void Structure(engine::GameObject& node);
  // Every measure is stale (the text measurer changed).
  static void InvalidateMeasures();

  // Counts structure changes; a draw list built at an older count is rebuilt in full.
  static uint64_t StructureEpoch();
  static uint32_t MeasureGeneration();

  // Marks left by the layout pass: the node's geometry moved, so its drawing is redone.
  static void MarkDraw(RectTransform& rect);
  // Installs the engine's listener (idempotent).
  static void Listen();

 private:
  static void MarkUp(RectTransform& rect, uint8_t childBit);
  static void MeasureChanged(RectTransform& rect);
};

// Assigns when the value differs; the setters report a change only then.
template <typename T, typename V>
bool AssignIfChanged(T& field, V&& value) {
  if (field == value)
    return false;
  field = std::forward<V>(value);
  return true;
}

}  // namespace ui
