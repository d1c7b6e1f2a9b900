#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"

namespace engine {

// The liveness token of a plain object that is not a scene object (a module, a cache, a
// loader): it dies with its holder, or earlier through End. Hold one as a member and hand
// out Owners of it.
class Lifetime {
 public:
  Lifetime() = default;
  ~Lifetime() { End(); }
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;

  // From now on, everything bound to this lifetime is skipped.
  void End() {
    m_life->alive = false;
    m_life->freed = true;
  }
  bool IsAlive() const { return m_life->alive; }

 private:
  friend class Owner;
  std::shared_ptr<ObjectLife> m_life = std::make_shared<ObjectLife>();
};

// Who a callback, listener, task or tween belongs to: an engine object (alive until it is
// destroyed, as a Ref sees it) or a Lifetime. Every registration that can outlive its
// caller takes one, and drops or skips the callback once the owner is gone, so a `[this]`
// capture in a bound callback never runs on a freed object. An owner made from a null or
// already destroyed object is dead from the start. From a page, or from a model that holds
// `engine::Lifetime m_lifetime`:
//   button->onClick.Add(this, [this] { Confirm(); });
//   sprites->TryGetSprite(key, {this, [this](auto sprite) { Show(std::move(sprite)); }});
//   network.RequestMails({m_lifetime, [this](auto mails, auto message) { ... }}, false);
//   fade.OnComplete({this, [this] { Hide(); }});     Wait(...).Forget(m_lifetime);
// Where a parameter is a plain std::function, pass `engine::Owner(this).Bind(...)`. Bare
// callbacks remain for callees that their caller owns and frees with it.
class Owner {
 public:
  Owner(const Object& object) : m_life(object.Life()) {}  // NOLINT: an object owns its callbacks
  Owner(const Object* object) {                           // NOLINT
    if (object != nullptr)
      m_life = object->Life();
  }
  template <typename T>
  Owner(const Ref<T>& ref) : Owner(static_cast<const Object*>(ref.Get())) {}  // NOLINT
  Owner(const Lifetime& lifetime) : m_life(lifetime.m_life) {}                // NOLINT

  bool IsAlive() const {
    const auto life = m_life.lock();
    return life && life->alive;
  }
  const std::weak_ptr<ObjectLife>& Life() const { return m_life; }

  // `function`, called only while the owner is alive; a call after that does nothing (or
  // gives a default value).
  template <typename Function>
  auto Bind(Function function) const {
    return [life = m_life, function = std::move(function)](auto&&... args) mutable {
      using Result = decltype(function(std::forward<decltype(args)>(args)...));
      const auto alive = life.lock();
      if (!alive || !alive->alive) {
        if constexpr (std::is_void_v<Result>)
          return;
        else
          return Result{};
      }
      return function(std::forward<decltype(args)>(args)...);
    };
  }

 private:
  std::weak_ptr<ObjectLife> m_life;
};

// A std::function that can be given an owner: `{owner, [this] { ... }}` is called only
// while the owner lives (an empty function stays empty); a bare callable is kept as it is.
// Callback parameters that can outlive their caller take this type.
template <typename Signature>
class Callback;

template <typename Result, typename... Args>
class Callback<Result(Args...)> : public std::function<Result(Args...)> {
  using Base = std::function<Result(Args...)>;

 public:
  using Base::Base;
  Callback() = default;
  Callback(Base function) : Base(std::move(function)) {}  // NOLINT: a bare callback
  template <typename Function>
  Callback(const Owner& owner, Function function) {
    if (!IsEmpty(function))
      Base::operator=(owner.Bind(std::move(function)));
  }

 private:
  template <typename Function>
  static bool IsEmpty(const Function& function) {
    if constexpr (std::is_pointer_v<Function> || std::is_member_pointer_v<Function>)
      return function == nullptr;
    else if constexpr (requires { function.target_type(); })  // a std::function
      return !function;
    else
      return false;
  }
};

}  // namespace engine
