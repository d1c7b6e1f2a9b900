#pragma once
#include <stdexcept>
#include <string>

namespace devserver::game {

// Thrown by a handler to end the request with an HTTP status; the transaction is rolled back.
class ApiError : public std::runtime_error {
 public:
  ApiError(int status, const std::string& message)
      : std::runtime_error(message), m_status(status) {}
  int Status() const { return m_status; }

 private:
  int m_status;
};

}  // namespace devserver::game
