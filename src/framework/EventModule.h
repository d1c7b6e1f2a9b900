#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Owner.h"
#include "src/framework/EventArgs.h"
#include "src/framework/EventType.h"

namespace game {

// The app-wide publish/subscribe bus: per event type an ordered list of handlers, each
// permanent or one-shot. Dispatch is synchronous, on the main thread.
class EventModule {
 public:
  // A handler with an identity, so that Unsubscribe can find it again: two handles that
  // bind the same method to the same object are equal. A handle bound to an engine
  // object, or given an owner, is skipped once that object or owner is gone.
  class EventHandle {
   public:
    using Function = std::function<void(const EventArgs&)>;

    EventHandle() = default;  // absent handler

    template <auto Method, typename T>
    static EventHandle Bind(T* object) {
      EventHandle handle;
      if (object == nullptr)
        return handle;
      handle.m_object = object;
      handle.m_tag = &MethodTag<Method>::tag;
      handle.m_function = [object](const EventArgs& args) { (object->*Method)(args); };
      if constexpr (std::is_base_of_v<engine::Object, T>)
        handle.SetOwner(static_cast<const engine::Object*>(object));
      return handle;
    }
    // For a plain object (a model, a module): skipped once `owner`, its Lifetime, is gone.
    template <auto Method, typename T>
    static EventHandle Bind(T* object, const engine::Owner& owner) {
      EventHandle handle = Bind<Method>(object);
      if (handle)
        handle.SetOwner(owner);
      return handle;
    }

    template <void (*Free)(const EventArgs&)>
    static EventHandle Bind() {
      EventHandle handle;
      handle.m_tag = &MethodTag<Free>::tag;
      handle.m_function = Free;
      return handle;
    }

    // A handler with no natural identity: equal only to copies of this handle.
    static EventHandle FromFunction(Function function);
    static EventHandle FromFunction(const engine::Owner& owner, Function function);

    explicit operator bool() const { return static_cast<bool>(m_function); }
    bool operator==(const EventHandle& other) const;
    // False when the bound object was destroyed.
    bool IsCallable() const;
    void operator()(const EventArgs& args) const { m_function(args); }

   private:
    void SetOwner(const engine::Owner& owner) {
      m_life = owner.Life();
      m_hasLife = true;
    }

    template <auto>
    struct MethodTag {
      static constexpr char tag = 0;
    };

    Function m_function;
    const void* m_object = nullptr;
    const void* m_tag = nullptr;
    std::shared_ptr<const int> m_token;  // identity of a FromFunction handle
    std::weak_ptr<engine::ObjectLife> m_life;
    bool m_hasLife = false;

    friend class EventModule;
  };

  EventModule();
  ~EventModule();
  EventModule(const EventModule&) = delete;
  EventModule& operator=(const EventModule&) = delete;

  // Appends (no duplicate check); an absent handler is stored and skipped on raise.
  void Subscribe(EventType type, EventHandle handler, bool unsubscribeOnInvoke);
  // Removes the first entry whose handler equals `handler`.
  void Unsubscribe(EventType type, const EventHandle& handler);
  void UnsubscribeAll(EventType type);
  // Calls the handlers of a snapshot of the list in subscription order, then removes the
  // one-shot entries of that snapshot. A handler that throws is logged; the rest still run.
  void Invoke(EventType type, const EventArgs& args);

  size_t HandlerCount(EventType type) const;

 private:
  struct Entry {
    EventHandle handler;
    bool unsubscribeOnInvoke = false;
    bool removed = false;
    bool fired = false;  // a one-shot entry runs once even if the type is raised re-entrantly
  };
  using EntryList = std::vector<std::shared_ptr<Entry>>;

  void Initialize();
  bool InnerSubscribe(EventType type, EventHandle handler, bool unsubscribeOnInvoke);
  bool InnerUnsubscribe(EventType type, const EventHandle& handler);
  bool InnerUnsubscribeAll(EventType type);
  bool InnerInvoke(EventType type, const EventArgs& args);
  EntryList& ListOf(EventType type);
  static void CallGuarded(EventType type, const EventHandle& handler, const EventArgs& args);

  std::array<EntryList, kEventTypeCount> m_subscribedEventDict;
};

}  // namespace game
