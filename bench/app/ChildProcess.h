#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bench {

// A program run to its end as a child process (no shell between), its output in files, and
// what the kernel says it used as it exits.
class ChildProcess {
 public:
  struct Result {
    bool started = false;
    int exitStatus = -1;  // -1 when it did not exit by itself (a signal)
    double wallMs = 0;
    double cpuMs = 0;  // user and system, every thread
    // The highest resident set size the child reached (wait4's ru_maxrss). The kernel carries
    // the spawning process's own high-water mark into a spawned child, so it reads the larger
    // of the two: compare it with SpawnerPeakMb.
    double peakRssMb = 0;
    std::string error;
  };

  // Runs `argv` (argv[0] a path) with the environment plus `extraEnv` ("NAME=value", these
  // win). With QM_BENCH_CHILD_WRAPPER set ("/usr/bin/heaptrack -o /tmp/run"), the child runs
  // under that program instead, its words before argv; the figures are then the wrapper's.
  static Result Run(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                    const std::filesystem::path& out, const std::filesystem::path& err);

  // This process's own high-water resident set size so far.
  static double SpawnerPeakMb();
};

}  // namespace bench
