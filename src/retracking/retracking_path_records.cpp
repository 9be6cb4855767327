// Identification path of a retracked superelement (REID75) and its accumulated transformation
// record "RSUPTRAN" (STRN74). A path is read only within its stored bounds and only up to the
// caller's room; a subelement position outside its element's list reads element 0 and is
// refused as an entry of word 0, so a damaged path never leads into other data.
#include "retracking/retracking_path_records.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/incore_products.hpp"
#include "results/record_access.hpp"
#include "retracking/retrack_index_position.hpp"
#include "superelement/retrack_store.hpp"

namespace pelmox {
namespace {

constexpr Int kSubelementList = 14, kTransformations = 57;

// The entries of path IPMPAI (start and end in array 36, entries in array 37) into PATH: 0,
// -1 after a data-handling failure, -4 for more than LIMIT entries (or a damaged pair).
Int readPath(Int IPMPAI, Int LIMIT, std::vector<Int>& path) {
  path.clear();
  if (IPMPAI == 0) return 0;
  const Int first = ICDR00(retrackArray::MPAI, IPMPAI);
  const Int n = ICDR00(retrackArray::MPAI, IPMPAI + 1) - first;
  if (safe.IERR() < 0) return -1;
  if (n < 0 || n > LIMIT) return -4;
  path.assign(static_cast<std::size_t>(n), 0);
  Int ip = first;
  if (n > 0) NCDR01(retrackArray::MAI, ip, n, path.data());
  return safe.IERR() < 0 ? -1 : 0;
}

// The V-th subelement of L (its subelement list, MPLCD slot 14).
Int subelement(Int L, Int v) {
  const Int p14 = readMplcdSlot(mplcdStart(L), kSubelementList);
  const Int nse = elementEntryWord(L, 1);
  if (v < 1 || v > nse || p14 < 1) return 0;
  return ICDR00(kSubelementList, p14 + v - 1);
}

void writeMatrix(const Real* A) {
  for (int r = 0; r < 4; ++r) {
    std::string line;
    for (int c = 0; c < 4; ++c) line += realField("(1P,E16.7)", A[r + 4 * c]);
    writeMessage(line);
  }
}

}  // namespace

void REID75(Int IELTS, Int IPMPAI, Int NWRMAX, Int& IELT, Int& INDEX, Int& NWR, Int* IDS, Int IPSW,
            Int& IERR) {
  if (IPSW > 3)
    writeMessage(" ENTERING REID75     IELTS =" + intField(IELTS, 8) + " IPMPAI =" + intField(IPMPAI, 8));
  IERR = 0;
  IELT = IELTS;
  NWR = 0;
  INDEX = 1;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM REID75");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     IELTS =" + intField(IELTS, 8) + " IPMPAI =" + intField(IPMPAI, 8));
    writeMessage("     IERR =" + intField(IERR, 5));
  };
  std::vector<Int> path;
  if (const Int r = readPath(IPMPAI, NWRMAX, path); r != 0) return fail(r);
  const Int n = static_cast<Int>(path.size());
  if (n > 0) {
    std::copy(path.begin(), path.end(), IDS);
    Int e = 0;
    INDEX = IMAR78(IELTS, n, IDS, e);
    if (e < 0) return fail(-2);
    Int L = IELTS;
    Int kept = 0;
    for (Int k = 0; k < n; ++k) {
      const Int w = elementEntryWord(L, 1);
      if (safe.IERR() < 0) return fail(-1);
      if (w == 0) return fail(-5);
      if (w < 0) {
        L = -w;
        IELT = L;
        continue;  // the entry is dropped
      }
      L = subelement(L, IDS[k]);
      if (safe.IERR() < 0) return fail(-1);
      if (L == 0) return fail(-5);
      IELT = L;
      IDS[kept++] = IDS[k];
    }
    NWR = kept;
  }
  if (IPSW > 4) {
    writeMessage("     IELT =" + intField(IELT, 8) + " INDEX =" + intField(INDEX, 8) +
                 " NWR =" + intField(NWR, 5));
    std::string path = "     IDS =";
    for (Int k = 0; k < NWR; ++k) path += intField(IDS[k], 6);
    writeMessage(path);
  }
  if (IPSW > 3) writeMessage(" LEAVING REID75");
}

void STRN74(Int IELTS, Int IPMPAI, Int& IERR) {
  const bool trace = safe.IPSW07() > 0;
  if (trace) {
    writeMessage(" ENTERING ROUTINE STRN74");
    writeMessage("     IELTS =" + intField(IELTS, 8) + " IPMPAI =" + intField(IPMPAI, 8));
  }
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM STRN74");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     IELTS =" + intField(IELTS, 8) + " IPMPAI =" + intField(IPMPAI, 8));
  };
  std::array<Real, 16> A{}, B{};
  for (int i = 0; i < 4; ++i) A[static_cast<std::size_t>(5 * i)] = 1.0;
  std::vector<Int> path;
  if (const Int r = readPath(IPMPAI, safe.NIWORK(), path); r != 0) return fail(r);
  Int L = IELTS;
  for (Int v : path) {
    const Int w = elementEntryWord(L, 1);
    if (safe.IERR() < 0) return fail(-1);
    if (w == 0) return fail(-5);
    if (w < 0) {
      L = -w;
      continue;
    }
    const Int g = subelement(L, v);
    const Int p57 = readMplcdSlot(mplcdStart(L), kTransformations);
    Int group[3] = {0, 0, 0}, ip = p57 + 144;
    if (p57 > 0) NCDR01(kTransformations, ip, 3, group);
    if (safe.IERR() < 0) return fail(-1);
    if (g == 0) return fail(-5);
    // The records of the sequence, one per subelement: a count word n and n words.
    Int r = 1;
    for (Int address = group[1]; address - group[1] < group[2]; ++r) {
      std::array<Real, 17> rec{};
      Int ipt = address;
      MARD02(group[0], ipt, 17, rec.data());
      if (safe.IERR() < 0) return fail(-1);
      const Int count = nearestInt(rec[0]);
      if (count < 16) return fail(-1);
      if (r == v) {
        std::array<Real, 16> T{};
        for (int c = 0; c < 4; ++c)
          for (int row = 0; row < 3; ++row)
            T[static_cast<std::size_t>(row + 4 * c)] = rec[static_cast<std::size_t>(5 + 3 * c + row)];
        T[15] = 1.0;
        Int e = 0;
        MULT10(T.data(), A.data(), B.data(), 4, 4, 4, 1, e);
        if (e < 0) return fail(-6);
        if (safe.IPSW07() > 2) {
          writeMessage(" SUBELEMENT TRANSFORMATION:");
          writeMatrix(T.data());
          writeMessage(" PRODUCT:");
          writeMatrix(B.data());
        }
        std::swap(A, B);
      }
      address += count + 1;
    }
    L = g;
  }
  if (trace) {
    writeMessage(" TRANSFORMATION MATRIX:");
    writeMatrix(A.data());
  }
  std::array<Real4, 18> rec{};
  rec[0] = 18.0f;
  rec[1] = 1.0f;
  for (std::size_t k = 0; k < 16; ++k) rec[k + 2] = static_cast<Real4>(A[k]);
  Int nrec = 18, st = 0;
  PRES73("RSUPTRAN", 18, rec.data(), nrec, st);
  if (st < 0) return fail(-7);
  if (safe.IERR() < 0) return fail(-1);
  if (trace) writeMessage(" LEAVING ROUTINE STRN74");
}

}  // namespace pelmox
