#pragma once

#include <functional>

#include "platform/services/Outcome.h"

namespace services {

// Every service answer arrives through one of these, on the main thread (posted through the
// engine's main-thread queue), exactly once. A client destroyed first drops the answers it still
// owes without calling them.
template <class T>
using Completion = std::function<void(Outcome<T>)>;

}  // namespace services
