/*
 * Turns the fields into an argument list with the executable first, where ChildProcess::Run
 * expects the path; the headless and timing flags appear only when the fields call for them.
 */
#include "bench/app/GameCommand.h"

namespace bench {

std::vector<std::string> GameCommand::Arguments() const {
  std::vector<std::string> args = {QM_QUILLMERE};
  if (!window)
    args.push_back("--headless");
  args.insert(args.end(),
              {"--script", script.string(), "--time-limit", std::to_string(timeLimitSeconds)});
  if (reportTiming)
    args.push_back("--report-timing");
  args.insert(args.end(), {"--content", QM_CONTENT_DIR, "--settings", settings.string(),
                           "--data-dir", dataDir.string()});
  return args;
}

}  // namespace bench
