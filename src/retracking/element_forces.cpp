// RRST78: the element force matrix from the L* partition of the element's load cases.
#include "retracking/element_forces.hpp"
#include "retracking/load_combination_blocks.hpp"

#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_products.hpp"
#include "matrix/supermatrix_zeroing.hpp"
#include "superelement/retrack_store.hpp"
#include "superelement/superelement_messages.hpp"

namespace pelmox {

// Forms the force matrix of one element and can keep its block in core, so that a caller need not
// fetch it again. RRST78 reads the element's MACD, finds or creates the result matrix, multiplies,
// subtracts the load term if there is one, and writes MACD last. The kept block is one object per
// thread: the next RRST78 call on that thread replaces it, so a reference to it must be used
// before then, and its contents count only while matrix is not 0.
KeptForceMatrix& rrst78KeptForceMatrix() {
  static thread_local KeptForceMatrix kept;
  return kept;
}

void RRST78(Int ISE, Int IPMACD, Int IPMDIL, Int IPMPLC, Int& IPWCOM, Int& IERR) {
  IERR = 0;
  KeptForceMatrix& kept = rrst78KeptForceMatrix();
  // Cleared before anything can return, so a failed or skipped call cannot leave the previous
  // element's block looking like the present one.
  kept.matrix = 0;
  constexpr Int kMdi = 41, kMa = 42;
  const Int savedSwitch = safe.IPSW07();
  const bool trace = savedSwitch > 3, detail = savedSwitch > 4;
  if (trace) {
    writeMessage("ENTERING RRST78");
    writeMessage("WITH INPUT PARAMETERS:");
    writeMessage("ISE =" + seField(ISE, 8) + " IPMACD=" + seField(IPMACD, 8) + " IPMDIL=" +
                 seField(IPMDIL, 8) + " IPMPLC=" + seField(IPMPLC, 8) + " IPWCOM=" +
                 seField(IPWCOM, 8) + " IERR=" + seField(IERR, 8));
  }
  auto fail = [&] {
    IERR = -1;
    writeMessage("*** ERROR RETURN FROM RRST78 ***");
    writeMessage("ERROR FLAG=" + seField(IERR, 5));
    safe.IPSW07() = savedSwitch;
  };
  const Int nmacd = safe.NMACD();
  // The MACD words, in place for the usual length.
  Int usual[16] = {};
  std::vector<Int> longer;
  if (nmacd > 16) longer.assign(static_cast<std::size_t>(nmacd), 0);
  Int* macd = nmacd > 16 ? longer.data() : usual;
  Int ip = IPMACD;
  NCDR01(retrackArray::MACD, ip, nmacd, macd);
  if (safe.IERR() < 0) return fail();
  if (macd[0] == 0) return;
  const Int k = elementEntryWord(macd[0], 6), p = elementEntryWord(macd[0], 7);
  const Int ipmpar = ICDR00(12, IPMPLC + 12), ipmprp = ICDR00(12, IPMPLC + 28);
  const Int ipmltt = ICDR00(12, IPMPLC + 29), ilt = ICDR00(13, ipmpar + 7);
  if (safe.IERR() < 0) return fail();
  if (safe.IERR() > 0) return;
  if (detail)
    writeMessage("IPMPAR=" + seField(ipmpar, 8) + " IPMPRP=" + seField(ipmprp, 8) + " IPMLTT=" +
                 seField(ipmltt, 8) + " ILT=" + seField(ilt, 8) + " ISE=" + seField(ISE, 8));
  // Stays 0 without a load vector or without a load matrix P, and word 2 of MACD is then written
  // as 0. If the element's rows are the whole of L*, the matrix is used as it is; otherwise PART21
  // cuts out partition ipart.
  Int lp = 0;
  if (IPMDIL >= 1 && p >= 1) {
    Int ipart = 0;
    bool whole = false;
    if (!loadBlockIndex(ilt, ISE, ipmprp, ipmltt, ipart, whole)) return fail();
    if (whole) lp = IPMDIL;
    if (lp == 0) {
      Int f = 0;
      PART21(kMdi, p, kMdi, IPMDIL, kMdi, lp, kMa, ipart, f);
      if (f != 0 || safe.IERR() < 0) return fail();
    }
  }
  macd[1] = lp;
  Int r = IPWCOM;
  // A positive IPWCOM is reused as the target. With 0 the new matrix is noted in MACD word 7, and
  // with -1 it goes back through IPWCOM, leaving word 7 as it was.
  if (IPWCOM < 1) {
    Int f = 0, file = runFileNumber(19, 1);
    r = 0;
    MALL03(kMdi, k, kMdi, macd[4], kMdi, r, kMa, file, 1, safe.NIWORK(), savedSwitch - 1, f);
    if (f != 0 || safe.IERR() < 0 || r < 1) return fail();
    if (IPWCOM == 0)
      macd[6] = r;
    else
      IPWCOM = r;
  }
  if (detail) {
    DMCD03(kMdi, macd[4], 0);
    DMCD03(kMdi, k, 0);
  }
  Int f = 0;
  const bool loadTerm = p > 0 && lp > 0;
  // The result is 1 when the product was formed directly, 0 when MULT21 must do it, and negative
  // on failure. A load term rules the direct way out, because the later subtraction changes R and
  // the kept values would then be out of date.
  const Int direct = rrst78DirectProduct && !loadTerm
                         ? multiplySingleBlocks(kMdi, k, kMdi, macd[4], kMdi, r, kept.values, kept.mdi)
                         : 0;
  if (direct < 0) return fail();
  if (direct == 0) MULT21(kMdi, k, kMdi, macd[4], kMdi, r, 1, f);
  if (f != 0 || safe.IERR() < 0) return fail();
  if (loadTerm) {
    MULT21(kMdi, p, kMdi, lp, kMdi, r, -11, f);
    if (f != 0 || safe.IERR() < 0) return fail();
  }
  ip = IPMACD;
  NCDW01(retrackArray::MACD, ip, nmacd, macd);
  if (safe.IERR() < 0) return fail();
  if (direct == 1) {
    const MdiCopy m{kept.mdi.data()};
    // The block is marked valid only after MACD has been written, so kept.matrix is never set by a
    // call that returns -1.
    kept.matrix = r;
    kept.rows = m.rows(1);
    kept.cols = m.cols(1);
  }
  if (detail) DMCD03(kMdi, r, 0);
  if (trace) {
    writeMessage("LEAVING RRST78");
    writeMessage("WITH OUTPUT PARAMETERS:");
    writeMessage("ISE =" + seField(ISE, 8) + " IERR=" + seField(IERR, 8));
  }
  safe.IPSW07() = savedSwitch;
}

}  // namespace pelmox
