// The element loop's lookup caches (see the header).
#include "elements/loop_lookup_caches.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "control/command_lookups.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/control_words.hpp"
#include "elements/loop_constant_words.hpp"
#include "loads/load_record_walk.hpp"

namespace pelmox {

namespace {

// The first four characters of NAME, blank-padded, as the command tables compare names.
std::array<char, 4> commandKey(std::string_view name) {
  std::array<char, 4> k{' ', ' ', ' ', ' '};
  std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 4), k.begin());
  return k;
}

// Whether two command keys are equal, compared as one 4-byte word.
bool sameKey(const std::array<char, 4>& a, const std::array<char, 4>& b) {
  std::uint32_t x = 0, y = 0;
  std::memcpy(&x, a.data(), sizeof x);
  std::memcpy(&y, b.data(), sizeof y);
  return x == y;
}

}  // namespace

void resetLoopLookupCaches(bool on) {
  loopLookupCaches.wordsOf = 0;
  loopLookupCaches.words = {};
  loopLookupCaches.gcoord = {};
  loopLookupCaches.lines.clear();
  loopLookupCaches.lines.shrink_to_fit();
  loopLookupCaches.values.clear();
  loopLookupCaches.outputSelections.clear();
  loopLookupCaches.layers.clear();
  loopLookupCaches.layers.shrink_to_fit();
  loopLookupCaches.coordinateRecords.clear();
  resetLoopConstantWords(on);
  loopLookupCaches.on = on;
  ++loopLookupCaches.generation;
}

Int elementNodeRecord(const std::array<Int, 3>& gcoord, Int N, std::array<Real, 5>& rec) {
  LoopLookupCaches& c = loopLookupCaches;
  if (!c.on || safe.IERR() < 0) return nodeCoordinateRecord(gcoord, N, rec);
  if (N < 1 || 5 * N > gcoord[2]) return 1;
  if (c.lines.empty() || c.gcoord != gcoord) {
    c.lines.assign(static_cast<std::size_t>(kNodeLines), LoopLookupCaches::NodeLine{});
    c.gcoord = gcoord;
  }
  const Int block = (N - 1) / kNodesPerLine;
  LoopLookupCaches::NodeLine& line = c.lines[static_cast<std::size_t>(block % kNodeLines)];
  if (line.block != block) {
    const Int first = block * kNodesPerLine + 1;
    const Int nodes = std::min(kNodesPerLine, gcoord[2] / 5 - first + 1);
    Int ip = gcoord[1] + 5 * (first - 1);
    MARD02(gcoord[0], ip, 5 * nodes, line.words.data());
    if (safe.IERR() < 0) {
      line.block = -1;
      return -1;
    }
    line.block = block;
  }
  const Int k = N - 1 - block * kNodesPerLine;
  std::copy_n(line.words.begin() + 5 * k, 5, rec.begin());
  return 0;
}

SuperelementWords superelementWords(Int IELT, bool& failed) {
  LoopLookupCaches& c = loopLookupCaches;
  if (c.on && !failed && IELT > 0 && c.wordsOf == IELT && safe.IERR() >= 0) return c.words;
  SuperelementWords w;
  w.ipmplc = elements::readControlWord(11, 14 * (IELT - 1) + 13, failed);
  w.ip14 = elements::readControlWord(12, w.ipmplc + 13, failed);
  w.ip57 = elements::readControlWord(12, w.ipmplc + 56, failed);
  for (Int k = 0; k < 3; ++k)
    w.gcoord[static_cast<std::size_t>(k)] = elements::readControlWord(57, w.ip57 + 15 + k, failed);
  if (c.on && !failed && IELT > 0 && safe.IERR() >= 0) {
    c.wordsOf = IELT;
    c.words = w;
  }
  return w;
}

void elementCommandValue(std::string_view ICHAR, Int IELT, Int IFIELD, Real& PAR, Int& IERR) {
  LoopLookupCaches& c = loopLookupCaches;
  // With any element trace on the lookups are left to write what they write.
  const bool usable = c.on && safe.IERR() >= 0 && safe.IPSW08() < 1;
  const std::array<char, 4> key = commandKey(ICHAR);
  // The numbers first: they tell the kept values apart at once, the name only confirms.
  if (usable)
    for (const auto& v : c.values)
      if (v.ielt == IELT && v.field == IFIELD && sameKey(v.name, key)) {
        PAR = v.value;
        IERR = 0;
        return;
      }
  CARF80(ICHAR, IELT, IFIELD, PAR, IERR);
  if (usable && IERR == 0 && safe.IERR() >= 0) c.values.push_back({key, IELT, IFIELD, PAR});
}

}  // namespace pelmox
