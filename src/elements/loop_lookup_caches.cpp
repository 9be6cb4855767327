// The element loop's lookup caches (see the header).
#include "elements/loop_lookup_caches.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "control/command_lookups.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/control_words.hpp"
#include "elements/loop_constant_words.hpp"
#include "loads/load_record_walk.hpp"

namespace pelmox {

namespace {

// The first four characters of NAME, blank-padded, as the command tables compare names, packed
// in one 4-byte word (a fixed loop: the lookup runs for every element).
std::uint32_t commandKey(std::string_view name) {
  char k[4] = {' ', ' ', ' ', ' '};
  for (std::size_t i = 0; i < 4 && i < name.size(); ++i) k[i] = name[i];
  std::uint32_t x = 0;
  std::memcpy(&x, k, sizeof x);
  return x;
}

}  // namespace

void resetLoopLookupCaches(bool on) {
  loopLookupCaches.wordsOf = 0;
  loopLookupCaches.words = {};
  loopLookupCaches.gcoord = {};
  loopLookupCaches.lines.clear();
  loopLookupCaches.lines.shrink_to_fit();
  loopLookupCaches.elementTableFirst = 0;
  loopLookupCaches.elementTable.clear();
  loopLookupCaches.elementTable.shrink_to_fit();
  loopLookupCaches.values.clear();
  loopLookupCaches.derived.clear();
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

[[gnu::hot]] Int elementTableNumber(Int IP14, Int ISE, bool& failed) {
  constexpr Int kArray = 14, kWindow = 512;
  LoopLookupCaches& c = loopLookupCaches;
  const Int ip = IP14 + ISE - 1;
  if (!c.on || failed || safe.IERR() < 0 || safe.IPSWCD() != 0 || ip < 1)
    return elements::readControlWord(kArray, ip, failed);
  const auto size = static_cast<Int>(c.elementTable.size());
  if (ip < c.elementTableFirst || ip >= c.elementTableFirst + size) {
    // The window from IP on, within the array's written words; a word past them is read
    // alone, to be reported as readControlWord reports it.
    const Int n = std::min(kWindow, controlDataLength(kArray) - ip + 1);
    if (n < 1) return elements::readControlWord(kArray, ip, failed);
    c.elementTable.resize(static_cast<std::size_t>(n));
    Int p = ip;
    NCDR01(kArray, p, n, c.elementTable.data());
    if (safe.IERR() < 0) {
      c.elementTable.clear();
      failed = true;
      return 0;
    }
    c.elementTableFirst = ip;
  }
  return c.elementTable[static_cast<std::size_t>(ip - c.elementTableFirst)];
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
  const std::uint32_t key = commandKey(ICHAR);
  // The numbers first: they tell the kept values apart at once, the name only confirms.
  if (usable)
    for (const auto& v : c.values)
      if (v.ielt == IELT && v.field == IFIELD && v.name == key) {
        PAR = v.value;
        IERR = 0;
        return;
      }
  CARF80(ICHAR, IELT, IFIELD, PAR, IERR);
  if (usable && IERR == 0 && safe.IERR() >= 0) c.values.push_back({key, IELT, IFIELD, PAR});
}

namespace {

// Whether a derived value may be served or kept: caches on, no error pending and no element
// trace, under which the lookups write what they write.
bool derivedValuesUsable() {
  return loopLookupCaches.on && safe.IERR() >= 0 && safe.IPSW08() < 1;
}

}  // namespace

bool keptDerivedValue(DerivedValue what, Int IELT, Real& value) {
  if (!derivedValuesUsable()) return false;
  for (const auto& d : loopLookupCaches.derived)
    if (d.what == static_cast<Int>(what) && d.ielt == IELT) {
      value = d.value;
      return true;
    }
  return false;
}

void keepDerivedValue(DerivedValue what, Int IELT, Real value) {
  if (derivedValuesUsable()) loopLookupCaches.derived.push_back({static_cast<Int>(what), IELT, value});
}

}  // namespace pelmox
