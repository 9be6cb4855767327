// The Harwell-Boeing matrix dump (see the header). Every array is checked against the
// capacities before anything of it is stored, so a refused array leaves the section as it was.
#include "solver/calls/harwell_boeing_dump.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "platform/format_engine.hpp"
#include "platform/units.hpp"
#include "shell/text_utilities.hpp"

namespace pelmox {
namespace {

// Collects arrays handed over through solver-style calls in one in-memory section and writes that
// section to unit 23 in Harwell-Boeing style. HWB_INIT opens the store, a send with code 100 sizes
// it, further sends append arrays, and HWB_SAVE chooses the layout from the descriptor, writes the
// section and empties it for the next. All of them share one process-wide store, in which the
// pointers, the indices and the values grow together. The calls act only under configuration 1000;
// otherwise they return after their trace line.
constexpr const char* kRealFormat = "(1P,6E22.14)";
constexpr const char* kIntFormat = "(10I8)";

HwbStore& H() { return hwbStore; }

bool active(const PslControl& inst) { return inst.word(inst::kConfiguration) == 1000; }

void say(const PslControl& inst, const std::string& text) {
  const Int unit = inst.word(inst::kUnit);
  if (unit > 0) writeLine(int(unit), text);
}

void trace(const PslControl& inst, const std::string& text) {
  if (inst.word(inst::kTrace) > 2) say(inst, text);
}

// Cuts or pads to exactly WIDTH characters, as the fixed columns of the header lines need.
std::string fixed(std::string_view text, std::size_t width) {
  std::string s(text.substr(0, std::min(text.size(), width)));
  s.resize(width, ' ');
  return s;
}

// WIDTH is a minimum: a longer number widens the field and is not cut.
std::string rightInt(Int value, int width) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%*lld", width, static_cast<long long>(value));
  return buf;
}

// The integer format for values up to LARGEST, and how many it puts on a line.
std::pair<std::string, Int> integerFormat(Int largest) {
  // Each width leaves at least one blank before the largest value allowed, and each full line is
  // 80 characters. A largest value of 1000 no longer fits the first case and takes 16 items of
  // width 5.
  if (largest <= 999) return {"(20I4)", 20};
  if (largest <= 9999) return {"(16I5)", 16};
  if (largest <= 9999999) return {"(10I8)", 10};
  return {"(5I16)", 5};
}

// Values a line of a real format such as "(1P,6E22.14)" holds: the repeat count of its last
// descriptor (1 without one).
Int valuesPerLine(std::string_view fmt) {
  // For "(1P,6E22.14)" the text after the last comma is "6E22.14)", whose leading digits give 6;
  // "(E20.5)" has none and gives 1.
  std::string f(withoutTrailingBlanks(fmt));
  const auto comma = f.find_last_of(",(");
  std::string last = comma == std::string::npos ? f : f.substr(comma + 1);
  Int n = 0;
  std::size_t k = 0;
  while (k < last.size() && last[k] >= '0' && last[k] <= '9') n = 10 * n + (last[k++] - '0');
  return n > 0 ? n : 1;
}

// 13 values at 6 a line need 3 lines. A divisor of zero or less gives 0.
Int ceilDiv(Int a, Int b) { return b > 0 ? (a + b - 1) / b : 0; }

// Values of one array of a descriptor: N indices.
Int valueCount(const PslDescriptor& d, Int n) {
  // The order of the tests matters: a dense block (layout 6) is sized by its two counts whatever N
  // is. Otherwise N = 4 gives 10 values for a packed triangle and 16 for a full square.
  if (d.word(ides::kLayout) == 6) return Int(d.word(ides::kCount1)) * d.word(ides::kCount2);
  if (d.word(ides::kShape) == 1) return n * (n + 1) / 2;
  if (d.word(ides::kShape) == 2) return n * n;
  if (d.word(ides::kCode) == 210) return n * d.word(ides::kCount2);
  return 0;
}

// Checks room for one more array of N indices and NV values (in DMAT, or dense integers in
// the index area); prints and returns the flag when there is none.
Int checkRoom(const PslControl& inst, const char* who, Int n, Int nv, bool denseIntegers) {
  HwbStore& h = H();
  // The pointer area is tested first because the index test reads the pointer of the next array.
  if (h.NMAT >= h.NPMAX) {
    say(inst, std::string(" Error in ") + who + " Pointer Array to small." + rightInt(h.NPMAX, 10));
    return -7;
  }
  const Int first = h.pointer(h.NMAT + 1);
  if (first + n > h.NIMAX || (denseIntegers && h.NVAL + nv > h.NIMAX)) {
    say(inst, std::string(" Error in ") + who + " Index Array to small." + rightInt(h.NIMAX, 10));
    return -8;
  }
  if (!denseIntegers && h.NVAL + nv > Int(h.DMAT.size())) {
    say(inst, std::string(" Error in ") + who + " Data Array to small." +
                  rightInt(Int(h.DMAT.size()), 10));
    return -9;
  }
  return 0;
}

// Stores the indices IARR(IDX(1)..IDX(2)-1) as array NMAT+1.
void storeIndices(const Int* IDX, const Int* IARR, Int n) {
  HwbStore& h = H();
  const Int first = h.pointer(h.NMAT + 1);
  // With N = 0 neither IDX nor IARR is read, and the call just adds an empty array whose end
  // pointer equals its start.
  for (Int k = 0; k < n; ++k) {
    const Int4 v = Int4(IARR[IDX[0] - 1 + k]);
    h.index(first + k) = v;
    h.MAXIDX = std::max(h.MAXIDX, v);
  }
  ++h.NMAT;
  // Keeps pointer(NMAT + 1) at the first free index position: if it was 5 and three indices were
  // stored, it becomes 8. checkRoom must have accepted the array beforehand.
  h.pointer(h.NMAT + 1) = Int4(first + n);
}

Int indexCount(const PslDescriptor& d, const Int* IDX) {
  // A dense block has no index list. A null IDX or a reversed range also counts as empty.
  if (d.word(ides::kLayout) == 6 || !IDX) return 0;
  return std::max<Int>(IDX[1] - IDX[0], 0);
}

bool grow(std::vector<Real>& v, Int size) {
  try {
    // Storage only grows, so a smaller request keeps what is there; a failed allocation is
    // reported as false for the caller to turn into a flag.
    if (Int(v.size()) < size) v.resize(std::size_t(size));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool grow(std::vector<Int4>& v, Int size) {
  try {
    if (Int(v.size()) < size) v.resize(std::size_t(size));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void sizeStore(PslControl& INST, const Real* RARR, Int& IERR) {
  HwbStore& h = H();
  // The tenth word of RARR is the wanted size, the same for both arrays; without RARR, or with a
  // value below 1, the default applies.
  Int size = RARR ? Int(std::llround(RARR[9])) : 0;
  if (size < 1) size = 2000000;
  auto fail = [&](Int flag, const char* kind, const char* name) {
    IERR = flag;
    say(INST, std::string(" Insufficient memory for ") + kind + " array " + name + " size " +
                  rightInt(size, 12));
    say(INST, "             Current size" + rightInt(Int(std::string(name) == "DMAT" ? h.DMAT.size() : h.IMAT.size()), 12));
    INST.word(inst::kStatus) = -1;
    say(INST, " *** Error return from HWB_SendDdata with error flag:" + rightInt(flag, 6));
  };
  if (!grow(h.DMAT, size)) return fail(-5, "double precision", "DMAT");
  // When IMAT is already large enough, its limits and the open section stay untouched. Growing to
  // 2000000 gives 200000 pointers and 1800000 indices.
  if (Int(h.IMAT.size()) < size) {
    if (!grow(h.IMAT, size)) return fail(-4, "integer", "IMAT");
    // The index area moves behind the larger pointer area: the section starts afresh.
    h.NPMAX = size / 10;
    h.NIMAX = size - h.NPMAX;
    h.NMAT = 0;
    h.NVAL = 0;
    h.MAXIDX = 0;
    h.pointer(1) = 1;
  }
}

// The tag and dimensions are remembered because a later dense block of another code is written
// under the header of the one before it.
void writeHeader(const std::string& tag, const std::string& mxkey, char type, Int a, Int b) {
  HwbStore& h = H();
  h.tag = tag;
  h.headerType = type;
  h.headerRows = a;
  h.headerCols = b;
  writeLine(h.unit, fixed(tag, 3) + "   " + fixed(mxkey, 8) + " " + std::string(1, type) + " " +
                        rightInt(a, 13) + " " + rightInt(b, 13));
}

}  // namespace

void resetHwbStore() { hwbStore = HwbStore{}; }

void HWB_INIT(PslControl& INST, Int& IERR) {
  trace(INST, " ENTERING HWB_INIT");
  if (!active(INST)) return;
  if (INST.word(inst::kStatus) != 0)
    say(INST, " HWB_INIT Warning: Already active. STATUS:" + rightInt(INST.word(inst::kStatus), 6));
  // This replaces the whole store, sizes and remembered header included, so a size request must
  // follow HWB_INIT. An unsaved section is discarded after the warning.
  resetHwbStore();
  // IERR is cleared only here; the other calls set it on failure and leave it alone on success, so
  // a caller has to clear it before testing it.
  IERR = 0;
  INST.word(inst::kStatus) = 1;
  INST.word(inst::kPhase) = 1;
  say(INST, " HWB_INIT Matrix dump initialized.");
  trace(INST, " LEAVING  HWB_INIT");
}

void HWB_WHAT2SEND(PslDescriptor& IDES, Int& COUNT, PslControl& INST, Int& IERR) {
  trace(INST, " ENTERING HWB_WHAT2SEND");
  if (!active(INST)) return;
  if (IDES.word(ides::kCode) == 0) {
    IERR = 1;
    return;
  }
  IDES.word(ides::kCount4) = 1;
  // The count is the number the next array will get. With code 0 the call has already returned and
  // COUNT is unchanged.
  COUNT = H().NMAT + 1;
}

void HWB_SENDDDATA(PslDescriptor& IDES, const Int* IDX, const Int* IARR, const Real* RARR,
                   PslControl& INST, Int& IERR) {
  trace(INST, " Entering HWB_SENDDDATA");
  if (!active(INST)) return;
  if (IDES.word(ides::kCode) == 100) {
    sizeStore(INST, RARR, IERR);
    trace(INST, " Leaving  HWB_SENDDDATA");
    return;
  }
  const Int n = indexCount(IDES, IDX);
  const bool listOnly = IDES.word(ides::kLayout) == 5;
  const Int nv = listOnly ? 0 : valueCount(IDES, n);
  // A dropped list still takes one pointer slot, so room is checked with zero indices and zero
  // values.
  if (Int rc = checkRoom(INST, "HWB_SENDDDATA", listOnly ? 0 : n, nv, false); rc != 0) {
    IERR = rc;
    return;
  }
  if (listOnly) {
    // The list itself is not kept: the array stays empty.
    storeIndices(IDX, IARR, 0);
    say(INST, " Leaving  HWB_SENDDDATA Pointer list not included.");
    return;
  }
  storeIndices(IDX, IARR, n);
  HwbStore& h = H();
  if (nv > 0 && RARR) std::copy(RARR, RARR + nv, h.DMAT.begin() + h.NVAL);
  // The count advances even when RARR is null, so the values of later arrays keep the positions
  // their descriptors imply.
  h.NVAL += nv;
  trace(INST, " Leaving  HWB_SENDDDATA");
}

void HWB_SENDIDATA(PslDescriptor& IDES, const Int* IDX, const Int* IARR, const Int* VALUES,
                   PslControl& INST, Int& IERR) {
  trace(INST, " ENTERING HWB_SENDIDATA");
  if (!active(INST)) return;
  HwbStore& h = H();
  const Int layout = IDES.word(ides::kLayout);
  const Int n = indexCount(IDES, IDX);
  // Dense integers go into the index area from position NVAL + 1, and NVAL then counts words there
  // instead of in DMAT. Index lists start in the same place, so a section must not mix the two.
  if (layout == 6) {
    const Int nv = Int(IDES.word(ides::kCount1)) * IDES.word(ides::kCount2);
    if (Int rc = checkRoom(INST, "HWB_SENDIDATA", 0, std::max<Int>(nv, 0), true); rc != 0) {
      IERR = rc;
      return;
    }
    for (Int k = 0; k < nv; ++k) h.index(h.NVAL + 1 + k) = Int4(VALUES[k]);
    h.NVAL += std::max<Int>(nv, 0);
    // The empty array makes NMAT nonzero, so HWB_SAVE does not report the section as empty.
    storeIndices(IDX, IARR, 0);
    return;
  }
  // Unlike HWB_SENDDDATA, this call keeps the indices of a layout 5 list and only leaves out
  // values.
  const Int nv = layout == 5 ? 0 : valueCount(IDES, n);
  if (Int rc = checkRoom(INST, "HWB_SENDIDATA", n, nv, false); rc != 0) {
    IERR = rc;
    return;
  }
  storeIndices(IDX, IARR, n);
  // Integer values of a matrix are converted to reals, since DMAT is what the matrix writer
  // prints.
  for (Int k = 0; k < nv; ++k) h.DMAT[std::size_t(h.NVAL + k)] = Real(VALUES[k]);
  h.NVAL += nv;
}

void HWB_RECVIDATA(PslDescriptor&, PslControl& INST, Int& IERR) {
  trace(INST, " ENTERING HWB_RECVIDATA");
  if (!active(INST)) return;
  // Nothing is stored on a receive; the call only reports a full pointer area.
  if (H().NMAT == H().NPMAX) {
    say(INST, " Error in HWB_RECVIDATA Pointer Array to small." + rightInt(H().NPMAX, 10));
    IERR = -7;
  }
}

void HWB_RECVDDATA(PslDescriptor&, PslControl& INST, Int& IERR) {
  trace(INST, " ENTERING HWB_RECVDDATA");
  if (!active(INST)) return;
  if (H().NMAT == H().NPMAX) {
    say(INST, " Error in HWB_RECVDDATA Pointer Array to small." + rightInt(H().NPMAX, 10));
    IERR = -7;
  }
}

void HWB_SAVE(PslDescriptor& IDES, PslControl& INST, Int& IERR) {
  trace(INST, " ENTERING HWB_SAVE");
  if (!active(INST)) return;
  HwbStore& h = H();
  const Int layout = IDES.word(ides::kLayout), code = IDES.word(ides::kCode);
  // These fields steer HWB_WRITE_MATRIX and must be set before it runs: layout 5 gives a pattern
  // without values, and layouts 3, 4 and 400 give unassembled element matrices.
  h.valuesFlag = layout != 5;
  h.symmetry = (layout == 6 || code == 210) ? 2 : 0;
  h.assembly = (layout == 3 || layout == 4 || layout == 400) ? 2 : 0;
  h.nrhs = 0;
  h.unit = 23;
  h.elementColumns = (code == 210 || layout == 6) ? IDES.word(ides::kCount2) : 0;
  std::string mxkey;
  if (layout == 3 || layout == 4)
    mxkey = std::string(layout == 3 ? "Ke" : "Re") + std::to_string(INST.word(inst::kElement));
  mxkey = fixed(mxkey, 8);
  // The last pointer is one past the last index: with pointers 1, 5, 8 there are 7 indices.
  const Int nnz = h.pointer(h.NMAT + 1) - 1;
  const std::string realFormat = fixed(kRealFormat, 20);
  if (layout == 6 && code == 430) {
    // The values are grouped in threes, so 12 values make a header of 3 rows and 4 columns.
    writeHeader("geo", mxkey, 'r', 3, h.NVAL / 3);
    writeLine(h.unit, realFormat);
    HWB_WRITE_REALS(h.NVAL, h.DMAT.data(), kRealFormat, h.unit);
  } else if (layout == 6 && (code == 400 || code == 420 || code == 440)) {
    writeHeader("avl", mxkey, 'i', h.NVAL, 1);
    writeLine(h.unit, "    " + fixed(kIntFormat, 16));
    HWB_WRITE_INTS(h.NVAL, &h.index(1), kIntFormat, h.unit);
  } else if (layout == 6) {
    writeHeader(h.tag, mxkey, 'r', h.headerRows, h.headerCols);
    writeLine(h.unit, realFormat);
    HWB_WRITE_REALS(h.NVAL, h.DMAT.data(), kRealFormat, h.unit);
  } else {
    HWB_WRITE_MATRIX(h, "", "", mxkey, h.MAXIDX, h.NMAT, nnz, &h.pointer(1), &h.index(1),
                     h.DMAT.data(), kRealFormat, nullptr, "");
  }
  // Tested before the counters are reset, and after writing, so an empty section still produces
  // its header lines.
  if (h.MAXIDX == 0 && h.NMAT == 0 && nnz == 0) IERR = 2;
  // Only the section's counters go back; the capacities and the remembered header carry over to
  // the next section.
  h.NMAT = 0;
  h.pointer(1) = 1;
  h.NVAL = 0;
  h.MAXIDX = 0;
  trace(INST, " LEAVING  HWB_SAVE");
}

void HWB_WRITE_MATRIX(const HwbStore& STORE, std::string_view TITLE, std::string_view KEY,
                      std::string_view MXKEY, Int NROW, Int NCOL, Int NNZ, const Int4* COLPTR,
                      const Int4* ROWIND, const Real* VALUES, std::string_view VALFMT,
                      const Real* RHS, std::string_view RHSFMT) {
  const Int unit = STORE.unit;
  const bool values = STORE.valuesFlag != 0, elemental = STORE.assembly == 2;
  const char sym = STORE.symmetry == 0 ? 'S' : STORE.symmetry == 1 ? 'Z'
                   : STORE.symmetry == 2 ? 'R' : 'U';
  // Values, symmetry and form each give one letter: a symmetric element matrix with values becomes
  // "RSE".
  const std::string mxtype = std::string(1, values ? 'R' : 'P') + sym + (elemental ? 'E' : 'A');
  Int neltvl = 0;
  if (elemental) {
    for (Int e = 0; e < NCOL; ++e) {
      const Int n = Int(COLPTR[e + 1]) - COLPTR[e];
      // Element values are counted from each element's index count, since NNZ counts indices only.
      // Two symmetric elements of 3 and 4 indices hold 6 + 10 = 16 values.
      neltvl += sym == 'U' ? n * n : sym == 'R' ? n * STORE.elementColumns : n * (n + 1) / 2;
    }
  }
  const Int nv = elemental ? neltvl : NNZ;
  // The largest pointer is NNZ + 1, so that value decides the width.
  const auto [ptrfmt, perPtr] = integerFormat(NNZ + 1);
  const auto [indfmt, perInd] = integerFormat(NROW);
  // There are NCOL + 1 pointers, hence no rounding up: 19 columns fill one line of 20, and 20
  // columns need a second line.
  const Int ptrcrd = NCOL / perPtr + 1;
  const Int indcrd = (NNZ - 1) / perInd + 1;
  const Int valcrd = values ? ceilDiv(nv, valuesPerLine(VALFMT)) : 0;
  const Int nrhs = STORE.nrhs;
  const Int rhscrd = nrhs > 0 ? ceilDiv(nrhs * NROW, valuesPerLine(RHSFMT)) : 0;
  const Int totcrd = ptrcrd + indcrd + valcrd + rhscrd;
  // HWB_SAVE passes both as blank, so its matrices begin directly with the line counts.
  if (!withoutTrailingBlanks(TITLE).empty() || !withoutTrailingBlanks(KEY).empty())
    writeLine(int(unit), fixed(TITLE, 72) + fixed(KEY, 8));
  writeLine(int(unit), rightInt(totcrd, 14) + rightInt(ptrcrd, 14) + rightInt(indcrd, 14) +
                           rightInt(valcrd, 14) + rightInt(rhscrd, 14));
  writeLine(int(unit), fixed(mxtype, 3) + "   " + fixed(MXKEY, 8) + " " + rightInt(NROW, 13) +
                           " " + rightInt(NCOL, 13) + " " + rightInt(NNZ, 13) + " " +
                           rightInt(elemental ? neltvl : 0, 13) +
                           (STORE.elementColumns > 0 ? rightInt(STORE.elementColumns, 10)
                                                     : std::string(10, ' ')));
  writeLine(int(unit), fixed(ptrfmt, 16) + fixed(indfmt, 16) + fixed(values ? VALFMT : "", 20) +
                           fixed(nrhs > 0 ? RHSFMT : "", 20));
  if (nrhs > 0) writeLine(int(unit), "F" + std::string(13, ' ') + rightInt(nrhs, 14));
  // The arrays must follow in the order of the counts above: pointers, indices, values, right-hand
  // sides.
  HWB_WRITE_INTS(NCOL + 1, COLPTR, ptrfmt, unit);
  HWB_WRITE_INTS(NNZ, ROWIND, indfmt, unit);
  if (values) HWB_WRITE_REALS(nv, VALUES, VALFMT, unit);
  if (nrhs > 0 && RHS) HWB_WRITE_REALS(nrhs * NROW, RHS, RHSFMT, unit);
}

// Writes N items of ARR with FMT in pieces: each piece is a whole number of lines of every
// format of these files (20, 16, 10, 5, 3 or 6 items a line), so the lines are those of one
// write, without a list of items as long as the array.
template <typename T>
void writeInPieces(Int N, const T* ARR, std::string_view FMT, Int UNIT) {
  // 240 is the least common multiple of those line lengths, so a piece of 9600 items never ends
  // inside a line. With N = 10000 the pieces hold 9600 and 400 items; N of zero or less writes
  // nothing.
  constexpr std::size_t kPiece = 240 * 40;
  std::vector<FmtItem> items;
  items.reserve(std::min<std::size_t>(kPiece, std::size_t(std::max<Int>(N, 0))));
  for (std::size_t at = 0; at < std::size_t(std::max<Int>(N, 0)); at += kPiece) {
    items.clear();
    appendItems(items, ARR + at, std::min(kPiece, std::size_t(N) - at));
    writeUnit(int(UNIT), withoutTrailingBlanks(FMT), items);
  }
}

void HWB_WRITE_INTS(Int N, const Int4* ARR, std::string_view FMT, Int UNIT) {
  writeInPieces(N, ARR, FMT, UNIT);
}

void HWB_WRITE_REALS(Int N, const Real* ARR, std::string_view FMT, Int UNIT) {
  writeInPieces(N, ARR, FMT, UNIT);
}

}  // namespace pelmox
