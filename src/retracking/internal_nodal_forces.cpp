// Internal nodal forces (MERR78). The three target matrices are addressed as one row-stacked
// combined description (GDAR50) in IWORK behind the superelement's control-data copy; BAIF78
// leaves each subelement's W* description right behind it, and the rows of W* reach the targets
// through the transfer records of the subelement's output groups, one held source and one held
// target submatrix at a time. The two submatrix buffers lie at the top of WORK, above NWORK,
// which is lowered while the subelements are summed and set back on every exit.
#include "retracking/internal_nodal_forces.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_zeroing.hpp"
#include "retracking/residual_forces.hpp"
#include "superelement/combined_description.hpp"
#include "superelement/retrack_store.hpp"
#include "superelement/subelement_merge.hpp"
#include "superelement/supermatrix_allocation.hpp"

namespace pelmox {
namespace {

constexpr Int kMdi = 41, kMa = 42, kScratchMa = 1;

// NWORK lowered below two submatrix buffers at the top of WORK while the object lives.
class SummationBuffers {
 public:
  // WORK is obtained at its full size before NWORK is lowered: the buffers lie above the
  // lowered size, which a later first use of WORK would not provide.
  SummationBuffers() : saved_(safe.NWORK()), area_(safe.MAXSUB() * safe.MAXSUB()) {
    ok_ = area_ > 0 && saved_ > 2 * area_;
    if (!ok_) return;
    source_ = WORK() + (saved_ - 2 * area_);
    target_ = source_ + area_;
    safe.NWORK() = saved_ - 2 * area_;
  }
  ~SummationBuffers() { safe.NWORK() = saved_; }
  SummationBuffers(const SummationBuffers&) = delete;
  SummationBuffers& operator=(const SummationBuffers&) = delete;
  bool ok() const { return ok_; }
  Real* source() const { return source_; }
  Real* target() const { return target_; }

 private:
  Int saved_, area_;
  bool ok_ = false;
  Real* source_ = nullptr;
  Real* target_ = nullptr;
};

// True when the rectangular description at IWORK position W has the column partitions of the
// combined description at IWORK position B.
bool sameColumns(Int W, Int B) {
  if (iworkWord(W + 2) != kRectangular) return false;
  const Int ncp = iworkWord(W + 6);
  if (ncp != iworkWord(B + 6)) return false;
  const Int wc = W + 7 + iworkWord(W + 5) + 1, bc = B + 7 + iworkWord(B + 5) + 1;
  for (Int k = 0; k <= ncp; ++k)
    if (iworkWord(wc + k) != iworkWord(bc + k)) return false;
  return true;
}

// Prints W* (IPSW07 9 and above); the print uses IWORK from its first word, so the words
// 1..KEEP are put back after it.
void printWstar(Int ISE, Int IPMDIW, Int KEEP) {
  const std::vector<Int> kept(IWORK(), IWORK() + KEEP);
  writeMessage(" THE W*-MATRIX FOR SUBELEMENT NO." + intField(ISE, 5));
  PRSM05(kMdi, IPMDIW, 5);
  std::copy(kept.begin(), kept.end(), IWORK());
}

// Makes every block address of the supermatrix at IPMDI non-negative; a block that was only
// reserved (negative address, never written) gets its zeros written first, so that its space
// reads as the zero block it stands for. False on a data-handling failure.
bool storeReservedBlocks(Int IPMDI) {
  std::vector<Int> words;
  if (!readMdi(kMdi, IPMDI, words)) return false;
  const MdiCopy m{words.data()};
  const Int file = ICDR00(m.IAMA(), m.IPMA());
  std::vector<Real> zeros;
  Int k = 0;
  bool ok = safe.IERR() >= 0;
  forEachStoredBlock(m.type(), m.NRP(), m.NCP(), [&](Int r, Int c) {
    ++k;
    Int ip = m.IPMA() + 1 + k;
    const Int entry = ICDR00(m.IAMA(), ip);
    if (entry < 0) {
      zeros.assign(static_cast<std::size_t>(m.rows(r) * m.cols(c)), 0.0);
      Int ipt = -entry;
      MAWT02(file, ipt, static_cast<Int>(zeros.size()), zeros.data());
      SCDW00(m.IAMA(), ip, -entry);
    }
    ok = safe.IERR() >= 0;
    return ok;
  });
  return ok;
}

}  // namespace

void MERR78(Int ILASTR, Int* MACD, Int IAMPAC, Int IPMPAC, Int IPMPA, Int IOPEQU, Int& IPRIS,
            Int& IPRII, Int& IPRIR, Int& IERR) {
  IERR = 0;
  IPRIS = IPRII = IPRIR = 0;
  const Int level = safe.IPSW07();
  const Int nmacd = safe.NMACD();
  auto inputLines = [&] {
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     ILASTR = " + intField(ILASTR, 10));
    for (Int k = 0; k < nmacd; k += 10) {
      std::string line = k == 0 ? "     MACD   = " : std::string(14, ' ');
      for (Int j = k; j < nmacd && j < k + 10; ++j) line += intField(MACD[j], 8);
      writeMessage(line);
    }
    writeMessage("     IAMPAC = " + intField(IAMPAC, 10));
    writeMessage("     IPMPAC = " + intField(IPMPAC, 10));
    writeMessage("     IPMPA  = " + intField(IPMPA, 10));
    writeMessage("     IOPEQU = " + intField(IOPEQU, 10));
  };
  if (level > 2) writeMessage(" ENTERING SUBROUTINE MERR78");
  if (level > 3) inputLines();
  Int* parts[3] = {&IPRIS, &IPRII, &IPRIR};
  Int wstar = 0;
  const bool releaseWstar = IOPEQU == 2 || IOPEQU == 3;
  auto fail = [&](Int flag) {
    IERR = flag;
    // The matrices made here are the caller's only on success.
    for (Int* p : parts) {
      if (*p <= 0 || safe.IERR() < 0) continue;
      RESM03(kMdi, *p);
      *p = 0;
    }
    if (releaseWstar && wstar > 0 && safe.IERR() >= 0) RESM03(kMdi, wstar);
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM MERR78");
    writeMessage("     ERROR FLAG = " + intField(IERR, 3));
    inputLines();
  };

  // Step 1: the three targets, shaped as the displacement parts and zero.
  const Int resultFile = ICDR00(58, 19);
  if (safe.IERR() < 0) return fail(-1);
  for (Int k = 0; k < 3; ++k) {
    const Int part = MACD[2 + k];
    if (part <= 0) continue;
    const Int ip = MPAR03(kMdi, part, kMdi, part, kMdi, kMa, 5, 1);
    if (safe.IERR() < 0 || ip <= 0) return fail(-1);
    *parts[k] = ip;
    Int file = resultFile;
    ALSM03(kMdi, ip, file);
    if (safe.IERR() < 0) return fail(-1);
    Int f = 0;
    ZERO21(kMdi, ip, f);
    if (f != 0) return fail(safe.IERR() < 0 ? -1 : -11);
  }

  // Step 2: the superelement's control data and the combined description of the targets.
  Int ip = 1, ip2 = 0, ip3 = 0;
  CDIN50(MACD[0], ip, ip2, ip3);
  if (safe.IERR() < 0) return fail(-11);
  const Int nse = iworkWord(ip + mpcdWord::NSE - 1);
  const Int nset = iworkWord(ip3 + mparWord::NSET - 1);
  const Int mdib = ip3 + safe.NMPAR();
  const Int targets[3] = {IPRIS, IPRII, IPRIR};
  Int imdiw = mdib, file = 0, e = 0;
  GDAR50(&iworkWord(ip3 + mparWord::NPKS - 1), targets, imdiw, kScratchMa, file, e);
  if (e != 0) return fail(-11);
  const Int npk = iworkWord(mdib + 5);
  // The partition counts stay in a copy of their own: IWORK is lent to the steps below.
  const Int npkWords[3] = {iworkWord(ip3 + mparWord::NPKS - 1),
                           iworkWord(ip3 + mparWord::NPKI - 1),
                           iworkWord(ip3 + mparWord::NPKR - 1)};

  // Steps 3 and 4: every subelement's W* added into the targets.
  bool gave = false, held = false;
  Int iaoldT = 0, nrT = 0, ncT = 0;
  if (nse > 0) {
    SummationBuffers buffers;
    if (!buffers.ok()) return fail(-11);
    Int msetPos = 1;
    for (Int ise = 1; ise <= nse; ++ise) {
      const Int ipmacd = ICDR00(IAMPAC, IPMPAC + ise - 1);
      if (safe.IERR() < 0) return fail(-2);
      Int igtr = 0;
      if (msetPos <= nset) {
        const Int next = RCDW51(mplcdSlot::MSET, msetPos, ip2);
        if (safe.IERR() < 0) return fail(-3);
        if (next == ise) {
          igtr = 1;
          ++msetPos;
        }
      }
      Int f = 0;
      BAIF78(igtr, ise, ip2, ip3, imdiw, MACD[1], ipmacd, IOPEQU, wstar, f);
      if (f < 0) return fail(-11);
      if (wstar <= 0) continue;
      gave = true;
      const Int described = imdiw + iworkWord(imdiw + 5) + iworkWord(imdiw + 6) + 9;
      if (level >= 9) printWstar(ise, wstar, described - 1);
      if (!sameColumns(imdiw, mdib)) {
        fail(-11);
        writeMessage("     THE COLUMNS OF W* OF SUBELEMENT" + intField(ise, 6) +
                     " ARE NOT PARTITIONED AS THE DISPLACEMENTS");
        return;
      }
      e = mergeSubelementRows(ise, imdiw, mdib, npk, ip2, buffers.source(), buffers.target(),
                              iaoldT, nrT, ncT, held);
      if (e == -3) return fail(-4);
      if (e == -4) return fail(safe.IERR() < 0 ? -6 : -12);
      if (e != 0) return fail(-11);
      if (safe.IERR() < 0) return fail(-1);
    }
    // Step 6, first part: the target held last goes back to its file while the buffer is ours.
    if (held) {
      Int ipt = iaoldT;
      MAWT02(file, ipt, nrT * ncT, buffers.target());
      if (safe.IERR() < 0) return fail(-8);
    }
  }

  // Step 5: NWORK is back (the buffers are gone); the W* still held is released.
  if (releaseWstar && wstar > 0) {
    RESM03(kMdi, wstar);
    if (safe.IERR() < 0) {
      wstar = 0;
      return fail(-7);
    }
    wstar = 0;
  }

  // Step 6: addresses back into the three matrices, the retrack-matrix entry and MACD(7).
  if (gave) {
    PDAR50(npkWords, targets, mdib, kScratchMa, file, e);
    if (e != 0) return fail(-9);
    for (Int* p : parts)
      if (*p > 0 && !storeReservedBlocks(*p)) return fail(-9);
    if (ILASTR < 1 || ILASTR > safe.NMARS()) return fail(-10);
    const Int entry = safe.NMPMAR() * (ILASTR - 1);
    const Int itns = ICDR00(retrackArray::MPMARS, entry + 1);
    const Int ipl = ICDR00(retrackArray::MPMARS, entry + 2);
    if (safe.IERR() < 0) return fail(-10);
    Int ipmar = 0, r1 = 0, flag = 0, own = 0;
    MARP70(itns, ipl, ipmar, r1, flag);
    if (flag == 0) MARV70(IPMPA, ipmar, r1, own, flag);
    if (flag != 0 || own < 1) return fail(-11);
    Int at = own + 6;
    SCDW00(retrackArray::MACD, at, IPRIR);
    if (safe.IERR() < 0) return fail(-10);
    MACD[6] = IPRIR;
  }
  if (level >= 5) {
    writeMessage("     IPRIS  = " + intField(IPRIS, 10));
    writeMessage("     IPRII  = " + intField(IPRII, 10));
    writeMessage("     IPRIR  = " + intField(IPRIR, 10));
  }
  if (level > 2) writeMessage(" LEAVING SUBROUTINE MERR78");
}

}  // namespace pelmox
