// The element loop's kept constant control words (see the header): a direct-mapped table of
// (array, word, value), a slot taken over by the next word that maps to it.
#include "elements/loop_constant_words.hpp"

#include <array>
#include <cstdint>

#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/loop_lookup_caches.hpp"

namespace pelmox {

namespace {

constexpr std::size_t kSlots = 256;

// The slot of word IP of array IA: the high bits of a multiplicative hash, so that the few dozen
// words a loop keeps rarely share a slot.
std::size_t slotOf(Int IA, Int IP) {
  const std::uint64_t h = static_cast<std::uint64_t>(IP) * 0x9E3779B97F4A7C15ULL +
                          static_cast<std::uint64_t>(IA) * 0xC2B2AE3D27D4EB4FULL;
  return static_cast<std::size_t>(h >> 56);
}

struct KeptWord {
  Int ia = 0, ip = 0, value = 0;  // array 0: empty slot
};
struct KeptWords {
  bool on = false;
  std::array<KeptWord, kSlots> slots{};
};
KeptWords kept;

}  // namespace

[[gnu::hot]] Int loopConstantWord(Int IA, Int IP) {
  if (!kept.on || safe.IERR() < 0 || safe.IPSWCD() > 0 || IA < 1 || IP < 1) return ICDR00(IA, IP);
  KeptWord& k = kept.slots[slotOf(IA, IP)];
  if (k.ia == IA && k.ip == IP) return k.value;
  const Int value = ICDR00(IA, IP);
  if (safe.IERR() == 0) k = KeptWord{IA, IP, value};
  return value;
}

void resetLoopConstantWords(bool on) {
  kept = KeptWords{};
  kept.on = on;
}

// The loop caches' own count of resets, which turn the kept words on and off with them.
[[gnu::hot]] Int loopConstantGeneration() { return kept.on ? loopLookupCaches.generation : 0; }

}  // namespace pelmox
