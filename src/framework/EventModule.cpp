/*
 * Delivers app-wide events to handlers kept in one ordered list per event type. The public calls
 * forward to the Inner methods, which reach the list through ListOf. Entries are shared pointers,
 * so the live list and the snapshots of running dispatches see the same removed and fired flags;
 * that is what lets handlers unsubscribe or raise events in the middle of a dispatch.
 */
#include "src/framework/EventModule.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/engine/Log.h"

namespace game {

EventModule::EventHandle EventModule::EventHandle::FromFunction(Function function) {
  EventHandle handle;
  if (!function)
    return handle;
  handle.m_function = std::move(function);
  // The token's address is the identity and its value is never read. Each call allocates a new
  // one, so wrapping the same function twice gives unequal handles.
  handle.m_token = std::make_shared<const int>(0);
  return handle;
}

EventModule::EventHandle EventModule::EventHandle::FromFunction(const engine::Owner& owner,
                                                                Function function) {
  EventHandle handle = FromFunction(std::move(function));
  if (handle)
    handle.SetOwner(owner);
  return handle;
}

bool EventModule::EventHandle::operator==(const EventHandle& other) const {
  // Tokens must decide first: token handles carry no tag or object, so the last comparison would
  // find any two of them equal.
  if (m_token || other.m_token)
    return m_token == other.m_token;
  if (!m_function || !other.m_function)
    return !m_function && !other.m_function;
  return m_tag == other.m_tag && m_object == other.m_object;
}

bool EventModule::EventHandle::IsCallable() const {
  if (!m_function)
    return false;
  if (!m_hasLife)
    return true;
  // Both tests are needed: the life record may be freed already, or still be held elsewhere with
  // its alive flag cleared.
  const auto life = m_life.lock();
  return life && life->alive;
}

EventModule::EventModule() {
  Initialize();
}

EventModule::~EventModule() = default;

void EventModule::Initialize() {
  for (auto& list : m_subscribedEventDict)
    list.clear();
}

EventModule::EntryList& EventModule::ListOf(EventType type) {
  // The checked access throws std::out_of_range for a type outside 0 to 25.
  return m_subscribedEventDict.at(static_cast<size_t>(type));
}

void EventModule::Subscribe(EventType type, EventHandle handler, bool unsubscribeOnInvoke) {
  InnerSubscribe(type, std::move(handler), unsubscribeOnInvoke);
}

void EventModule::Unsubscribe(EventType type, const EventHandle& handler) {
  InnerUnsubscribe(type, handler);
}

void EventModule::UnsubscribeAll(EventType type) {
  InnerUnsubscribeAll(type);
}

void EventModule::Invoke(EventType type, const EventArgs& args) {
  InnerInvoke(type, args);
}

size_t EventModule::HandlerCount(EventType type) const {
  return m_subscribedEventDict.at(static_cast<size_t>(type)).size();
}

bool EventModule::InnerSubscribe(EventType type, EventHandle handler, bool unsubscribeOnInvoke) {
  auto entry = std::make_shared<Entry>();
  entry->handler = std::move(handler);
  entry->unsubscribeOnInvoke = unsubscribeOnInvoke;
  ListOf(type).push_back(std::move(entry));
  return true;
}

// Sets the removed flag as well as erasing, so a dispatch already walking a snapshot skips the
// entry.
bool EventModule::InnerUnsubscribe(EventType type, const EventHandle& handler) {
  auto& list = ListOf(type);
  const auto found = std::find_if(list.begin(), list.end(),
                                  [&](const auto& entry) { return entry->handler == handler; });
  if (found == list.end())
    return false;
  (*found)->removed = true;
  list.erase(found);
  return true;
}

bool EventModule::InnerUnsubscribeAll(EventType type) {
  for (auto& entry : ListOf(type))
    entry->removed = true;
  ListOf(type).clear();
  return true;
}

bool EventModule::InnerInvoke(EventType type, const EventArgs& args) {
  if (ListOf(type).empty())
    return true;
  // Handlers may change this list (or raise the type again); walk a snapshot.
  const EntryList snapshot = ListOf(type);
  for (const auto& entry : snapshot) {
    if (entry->removed || entry->fired || !entry->handler.IsCallable())
      continue;
    // Marked before the call, so a handler that raises its own type again is not entered twice.
    if (entry->unsubscribeOnInvoke)
      entry->fired = true;
    CallGuarded(type, entry->handler, args);
  }
  auto& list = ListOf(type);
  // A nested raise may have removed some of these entries already, hence the check. One-shot
  // entries that were not callable are dropped too, while those subscribed during the walk are not
  // in the snapshot and wait for the next raise.
  for (const auto& entry : snapshot) {
    if (!entry->unsubscribeOnInvoke || entry->removed)
      continue;
    entry->removed = true;
    list.erase(std::remove(list.begin(), list.end(), entry), list.end());
  }
  return true;
}

void EventModule::CallGuarded(EventType type, const EventHandle& handler, const EventArgs& args) {
  try {
    handler(args);
  } catch (const std::exception& error) {
    engine::Log::Error("event handler of type " + std::to_string(static_cast<int>(type)) +
                       " threw: " + error.what());
  } catch (...) {
    engine::Log::Error("event handler of type " + std::to_string(static_cast<int>(type)) +
                       " threw a non-standard exception");
  }
}

}  // namespace game
