#pragma once

#include <functional>

#include "platform/engine/Owner.h"
#include "platform/services/Outcome.h"

namespace services {

// Every service answer arrives through one of these, on the main thread (posted through the
// engine's main-thread queue), exactly once. A client destroyed first drops the answers it still
// owes without calling them. A caller that may go first passes `{owner, callback}`.
template <class T>
using Completion = engine::Callback<void(Outcome<T>)>;

}  // namespace services
