#include "app/RunTiming.h"

#include <cstdio>

#include "platform/net/RoundTrips.h"

namespace app {

namespace {

// Taken while the process starts up, before main.
const RunTiming::Clock::time_point g_processStart = RunTiming::Clock::now();

}  // namespace

double RunTiming::Ms(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

void RunTiming::FrameStarted(Clock::time_point now) {
  if (!m_started) {
    m_ownMs += Ms(now - g_processStart);  // the set-up before the first frame
    m_started = true;
  } else {
    // A transfer under way when the last frame ended, or one begun and done since, means the
    // idle time waited on a server.
    const bool waitedOnServer = m_tripUnderWay || net::RoundTrips::Begun() != m_begunAtWorkEnd;
    (waitedOnServer ? m_roundTripMs : m_imposedWaitMs) += Ms(now - m_workEnd);
  }
  m_frameStart = now;
}

void RunTiming::FrameWorked(Clock::time_point now) {
  m_ownMs += Ms(now - m_frameStart);
  m_workEnd = now;
  m_tripUnderWay = net::RoundTrips::InFlight() > 0;
  m_begunAtWorkEnd = net::RoundTrips::Begun();
  ++m_frames;
}

std::string RunTiming::Report() const {
  char text[256];
  std::snprintf(text, sizeof text,
                "timing: %ld frames, %.0f ms since the process started: own %.0f ms, round "
                "trips %.0f ms (%llu requests), imposed waits %.0f ms",
                m_frames, m_ownMs + m_roundTripMs + m_imposedWaitMs, m_ownMs, m_roundTripMs,
                static_cast<unsigned long long>(net::RoundTrips::Begun()), m_imposedWaitMs);
  return text;
}

}  // namespace app
