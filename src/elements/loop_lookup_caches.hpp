// Lookups that the element routines repeat for every element, kept while the element loop runs:
// the superelement's pointers in the control data, the GCOORD records of the nodes (a node is shared by up to eight elements, its record read
// once for a run of neighbouring nodes) and the values of stored commands that a clean lookup
// gave (the ELCH limits every quadrilateral asks for), and the superelement's constant control
// words (loop_constant_words). Only the element loop turns them on, and
// it empties them when it starts and when it ends; neither the pointers, the coordinates, the
// commands nor the property records change while it runs. The layer data of layered shells
// (layer_data) is kept here too, and so are the internal-coordinate records that the stress
// routines found on the results file. With the caches off every call goes to the data handling
// system.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// Nodes kept per line, and lines of the node cache (a line holds the records of kNodesPerLine
// consecutive nodes; node N goes to line ((N-1)/kNodesPerLine) mod kNodeLines).
inline constexpr Int kNodesPerLine = 16;
inline constexpr Int kNodeLines = 1024;

// The superelement's words that every element routine reads first: its MPLC pointer (array 11
// word 14(IELT-1)+13), the pointers to arrays 14 and 57 in its MPLC table (words 14 and 57)
// and its GCOORD entry (array 57 words 16-18).
struct SuperelementWords {
  Int ipmplc = 0, ip14 = 0, ip57 = 0;
  std::array<Int, 3> gcoord{};
};

struct LoopLookupCaches {
  bool on = false;
  // Counts the resets: a copy taken while the caches are on holds while the count is the same.
  Int generation = 0;
  // The superelement words read last while the caches are on (superelement 0: none).
  Int wordsOf = 0;
  SuperelementWords words;
  // The GCOORD group the node lines were read from; lines of another group are not used.
  std::array<Int, 3> gcoord{};
  struct NodeLine {
    Int block = -1;  // (first node - 1) / kNodesPerLine, -1 empty
    std::array<Real, 5 * kNodesPerLine> words{};
  };
  std::vector<NodeLine> lines;
  // A window of control-data array 14 (the element-table numbers of the basic elements): its
  // words FIRST .. FIRST + size - 1.
  Int elementTableFirst = 0;
  std::vector<Int> elementTable;
  // Clean CARF80 values: command name (its four blank-padded characters in one word),
  // superelement, field and value.
  struct CommandValue {
    std::uint32_t name = 0;
    Int ielt = 0, field = 0;
    Real value = 0.0;
  };
  std::vector<CommandValue> values;
  // Values derived from clean command lookups alone: what, superelement, value.
  struct DerivedValue {
    Int what = 0, ielt = 0;
    Real value = 0.0;
  };
  std::vector<DerivedValue> derived;
  // Clean LCIN80 results: layers of GSLPLATE records of MISOSEL material, flag 0 and nothing
  // written. The key is the superelement, the BNTRCOS and GSLAYER references and ISTRES; IARR
  // holds the 10·NLAY descriptor words, ARR the 61·NLAY + 30 words LCIN80 wrote.
  struct LayerData {
    std::array<Int, 4> key{};
    Int nlay = 0;
    std::vector<Int> iarr;
    std::vector<Real> arr;
  };
  std::vector<LayerData> layers;
  // Clean ODIR80 results: the superelement and its NCARD switches as ODIR80 gave them.
  struct OutputSelection {
    Int ielt = 0;
    std::vector<Int> switches;
  };
  std::vector<OutputSelection> outputSelections;
  // Internal-coordinate records (RDIELCOR) found on the results file being read: its file
  // number and the record's reference. A record once there stays there while the loop runs.
  std::vector<std::array<Int, 2>> coordinateRecords;
};
inline LoopLookupCaches loopLookupCaches;

// Empties the caches and turns them on (ON true) or off.
void resetLoopLookupCaches(bool on = false);

// nodeCoordinateRecord served from the node cache while it is on: the same 0, 1 or -1 and the
// same five words. A miss reads the records of the node's whole line in one transfer (never
// past the group).
Int elementNodeRecord(const std::array<Int, 3>& gcoord, Int N, std::array<Real, 5>& rec);

// The element-table number of basic element ISE, word IP14 + ISE - 1 of array 14, read as
// elements::readControlWord reads it (FAILED set by a failed read); while the caches are on,
// and no control-data trace is asked, from a window of the array read in one transfer.
Int elementTableNumber(Int IP14, Int ISE, bool& failed);

// The superelement words of IELT, read as elements::readControlWord reads (FAILED set by a
// failed read, every word 0 once it is set); kept while the caches are on.
SuperelementWords superelementWords(Int IELT, bool& failed);

// CARF80 served from the kept values while the caches are on: a value is kept only when its
// lookup gave flag 0 with the lookups' trace off (a call that writes nothing), so that a kept
// answer is exactly what the call would give; any other outcome is asked of CARF80 every time.
void elementCommandValue(std::string_view ICHAR, Int IELT, Int IFIELD, Real& PAR, Int& IERR);

// Values that an element routine derives from command lookups alone (a limit from the
// superelement's command, else the global one, else a default), asked for every element.
enum class DerivedValue : Int { diagonalRatioLimit = 1, jacobianRatioLimit = 2 };
// The value WHAT of superelement IELT kept while the caches are on (false: none kept, or the
// lookups would write trace lines: the caller then looks up again).
bool keptDerivedValue(DerivedValue what, Int IELT, Real& value);
// Keeps VALUE as WHAT of superelement IELT; the caller keeps only what clean lookups (flag 0
// from every elementCommandValue call made) gave.
void keepDerivedValue(DerivedValue what, Int IELT, Real value);

// Turns the caches on, emptied, for the life of the object and off, emptied, after it.
struct LoopLookupCacheScope {
  LoopLookupCacheScope() { resetLoopLookupCaches(true); }
  ~LoopLookupCacheScope() { resetLoopLookupCaches(false); }
  LoopLookupCacheScope(const LoopLookupCacheScope&) = delete;
  LoopLookupCacheScope& operator=(const LoopLookupCacheScope&) = delete;
};

}  // namespace pelmox
