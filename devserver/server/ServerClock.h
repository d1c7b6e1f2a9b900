#pragma once
#include <atomic>
#include <cstdint>

namespace devserver {

// The game server's clock: the real time plus a shift that test controls can set.
class ServerClock {
 public:
  static int64_t RealNowMs();
  int64_t NowMs() const { return RealNowMs() + m_offsetMs.load(); }
  int64_t OffsetMs() const { return m_offsetMs.load(); }
  void SetOffsetMs(int64_t offset) { m_offsetMs.store(offset); }
  void Advance(int64_t deltaMs) { m_offsetMs.fetch_add(deltaMs); }

 private:
  std::atomic<int64_t> m_offsetMs{0};
};

}  // namespace devserver
