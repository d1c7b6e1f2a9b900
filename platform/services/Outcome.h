#pragma once

#include <string>
#include <utility>
#include <variant>

namespace services {

// Why a service call failed. `code` is the service's own short code (for the identity service
// the emulator's codes, e.g. "CREDENTIAL_ALREADY_IN_USE"); `message` is for logs and dialogs and
// never carries a token or a password.
struct ServiceError {
  std::string code;
  std::string message;
  bool operator==(const ServiceError&) const = default;
};

// Codes the clients produce themselves (the service's own codes pass through unchanged).
namespace errors {
inline constexpr const char* kNetwork = "NETWORK_ERROR";             // no reply or a cut-off one
inline constexpr const char* kBadReply = "BAD_REPLY";                // a reply we cannot read
inline constexpr const char* kNotSignedIn = "NO_SIGNED_IN_ACCOUNT";  // the call needs an account
inline constexpr const char* kNotLoggedIn = "NOT_LOGGED_IN";         // social network
inline constexpr const char* kInvalidArgument = "INVALID_ARGUMENT";
inline constexpr const char* kNotConfigured = "NOT_CONFIGURED";
}  // namespace errors

// No value (for calls that only succeed or fail).
struct Nothing {
  bool operator==(const Nothing&) const = default;
};

// How a service task ended: cancelled, faulted with an error, or with a value.
template <class T>
class Outcome {
 public:
  static Outcome Cancelled() { return Outcome(CancelledTag{}); }
  static Outcome Faulted(ServiceError error) { return Outcome(std::move(error)); }
  static Outcome Faulted(std::string code, std::string message) {
    return Outcome(ServiceError{std::move(code), std::move(message)});
  }
  static Outcome Succeeded(T value) { return Outcome(std::move(value)); }

  bool IsCancelled() const { return std::holds_alternative<CancelledTag>(m_state); }
  bool IsFaulted() const { return std::holds_alternative<ServiceError>(m_state); }
  bool IsSucceeded() const { return std::holds_alternative<T>(m_state); }

  // Only when faulted / succeeded.
  const ServiceError& Error() const { return std::get<ServiceError>(m_state); }
  const T& Value() const { return std::get<T>(m_state); }
  T& Value() { return std::get<T>(m_state); }

 private:
  struct CancelledTag {};
  explicit Outcome(CancelledTag tag) : m_state(tag) {}
  explicit Outcome(ServiceError error) : m_state(std::move(error)) {}
  explicit Outcome(T value) : m_state(std::in_place_type<T>, std::move(value)) {}

  std::variant<CancelledTag, ServiceError, T> m_state;
};

}  // namespace services
