// Shared state of the interface-file record layer: the ten file slots with their form words
// and sequential reading state, the current input and output slots, the data-group directory
// (200 entries of 18 words beside 201 names), the reserved scratch arrays that hold pointer
// tables while they are written, the lookup caches and the layer's print switch. Also the
// single-precision machine constants and the small helpers every part of the layer shares
// (eight-character names, nearest integers, message lines on the maintenance unit).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

inline constexpr Int kResultsSlots = 10;
inline constexpr Int kDirectoryEntries = 200;
inline constexpr Int kEntryWords = 18;

// One file slot of the layer.
struct ResultsFileSlot {
  Int file = 0;                        // file number (matrix-data file or unit), 0 = free
  std::string form = std::string(11, ' ');          // "KELDAT", "FORMATTED", "UNFORMATTED"
  std::string pendingName = std::string(8, ' ');    // name of a card read ahead
  std::array<Real4, 4> pendingValues{};             // its values; cut-record state
  std::array<Real, 4> pendingDoubles{};             // values of the card read ahead
  Int pendingCardCount = 4;            // how many values that card held
  Int fieldWidth = 16;                 // 16, or 24 after "FORMAT24"
  Int recordSize = 0;                  // values per unformatted continuation record
  Int selected = -1;                   // selected superelement reference, -1 none
  Int directoryAddress = 0;            // its pointer-table directory on the file, 0 none
};

// The chunk table of the record space handed out in chunks (CHNK73): one file at a time.
struct ChunkTable {
  std::string owner = std::string(8, ' ');  // data group that opened the table
  Int file = 0;                               // chunk file, 0 none
  Int count = 0;                              // chunks asked for (at most 50 are real)
  Int size = 0;                               // chunk size in 4-byte words
  Int nspi = 1;                               // 4-byte words per integer
  std::array<Int, 50> next{};                 // next free address of each chunk
  std::array<Int, 50> left{};                 // words left in each chunk
};

// A pointer-table header on file that PHED73 read and found as it should be: its file and
// address, the name it holds and its first six words as stored (8-byte items), taken while the
// directory was in the state that GENERATION names.
struct CheckedHeader {
  Int generation = 0;  // 0: none
  Int file = 0, address = 0;
  std::string name;
  std::array<Int, 6> words{};
};

// Pointer-table slots that the record writer read ahead (readTableSlotKeeping): runs of slots of
// tables on one file, each from file item FIRST on as the file held them, no two overlapping. They stand while the
// directory generation, the file's matrix-data watch count and the watches' ends are what they
// were when the writer last confirmed them; the layer's own slot writes keep them up to date.
inline constexpr Int kKeptSlotRuns = 16;
inline constexpr Int kKeptRunSlots = 512;
struct KeptSlotRun {
  Int first = 0, count = 0;
  std::vector<Int> slots;  // kKeptRunSlots once used
};
struct KeptSlots {
  std::array<KeptSlotRun, kKeptSlotRuns> runs{};
  Int used = 0, next = 0;  // runs in use; the one the next read takes
  Int last = 0;            // the run that gave the last slot (the writer writes it next)
  Int file = 0, generation = 0, watch = 0, watchEnds = 0;
  // The run that served a reader's last slot of a group and table row (readerRunHint): the
  // first one tried for its next slot. Only a guess: a run is asked whether it holds the slot.
  std::array<Int, 64> readerRuns{};
};

// A data group whose new records the writer stores the short way (writeKnownNewRecord): its
// name as eight bytes and its directory entry, found under the directory generation of the
// writer's groups.
struct KnownGroup {
  std::uint64_t name = 0;
  Int entry = 0;
  std::array<Int, 4> runs{};  // the run of slots that served its first reference, by its last two bits
};
inline constexpr Int kKnownGroups = 4;

// A data group that readers find the short way (fetchDirectRecordT): its name as eight bytes and
// the one directory entry of its input file that bears it, found under the directory generation
// and input file of the known reads.
struct KnownRead {
  std::uint64_t name = 0;
  Int entry = 0;
};

// The record layer's state (one instance for the run).
struct RecordLayerState {
  std::array<ResultsFileSlot, kResultsSlots> slots{};
  bool slotsCleared = false;           // the first selection clears all slots once
  Int inputSlot = 0;                   // 1..10, 0 none
  Int outputSlot = 0;
  Int printSwitch = 0;
  Int scratchBase = 0;                 // 0 uninitialised, else 5 or 45
  Int defaultOrder = 1;                // reading order given to new directory entries
  // Entries found last by IDGW73 and by IDGR73, the latest first (a writer alternates between
  // a few data groups).
  std::array<std::array<Int, 4>, 2> lookupCache{};
  // Counts the changes of the directory and of the files' selection (forgetLookups); the
  // headers checked under an earlier count are checked again.
  Int directoryGeneration = 1;
  std::array<CheckedHeader, kDirectoryEntries> checkedHeaders{};  // by directory entry
  Int directoryCount = 0;              // entries in use, 0..200
  std::array<Int, kDirectoryEntries * kEntryWords> directory{};
  std::array<std::string, kDirectoryEntries + 1> names;  // name 0 is always blank
  Int scratchCount = 0;                // reserved scratch arrays, 4 or 5
  std::array<Int, 5> scratchArray{};   // array number, negated while it holds a table
  std::array<Int, 5> scratchEntry{};   // directory entry served, 0 none
  Int lastClosedScratch = 0;           // array last handed to the pointer-table close
  ChunkTable chunks;
  KeptSlots keptSlots;
  std::array<KnownGroup, kKnownGroups> knownGroups{};
  Int knownGeneration = 0;             // directory generation the known groups were found in
  Int knownFile = 0;                   // their output file
  std::array<KnownRead, kKnownGroups> knownReads{};
  Int knownReadGeneration = 0;         // directory generation the known reads were found in
  Int knownReadFile = 0;               // their input file
  Int knownReadSlot = 0;               // their input slot

  RecordLayerState() { names.fill(std::string(8, ' ')); }

  // Word N (1..18) of the directory entry IDGR (18(k-1)+1); the caller keeps IDGR valid.
  Int& word(Int IDGR, Int n) { return directory[static_cast<std::size_t>(IDGR - 1 + n - 1)]; }
  // Name of entry K (0..200).
  std::string& name(Int k) { return names[static_cast<std::size_t>(k)]; }
  // Slot I (1..10).
  ResultsFileSlot& slot(Int i) { return slots[static_cast<std::size_t>(i - 1)]; }
};
inline RecordLayerState recordLayer;

// Returns the layer to its start: all slots free, nothing selected, uninitialised.
void resetRecordLayer();

// Entry number (1..200) of IDGR, and IDGR of entry K.
inline Int entryOf(Int IDGR) { return (IDGR - 1) / kEntryWords + 1; }
inline Int idgrOf(Int k) { return kEntryWords * (k - 1) + 1; }

// NAME cut or blank-padded to eight characters.
std::string name8(std::string_view NAME);
// Whether NAME and OTHER are the same eight-character name (trailing blanks ignored).
bool sameName(std::string_view NAME, std::string_view OTHER);
// Whether TEXT is blank (blanks or nothing).
bool blankText(std::string_view text);
// FORM cut or blank-padded to the 11 characters of a form word.
std::string form11(std::string_view form);

// The current input and output slot (nullptr when none is selected).
ResultsFileSlot* inputSlot();
ResultsFileSlot* outputSlot();
// Form word of the current input or output slot, trailing blanks cut ("" when none).
std::string_view inputForm();
std::string_view outputForm();
// File number of the current input or output slot (0 when none).
Int inputFile();
Int outputFile();

// Nearest integer of a single-precision value, halves away from zero; values beyond the
// 64-bit range are clamped.
inline Int nearest(Real v) {
  if (!(v == v)) return 0;
  if (v >= 9.2e18) return INT64_MAX;
  if (v <= -9.2e18) return INT64_MIN;
  // Half away from zero, as llround rounds: the whole part fits, and the fraction left beside
  // it is exact.
  const Int whole = static_cast<Int>(v);
  const Real fraction = v - static_cast<Real>(whole);
  return fraction >= 0.5 ? whole + 1 : fraction <= -0.5 ? whole - 1 : whole;
}
inline Int nearest(Real4 v) { return nearest(static_cast<Real>(v)); }

// Writes LINE on the maintenance unit (IW of /SAFE/).
void layerPrint(std::string_view line);
// VALUE right-justified in WIDTH columns (asterisks when it does not fit).
std::string fmtInt(Int value, int width);
// " *** ERROR RETURN FROM <ROUTINE>, ERROR FLAG =" with ISTAT.
void printLayerErrorReturn(std::string_view routine, Int ISTAT);
// Whether the last data-handling failure (IERR -219 or -319) was a read-only file refusing
// a write; if so, clears IERR, writes "Writing is not allowed on this file." and returns true.
bool writingRefused();

// Single-precision machine constant I (1 smallest normalised value plus one unit, 2 the value
// 2**127, 3 2**-24, 4 2**-23, 5 log10 2); 0 for another index.
Real4 RMCH73(Int I);

// Forgets the entries found last by the identifications and the headers checked (every change
// of the directory and of the files selected, opened or closed).
void forgetLookups();

}  // namespace pelmox
