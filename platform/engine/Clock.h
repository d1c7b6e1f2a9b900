#pragma once

#include <cstdint>

namespace engine {

// The device's clocks. Injectable so tests run on a manual clock.
class Clock {
 public:
  virtual ~Clock() = default;
  // Wall-clock time, Unix milliseconds UTC.
  virtual int64_t UtcNowMs() const = 0;
  // A monotonic reading in milliseconds for frame deltas.
  virtual double MonotonicMs() const = 0;
};

class SystemClock final : public Clock {
 public:
  int64_t UtcNowMs() const override;
  double MonotonicMs() const override;
};

// A clock that moves only when told to; both readings move together.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(int64_t utcStartMs = 1767225600000) : m_utcMs(utcStartMs) {}
  int64_t UtcNowMs() const override { return m_utcMs + static_cast<int64_t>(m_monotonicMs); }
  double MonotonicMs() const override { return m_monotonicMs; }

  void Advance(double ms) { m_monotonicMs += ms; }
  // Moves the wall clock alone (a device whose clock was changed).
  void SetUtcNowMs(int64_t utcMs) { m_utcMs = utcMs - static_cast<int64_t>(m_monotonicMs); }

 private:
  int64_t m_utcMs;
  double m_monotonicMs = 0.0;
};

}  // namespace engine
