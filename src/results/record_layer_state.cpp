// The record layer's shared state, its reset, the single-precision machine constants and the
// helpers for names, nearest integers and message lines that the whole layer uses.
#include "results/record_layer_state.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "datahandling/safe_parameters.hpp"
#include "platform/units.hpp"

namespace pelmox {

// Keeps the helpers through which the record layer reaches its one shared state object: the
// current slots, their form words and file numbers, and the count that makes earlier lookups void.
// Names and form words are brought to fixed lengths so that plain string comparison works, and
// messages pass through layerPrint to the maintenance unit.
void resetRecordLayer() { recordLayer = RecordLayerState{}; }

std::string name8(std::string_view NAME) {
  // Blanks first, then the name's characters but its NULs: one pass over at most 8 characters
  // (every record that the layer reads or writes asks for its name so).
  std::string s(8, ' ');
  const std::size_t n = NAME.size() < 8 ? NAME.size() : 8;
  // A NUL leaves the blank in its place and does not close the gap: 'A', NUL, 'B' becomes "A B"
  // and five blanks.
  for (std::size_t i = 0; i < n; ++i)
    if (NAME[i] != '\0') s[i] = NAME[i];
  return s;
}

bool sameName(std::string_view NAME, std::string_view OTHER) { return name8(NAME) == name8(OTHER); }

bool blankText(std::string_view text) {
  for (char c : text)
    if (c != ' ' && c != '\0') return false;
  return true;
}

std::string form11(std::string_view form) {
  std::string s(form.substr(0, 11));
  s.resize(11, ' ');
  return s;
}

ResultsFileSlot* inputSlot() {
  // slot(i) does not check its index, so 0 (none selected) and numbers above 10 must be caught
  // here.
  const Int i = recordLayer.inputSlot;
  return (i >= 1 && i <= kResultsSlots) ? &recordLayer.slot(i) : nullptr;
}

ResultsFileSlot* outputSlot() {
  const Int i = recordLayer.outputSlot;
  return (i >= 1 && i <= kResultsSlots) ? &recordLayer.slot(i) : nullptr;
}

namespace {
std::string_view trimmed(const std::string& s) {
  // The view points into the slot's own string and must not be used after the slot is cleared or
  // given another form.
  std::size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\0')) --n;
  return std::string_view(s.data(), n);
}
}  // namespace

std::string_view inputForm() {
  ResultsFileSlot* s = inputSlot();
  return s ? trimmed(s->form) : std::string_view();
}

std::string_view outputForm() {
  ResultsFileSlot* s = outputSlot();
  return s ? trimmed(s->form) : std::string_view();
}

Int inputFile() {
  ResultsFileSlot* s = inputSlot();
  return s ? s->file : 0;
}

Int outputFile() {
  ResultsFileSlot* s = outputSlot();
  return s ? s->file : 0;
}

void layerPrint(std::string_view line) {
  const Int iw = safe.IW();
  if (iw < 1 || iw > kMaxUnit) return;
  writeLine(static_cast<int>(iw), line);
}

std::string fmtInt(Int value, int width) {
  char buf[32];
  const int n = std::snprintf(buf, sizeof buf, "%*lld", width, static_cast<long long>(value));
  // snprintf returns the full length even when it exceeds WIDTH: 12345 in 4 columns gives 5, hence
  // "****". WIDTH must not exceed 31, the characters buf can hold.
  if (n > width) return std::string(static_cast<std::size_t>(width), '*');
  return std::string(buf, static_cast<std::size_t>(n));
}

void printLayerErrorReturn(std::string_view routine, Int ISTAT) {
  std::string line = " *** ERROR RETURN FROM ";
  line += routine;
  line += ", ERROR FLAG =";
  line += fmtInt(ISTAT, 6);
  layerPrint(line);
}

bool writingRefused() {
  if (safe.IERR() != -219 && safe.IERR() != -319) return false;
  // Cleared so that later tests of IERR do not take the refusal for a new failure.
  safe.IERR() = 0;
  layerPrint("     Writing is not allowed on this file.");
  return true;
}

Real4 RMCH73(Int I) {
  static constexpr std::uint32_t bits[5] = {0x00800001u, 0x7F000000u, 0x33800000u, 0x34000000u,
                                            0x3E9A2099u};
  if (I < 1 || I > 5) return 0.0f;
  Real4 v;
  std::memcpy(&v, &bits[I - 1], 4);
  return v;
}

void forgetLookups() {
  // Checked headers are not erased; the raised count, say from 7 to 8, makes those noted under 7
  // out of date.
  recordLayer.lookupCache = {};
  ++recordLayer.directoryGeneration;
}

}  // namespace pelmox
