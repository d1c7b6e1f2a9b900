#include "app/RunTiming.h"

#include <time.h>

#include <cstdio>

#include "platform/net/RoundTrips.h"

namespace app {

namespace {

double CpuMs(clockid_t clock) {
  timespec cpu{};
  clock_gettime(clock, &cpu);
  return static_cast<double>(cpu.tv_sec) * 1000.0 + static_cast<double>(cpu.tv_nsec) / 1e6;
}

// The process's CPU time so far, every thread. Before main the process is one busy thread
// reading nothing from a disk (the libraries are in the page cache): there it is wall time.
double ProcessCpuMs() {
  return CpuMs(CLOCK_PROCESS_CPUTIME_ID);
}
double MainThreadCpuMs() {
  return CpuMs(CLOCK_THREAD_CPUTIME_ID);
}

// Taken while the process starts up, before main. The dynamic loader mapped the libraries and
// bound their symbols before this, which no clock read here sees but the CPU time does.
const RunTiming::Clock::time_point g_processStart = RunTiming::Clock::now();
const double g_beforeStartMs = ProcessCpuMs();

}  // namespace

double RunTiming::Ms(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

void RunTiming::FrameStarted(Clock::time_point now) {
  if (!m_started) {
    m_loaderMs = g_beforeStartMs;
    m_ownMs += m_loaderMs + Ms(now - g_processStart);  // the set-up before the first frame
    m_ownCpuMs += ProcessCpuMs();
    m_started = true;
  } else {
    // A transfer under way when the last frame ended, or one begun and done since, means the
    // idle time waited on a server.
    const bool waitedOnServer = m_tripUnderWay || net::RoundTrips::Begun() != m_begunAtWorkEnd;
    (waitedOnServer ? m_roundTripMs : m_imposedWaitMs) += Ms(now - m_workEnd);
  }
  m_frameStart = now;
  m_frameStartCpuMs = MainThreadCpuMs();
}

void RunTiming::FrameWorked(Clock::time_point now) {
  m_ownMs += Ms(now - m_frameStart);
  m_ownCpuMs += MainThreadCpuMs() - m_frameStartCpuMs;
  m_workEnd = now;
  m_tripUnderWay = net::RoundTrips::InFlight() > 0;
  m_begunAtWorkEnd = net::RoundTrips::Begun();
  ++m_frames;
}

std::string RunTiming::Report() const {
  char text[256];
  std::snprintf(text, sizeof text,
                "timing: %ld frames, %.0f ms since the process started: own %.0f ms (CPU "
                "%.0f ms), round trips %.0f ms (%llu requests), imposed waits %.0f ms; of own, "
                "loading the program %.0f ms",
                m_frames, m_ownMs + m_roundTripMs + m_imposedWaitMs, m_ownMs, m_ownCpuMs,
                m_roundTripMs, static_cast<unsigned long long>(net::RoundTrips::Begun()),
                m_imposedWaitMs, m_loaderMs);
  return text;
}

}  // namespace app
