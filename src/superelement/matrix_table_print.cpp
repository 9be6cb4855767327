// BEMS05. The element type's records are read straight from control-data arrays 11 and 12, so
// that the storage statistics (PSMS05), which use IWORK from word 1, find nothing of ours there.
#include "superelement/matrix_table_print.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "results/matrix_legend.hpp"
#include "superelement/superelement_messages.hpp"

namespace pelmox {

namespace {

constexpr Int kMdiArray = 41;
// MPLCD longer than this cannot be an element type's pointer table.
constexpr Int kLongestMplcd = 100000;

// Two blanks, the name in six and the text in 32 characters, of code ICODE for ITYPE.
std::string legendEntry(Int ICODE, Int ITYPE) {
  std::string name(6, ' '), text(32, ' ');
  MTXT50(ICODE, ITYPE, name, text);
  return "  " + name + text;
}
// The legend of a superelement's MPLCD slot: its own entry up to slot 233, blank beyond.
std::string slotLegend(Int slot) {
  if (slot < 101 || slot > 233) return std::string(40, ' ');
  auto [name, text] = superelementLegend(slot - 100);
  return "  " + padded(name, 6) + padded(text, 32);
}

// The records of one element type, read from arrays 11 and 12.
struct TypeRecords {
  bool ok = false;
  Int nse = 0;
  std::vector<Int> mpcd, mplcd;
};
TypeRecords readType(Int ielt) {
  TypeRecords t;
  if (ielt < 1) return t;
  t.mpcd.assign(static_cast<std::size_t>(safe.NMPCD()), 0);
  Int ip = safe.NMPCD() * (ielt - 1) + 1;
  NCDR01(kMpcdArray, ip, safe.NMPCD(), t.mpcd.data());
  if (safe.IERR() < 0) return t;
  t.nse = t.mpcd[mpcdWord::NSE - 1];
  const Int ipmplc = t.mpcd[mpcdWord::IPMPLC - 1], nmplcd = t.mpcd[mpcdWord::NMPLCD - 1];
  if (ipmplc < 1 || nmplcd < 0 || nmplcd > kLongestMplcd) return t;
  t.mplcd.assign(static_cast<std::size_t>(nmplcd), 0);
  ip = ipmplc;
  if (nmplcd > 0) NCDR01(kMplcdArray, ip, nmplcd, t.mplcd.data());
  t.ok = safe.IERR() >= 0;
  return t;
}
Int slot(const TypeRecords& t, Int k) {
  return k >= 1 && k <= Int(t.mplcd.size()) ? t.mplcd[k - 1] : 0;
}

// The MDI pointers of the matrices a basic kind or trans-element lists in its MPLCD: words
// g+3h+5 to g+3h+4+n, with g, h and n from its words 2, 3 and 4.
std::vector<Int> listedMatrices(const TypeRecords& t) {
  const Int g = slot(t, 2), h = slot(t, 3), n = slot(t, 4);
  std::vector<Int> list;
  for (Int k = 0; k < n && k < Int(t.mplcd.size()); ++k) list.push_back(slot(t, g + 3 * h + 5 + k));
  return list;
}

}  // namespace

void BEMS05(Int IELT, Int& IFLAG) {
  IFLAG = 0;
  const Int entryIerr = safe.IERR();
  const Int option = safe.matrixTableOption();
  Int totalStored = 0, totalAllocated = 0;
  bool failed = false;
  // Statistics of one matrix; false after a failure of the data handling system.
  auto statistics = [&](Int ipmdi, Int& stored, Int& allocated) {
    stored = allocated = 0;
    if (failed) return false;
    PSMS05(kMdiArray, ipmdi, option, stored, allocated);
    if (safe.IERR() < 0) failed = true;
    return !failed;
  };
  auto tableLine = [&](Int code, const std::string& legend, Int ipmdi) {
    Int stored = 0, allocated = 0;
    if (!statistics(ipmdi, stored, allocated)) return;
    totalStored += stored;
    totalAllocated += allocated;
    writeMessage("     " + seField(code, 4) + legend + seField(stored, 10) + "    " +
                 seField(allocated, 10) + std::string(10, ' ') + seField(ipmdi, 8));
  };
  const TypeRecords type = readType(IELT);
  failed = !type.ok;
  if (!failed && option == 0)
    writeMessage("     Supermatrix Description              Variables stored     Allocated          "
                 "Pointer");
  for (Int w = 6; w <= 12 && !failed; ++w)
    if (type.mpcd[w - 1] > 0) tableLine(w, legendEntry(w, 1), type.mpcd[w - 1]);
  if (!failed && type.nse >= 1) {
    for (Int s = 101; s <= Int(type.mplcd.size()) && !failed; ++s)
      if (slot(type, s) > 0) tableLine(s, slotLegend(s), slot(type, s));
    // The basic-kind subelements' matrices, summed.
    Int stored = 0, allocated = 0;
    const Int msetn = slot(type, mplcdSlot::MSETN);
    for (Int g = 1; g <= type.nse && !failed && msetn > 0; ++g) {
      const Int e = ICDR00(mplcdSlot::MSETN, msetn + g - 1);
      if (safe.IERR() < 0) failed = true;
      if (failed || e < 1) continue;
      const TypeRecords sub = readType(e);
      if (!sub.ok) {
        failed = true;
        break;
      }
      if (sub.nse != 0) continue;
      std::vector<Int> pointers;
      for (Int w = 6; w <= 12; ++w) pointers.push_back(sub.mpcd[w - 1]);
      for (Int p : listedMatrices(sub)) pointers.push_back(p);
      for (Int p : pointers) {
        Int s = 0, a = 0;
        if (p > 0 && statistics(p, s, a)) {
          stored += s;
          allocated += a;
        }
      }
    }
    if (!failed && stored + allocated > 0) {
      totalStored += stored;
      totalAllocated += allocated;
      writeMessage(padded("                 Basic element matrices ", 49) + seField(stored, 10) +
                   "    " + seField(allocated, 10));
    }
  } else if (!failed) {
    const Int kind = type.nse < 0 ? -1 : 0;
    const auto list = listedMatrices(type);
    for (std::size_t i = 0; i < list.size() && !failed; ++i)
      if (list[i] > 0)
        tableLine(101 + Int(i), legendEntry(100 + std::min<Int>(Int(i) + 1, 4), kind), list[i]);
  }
  if (failed) {
    IFLAG = 1;
    writeMessage(" *** WARNING RETURN FROM BEMS05 ");
    seLine("     FLAG =", IFLAG, 4);
    safe.IERR() = entryIerr;
    IFLAG = 0;
    return;
  }
  writeMessage("     SUPERELEMENT TOTAL SIZE " + seField(totalStored, 14) +
               seField(totalAllocated, 14));
}

}  // namespace pelmox
