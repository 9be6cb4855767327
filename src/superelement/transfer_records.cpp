// GECD50 and KBSU50: the row map of a source matrix onto MDIB by output groups, run by run,
// and the grouping of one partition's runs by target partition.
#include "superelement/transfer_records.hpp"

#include <algorithm>
#include <vector>

#include "control/control_matrix_print.hpp"
#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "superelement/combined_description.hpp"
#include "superelement/superelement_messages.hpp"

namespace pelmox {

namespace {
// Maps the rows of a source matrix onto the partitions of a combined one as runs that are
// contiguous on both sides. GECD50 walks the output groups in source order and cuts a run at each
// partition boundary of either side; KBSU50 regroups the runs of one source partition by target.
// The variable here keeps where the last GECD50 put its records, and the next call moves it.
Int recordsStart = 0;
}  // namespace

Int transferRecordsStart() { return recordsStart; }

void GECD50(Int IFLAG, Int G, Int NRPS1, const Int* ISTART, Int NPK1, const Int* IMSTART,
            Int& NREC, Int* IPTR, Int IAREC, Int MPLCD, Int& IERR) {
  IERR = 0;
  NREC = 0;
  // Asking for zero words returns the start of the free space without reserving it, so the records
  // last only until something else is allocated in IAREC.
  const Int r0 = IACD03(IAREC, 0);
  recordsStart = r0;
  Int first = 1, last = IFLAG;
  if (IFLAG <= 0) {
    first = RCDW51(mplcdSlot::MPOGC, G, MPLCD);
    last = RCDW51(mplcdSlot::MPOGC, G + 1, MPLCD) - 1;
  }
  const Int sourceParts = NRPS1 - 1, targetParts = NPK1 - 1;
  Int sp = 1, tp = 1, row = 1;  // source partition, target partition, source row
  if (sourceParts >= 1) IPTR[0] = 1;
  auto fail = [&](Int flag) {
    IERR = flag;
    seErrorBox("GECD50", IERR);
  };
  for (Int c = first; c <= last; ++c) {
    const Int o = IFLAG <= 0 ? RCDW51(mplcdSlot::MOGC, c, MPLCD) : RCDW51(mplcdSlot::MIOGC, c, MPLCD);
    Int t = RCDW51(mplcdSlot::MSFOG, o, MPLCD);
    const Int u = RCDW51(mplcdSlot::MSFOG, o + 1, MPLCD);
    if (safe.IERR() < 0) return fail(-1);
    if (t >= u) continue;
    if (t < IMSTART[0] || t >= IMSTART[targetParts]) {
      fail(-1);
      writeMessage("     POINTER" + seField(t, 6) + " FROM MSFOG OF GROUP" + seField(o, 6));
      writeMessage("     IS OUTSIDE MDIB");
      return;
    }
    // The groups may lie anywhere in the target, so the search restarts for each of them, while
    // the source row runs on across groups.
    tp = 1;
    while (tp < targetParts && IMSTART[tp] <= t) ++tp;
    if (u - 1 >= IMSTART[targetParts]) return fail(-1);
    while (t < u) {
      if (sp > sourceParts) return fail(-2);
      if (row >= ISTART[sp]) {  // the source reached its next partition
        ++sp;
        if (sp > sourceParts) return fail(-2);
        // An empty source partition passes through here too and gets the same start as the next
        // one.
        IPTR[sp - 1] = NREC + 1;
        continue;
      }
      while (t >= IMSTART[tp]) ++tp;
      // A run ends where the group, the source partition or the target partition ends first. With
      // ISTART 1, 4, 7, IMSTART 1, 6, 11 and one group of freedoms 4 to 8 the records are
      // (1,2,1,4), (3,1,2,1) and (1,2,2,2), and IPTR becomes 1, 3, 4.
      const Int length = std::min({u - t, ISTART[sp] - row, IMSTART[tp] - t});
      const Int record[4] = {row - ISTART[sp - 1] + 1, length, tp, t - IMSTART[tp - 1] + 1};
      Int ip = r0 + 4 * NREC;
      NCDW01(IAREC, ip, 4, record);
      if (safe.IERR() < 0) return fail(-1);
      ++NREC;
      row += length;
      t += length;
    }
  }
  // Every later partition (the one after the last record and any the groups did not reach)
  // starts behind the last record.
  for (Int k = sp + 1; k <= NRPS1; ++k) IPTR[k - 1] = NREC + 1;
  if (safe.IPSW05() >= 3) PCDA50(IAREC, r0, 4 * NREC);
}

void KBSU50(Int NSI, const Int* MSI, Int* OUT, Int& IPSEC, Int& IPCD, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW05() > 3;
  if (trace) {
    writeMessage(" ENTERING KBSU50");
    writeMessage("     WITH INPUT PARAMETERS: ");
    seLine("     NSI   =", NSI);
    PRIM80(MSI, 4, NSI, " MSI", 0);
  }
  std::vector<Int> targets;
  for (Int k = 0; k < NSI; ++k) {
    const Int target = MSI[4 * k + 2];
    if (k > 0 && target == MSI[4 * (k - 1) + 2]) continue;
    const auto at = std::lower_bound(targets.begin(), targets.end(), target);
    if (at == targets.end() || *at != target) targets.insert(at, target);
  }
  const Int np = static_cast<Int>(targets.size());
  std::copy(targets.begin(), targets.end(), OUT);
  Int pos = np;  // 0-based next position
  for (Int target : targets) {
    // The count stands before the record numbers, so its place is kept free until they are
    // counted. Targets 3, 1, 3 give OUT = 1, 3, then 1, 2, then 2, 1, 3, with IPSEC 3 and IPCD 8.
    const Int countAt = pos++;
    Int count = 0;
    for (Int k = 0; k < NSI; ++k)
      if (MSI[4 * k + 2] == target) {
        OUT[pos++] = k + 1;
        ++count;
      }
    OUT[countAt] = count;
  }
  IPSEC = np + 1;
  IPCD = pos + 1;
  if (trace) {
    writeMessage(" LEAVING KBSU50 ");
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeMessage("     IPSEC =" + seField(IPSEC, 8) + " IPCD =" + seField(IPCD, 8) + " IERR =" +
                 seField(IERR, 8));
    PRIM80(OUT, 1, np, "IPKB", 0);
    PRIM80(OUT + np, 1, pos - np, "MSEC", 0);
  }
}

}  // namespace pelmox
