/*
 * Gives tests a component whose hooks leave a trace, as text in a journal that several components
 * can share or as per-frame counters, so that the order of calls across objects can be compared as
 * one list.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace enginetest {

// A component that writes every life-cycle call it receives into a shared journal
// as "<label>.<Hook>".
class Recorder : public engine::Component {
 public:
  // Keeps a reference to the journal, which must therefore outlive the component, including its
  // OnDestroy. With logUpdates false, Update and LateUpdate only count, so the journal does not
  // grow with the number of frames.
  Recorder(std::vector<std::string>& journal, std::string label, bool logUpdates = false)
      : m_journal(journal), m_label(std::move(label)), m_logUpdates(logUpdates) {}

  int updates = 0;
  int fixedUpdates = 0;
  int lateUpdates = 0;

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    ++updates;
    if (m_logUpdates)
      Note("Update");
  }
  void LateUpdate() override {
    ++lateUpdates;
    if (m_logUpdates)
      Note("LateUpdate");
  }
  void FixedUpdate() override { ++fixedUpdates; }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }

  void Note(const std::string& hook) { m_journal.push_back(m_label + "." + hook); }

 private:
  std::vector<std::string>& m_journal;
  std::string m_label;
  bool m_logUpdates;
};

}  // namespace enginetest
