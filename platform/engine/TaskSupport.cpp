/*
 * Logs the exception a forgotten task ended with, as no awaiter is left to receive it; rethrowing
 * it here gives access to its message.
 */
#include <exception>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Task.h"

namespace engine::detail {

void ReportForgottenFailure(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& exception) {
    Log::Error(std::string("a forgotten task failed: ") + exception.what());
  } catch (...) {
    Log::Error("a forgotten task failed with a non-standard exception");
  }
}

}  // namespace engine::detail
