#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

namespace net {

// Sends requests without blocking; completions run inside Pump, on the thread that pumps
// (the main thread, once per frame), in the order the exchanges completed.
class Transport {
 public:
  using Completion = std::function<void(HttpResponse)>;
  using RequestId = uint64_t;

  virtual ~Transport() = default;
  virtual RequestId Send(HttpRequest request, Completion done) = 0;
  virtual void Pump() = 0;
  virtual size_t InFlight() const = 0;
};

}  // namespace net
