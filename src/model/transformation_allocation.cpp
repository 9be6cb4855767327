// TALL44: the partitions come from the superelement's status table copy of the partition starts
// when one is stored, else from MAXSUB-sized blocks of the order.
#include "model/transformation_allocation.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_prints.hpp"

namespace pelmox {

// Sets up two linked records for a transformation matrix: its description (MDI), which holds the
// block starts, and the address record it refers to, with one entry per stored submatrix. The
// control data of IELT is brought into IWORK first, because the partition counts are read there.
// The block starts are settled next, the record lengths follow from them, and then both records
// are allocated and written. ITYP can change for the caller, and IPMDI stays 0 until the
// allocation.
void TALL44(Int IELT, Int ORDER, Int IAMDI, Int& IPMDI, Int IAMA, Int& ITYP, Int& IERR) {
  IERR = 0;
  IPMDI = 0;
  const bool trace = safe.IPSW04() > 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(3);
    writeMessage(" *** ERROR RETURN FROM TALL44 ***");
    writeMessage("     ERROR FLAG =" + intField(IERR, 3));
  };
  Int ip = 1, ip2 = 0, ip3 = 0;
  CDIN50(IELT, ip, ip2, ip3);
  if (safe.IERR() < 0) return fail(-4);
  // At least 1, because this value divides ORDER and steps the block loops, which would not end
  // with 0.
  const Int maxsub = std::max<Int>(safe.MAXSUB(), 1);
  const Int npks = iworkWord(ip3 + mparWord::NPKS - 1), npki = iworkWord(ip3 + mparWord::NPKI - 1);
  const Int npkr = iworkWord(ip3 + mparWord::NPKR - 1);
  Int npk = npks + npki + npkr;
  bool structure = iworkWord(ip2 + mplcdSlot::STATUS - 1) >= 1 && npk >= 1;
  std::vector<Int> starts;
  if (structure) {
    const Int saved = safe.IERR();
    starts.resize(static_cast<std::size_t>(npk + 1));
    // The starts lie behind npk * (npk + 1) / 2 status words: npk = 3 asks for 4 words from
    // position 7.
    RCDB51(mplcdSlot::STATUS, npk * (npk + 1) / 2 + 1, npk + 1, starts.data(), ip2);
    if (safe.IERR() < 0 || starts[1] < 2) {
      structure = false;
      safe.IERR() = saved < 0 ? 0 : saved;  // an unreadable structure counts as none
    }
  }
  if (!structure) {
    npk = ORDER / maxsub + 1;
    if (ITYP == kBlockDiagonal) ITYP = kRectangular;
  }
  writeMessage(" NPK" + intField(npk, 12));
  if (ITYP < kDiagonalVector || ITYP > kRectangular) return fail(-6);
  std::vector<Int> cols;
  if (ITYP == kRectangular) {
    // ORDER 130 with blocks of 50 gives 1, 51, 101 and the end mark 131, so the last block is 30
    // wide.
    for (Int c = 1; c <= ORDER; c += maxsub) cols.push_back(c);
    cols.push_back(ORDER + 1);
    if (trace)
      for (std::size_t k = 0; k + 1 < cols.size(); ++k)
        writeMessage(" NCP" + intField(Int(k) + 1, 12) + " IP" + intField(cols[k], 12) + " IWD" +
                     intField(cols[k + 1] - cols[k], 12));
  }
  if (iworkWord(ip3 + mparWord::NRF - 1) == 0) return;
  std::vector<Int> rows;
  if (structure) {
    // Rebased so that the retained part begins at 1: starts 61, 81, 95 become 1, 21, 35, which is
    // two blocks.
    const Int first = starts[npks + npki];
    for (Int k = npks + npki; k <= npk; ++k) rows.push_back(starts[k] - first + 1);
  } else {
    for (Int r = 1; r <= ORDER; r += maxsub) rows.push_back(r);
    rows.push_back(ORDER + 1);
  }
  const Int nrp = Int(rows.size()) - 1;
  const Int ncp = ITYP == kRectangular ? Int(cols.size()) - 1 : -1;
  // Seven head words, nrp + 1 row starts and, for type 5, ncp + 1 column starts: 2 by 3 blocks
  // take 14 words.
  const Int mdiWords = nrp + 8 + (ITYP == kRectangular ? ncp + 1 : 0);
  const Int entries = ITYP == kRectangular ? nrp * ncp
                      : ITYP == kSymmetric ? nrp * (nrp + 1) / 2 : nrp;
  // The records are built behind the work copy: all of them must fit into IWORK.
  const Int over = ip3 + safe.NMPAR() + mdiWords + entries + 2 - 1 - safe.NIWORK();
  // Tested before IACD03 is called, so this return leaves nothing allocated and IPMDI at 0.
  if (over > 0) {
    writeMessage("     COMMON IWORK OVERFLOWED BY" + intField(over, 8));
    return fail(-1);
  }
  const Int ipma = IACD03(IAMA, entries + 2);
  IPMDI = IACD03(IAMDI, mdiWords);
  std::vector<Int> mdi(static_cast<std::size_t>(mdiWords), 0);
  fillMdiHead(mdi.data(), ITYP, IAMA, ipma, nrp, ncp);
  for (Int k = 0; k <= nrp; ++k) mdi[7 + k] = rows[k];
  for (Int k = 0; ITYP == kRectangular && k <= ncp; ++k) mdi[7 + nrp + 1 + k] = cols[k];
  std::vector<Int> ma(static_cast<std::size_t>(entries + 2), -1);
  ma[0] = ma[1] = 0;
  Int w = IPMDI;
  NCDW01(IAMDI, w, mdiWords, mdi.data());
  w = ipma;
  NCDW01(IAMA, w, entries + 2, ma.data());
  if (safe.IPSW04() > 1) {
    writeMessage("     T   ADDRESS IN MPLCD" + intField(IPMDI, 8));
    DMCD03(IAMDI, IPMDI, 2);
  }
  // One test covers both allocations and both writes. IPMDI is already set here, so the caller
  // must look at IERR before using it.
  if (safe.IERR() < 0) return fail(-4);
}

}  // namespace pelmox
