/*
 * Keeps a fixed set of voice slots and adds the playing ones into an output buffer. Start fills an
 * idle slot, Mix advances each playing slot's read position, and a slot that ends keeps its
 * samples until ReleaseEnded, Stop or a new Start drops them.
 */
#include "platform/audio/VoiceMixer.h"

#include <algorithm>

namespace audio {

VoiceMixer::VoiceMixer(int voices) : m_slots(static_cast<size_t>(std::max(1, voices))) {}

VoiceMixer::VoiceId VoiceMixer::Start(Samples samples, bool loop, int volume) {
  if (!samples || samples->empty())
    return 0;
  // Reusing a slot replaces its id, so the handle of an ended voice cannot control the new sound.
  auto free =
      std::find_if(m_slots.begin(), m_slots.end(), [](const Slot& slot) { return !slot.playing; });
  if (free == m_slots.end())
    return 0;
  *free = Slot{++m_lastId, std::move(samples), 0, loop, true, std::clamp(volume, 0, kMaxVolume)};
  return free->id;
}

VoiceMixer::Slot* VoiceMixer::Find(VoiceId voice) {
  // Unused slots have id 0 and would otherwise match.
  if (voice == 0)
    return nullptr;
  auto it = std::find_if(m_slots.begin(), m_slots.end(),
                         [voice](const Slot& slot) { return slot.id == voice; });
  return it == m_slots.end() ? nullptr : &*it;
}

const VoiceMixer::Slot* VoiceMixer::Find(VoiceId voice) const {
  return const_cast<VoiceMixer*>(this)->Find(voice);
}

void VoiceMixer::Stop(VoiceId voice) {
  if (Slot* slot = Find(voice)) {
    slot->playing = false;
    slot->samples.reset();
  }
}

void VoiceMixer::SetVolume(VoiceId voice, int volume) {
  if (Slot* slot = Find(voice))
    slot->volume = std::clamp(volume, 0, kMaxVolume);
}

bool VoiceMixer::IsPlaying(VoiceId voice) const {
  const Slot* slot = Find(voice);
  return slot != nullptr && slot->playing;
}

// Needs non-empty samples, which Start ensures: an empty loop would never advance.
void VoiceMixer::MixInto(Slot& slot, std::span<int16_t> out) {
  const std::vector<int16_t>& samples = *slot.samples;
  size_t at = 0;
  while (at < out.size() && slot.playing) {
    // Each pass copies up to the buffer's or the clip's end. A 5-sample loop at position 3 fills 8
    // samples in runs of 2, 5 and 1.
    const size_t count = std::min(out.size() - at, samples.size() - slot.next);
    for (size_t i = 0; i < count; ++i) {
      const int scaled = samples[slot.next + i] * slot.volume / kMaxVolume;
      // The sum is made in int and then clipped: 30000 + 10000 becomes 32767 instead of wrapping.
      out[at + i] = static_cast<int16_t>(std::clamp(out[at + i] + scaled, -32768, 32767));
    }
    at += count;
    slot.next += count;
    if (slot.next == samples.size()) {
      slot.next = 0;
      slot.playing = slot.loop;
    }
  }
}

void VoiceMixer::Mix(std::span<int16_t> out) {
  for (Slot& slot : m_slots) {
    if (slot.playing)
      MixInto(slot, out);
  }
}

void VoiceMixer::ReleaseEnded() {
  for (Slot& slot : m_slots) {
    if (!slot.playing)
      slot.samples.reset();
  }
}

}  // namespace audio
