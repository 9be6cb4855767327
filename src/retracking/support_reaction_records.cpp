// Reaction records of the supports. AXRE78 keeps one block of NDOF values per point and result
// case on the reaction file; each harmonic pass adds its weighted reactions to the blocks the
// first pass wrote.
#include "retracking/support_reaction_records.hpp"

#include <cmath>
#include <numbers>
#include <span>
#include <string>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "datahandling/work_arrays.hpp"
#include "elements/axisymmetric_control.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "retracking/reaction_records.hpp"
#include "retracking/reaction_records.hpp"

namespace pelmox {
namespace {

// Builds the /AXMA/ line for both the entry trace and the error print of AXRE78. After the first
// pass has reserved its area, IPN in the second print differs from the first.
std::string axmaLine() {
  const AXMA& a = axma;
  return "     /AXMA/ =" + intField(a.NFH, 6) + intField(a.LD, 6) + intField(a.IHARM, 6) +
         intField(a.NWAXSY, 6) + intField(a.IPRT, 6) + intField(a.NSTPC, 6) + intField(a.IZERO, 6) +
         intField(a.NFF, 6) + intField(a.NFL, 6) + intField(a.NFS, 6) + intField(a.IPN, 10);
}

}  // namespace

// Runs its steps in a lambda called on the spot, so that a return at any step still reaches the
// second TIMR00 call, the error print and the time line below.
void SREA74(Int IELT, Int IPREAC, Int IANBOC, Int IPMRES, Int& IERR) {
  IERR = 0;
  if (safe.IPSW07() > 3) writeMessage(" ENTERING SREA74");
  Real clock = 0.0, cpu = 0.0, channel = 0.0;
  TIMR00(clock, cpu, channel, 0);
  [&] {
    const Int level = elementEntryWord(IELT, 2);
    if (safe.IERR() < 0) return void(IERR = -1);
    // A higher level is no error: IERR stays 0 and no record is written.
    if (level != 1) return;
    const Int e = mplcdStart(IELT);
    const Int p15 = readMplcdSlot(e, 15), p20 = readMplcdSlot(e, 20);
    const Int nigt = readMpcdWord(e, 4);
    if (safe.IERR() < 0) return void(IERR = -1);
    Int ipnboc = 0, flag = 0;
    // CBOC74 must come first, because MREA74 takes the list address ipnboc that it sets. Both
    // report through flag, so the one test after them covers either writer.
    CBOC74(IELT, IANBOC, ipnboc, flag);
    // Without nodes of specified freedoms there is no list and nothing to write.
    if (flag >= 0 && ipnboc > 0) MREA74(IPREAC, IANBOC, ipnboc, IPMRES, p15, p20, nigt, flag);
    if (flag < 0) IERR = -2;
  }();
  TIMR00(clock, cpu, channel, 1);
  if (IERR < 0) {
    writeMessage("");
    writeMessage(" *** ERROR RETURN FROM SREA74");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage("     IELT =" + intField(IELT, 8) + " IPREAC =" + intField(IPREAC, 8) + " IANBOC =" +
                 intField(IANBOC, 4) + " IPMRES =" + intField(IPMRES, 8));
  }
  writeMessage("");
  writeMessage(" TIME CONSUMED IN SREA74 FOR IELT=" + intField(IELT, 9) + " CPU TIME:" +
               realField("(F10.2)", cpu) + "   CLOCK TIME:" + realField("(F10.2)", clock) +
               "   CHANNEL TIME:" + realField("(F10.2)", channel));
  if (safe.IPSW07() > 3) writeMessage(" LEAVING  SREA74");
}

// For each result case, reads the harmonic's reactions once, then weights them for every
// circumferential point and stores one block per point. IPN in /AXMA/ carries the area's address
// from pass to pass, so the pass with IHARM 1 has to come first and IPN must stay untouched until
// the last.
void AXRE78(Int NRH, Int NDOF, Int IPREAC, Int IFW, Int& IERX) {
  IERX = 0;
  if (safe.IPSW07() > 4) {
    writeMessage(" ENTERING AXRE78");
    writeMessage(axmaLine());
  }
  [&] {
    const Int nstpc = axma.NSTPC, mm = safe.MAXSUB() * safe.MAXSUB();
    // The work area holds three vectors of NDOF words (a, b, old) and the MAXSUB by MAXSUB buffer
    // wsub. With NDOF 300 and MAXSUB 50 that is 900 + 2500 = 3400 words.
    if (NDOF < 0 || NRH < 0 || nstpc < 1 || 3 * NDOF + mm > safe.NWORK()) return void(IERX = -2);
    if (axma.IHARM == 1) {
      Int file = IFW;
      // The lower bound of 1 keeps the request positive when there are no cases or no freedoms.
      axma.IPN = IAMD03(file, std::max<Int>(nstpc * NRH * NDOF, 1));
      if (safe.IERR() < 0) return void(IERX = -1);
    } else if (axma.IPN <= 0) {  // no area reserved by a first pass
      return void(IERX = -2);
    }
    Real* a = WORK();
    Real* b = a + NDOF;
    Real* old = b + NDOF;
    std::span<Real> wsub(old + NDOF, static_cast<std::size_t>(mm));
    const Int nodes = NDOF / 3;
    for (Int c = 1; c <= NRH; ++c) {
      Int flag = 0;
      if (NDOF > 0) TRAM82(a, 41, IPREAC, 1, c, NDOF, 1, wsub, -1, flag);
      if (flag < 0) return void(IERX = -2);
      for (Int j = 1; j <= nstpc; ++j) {
        // theta is the harmonic times the point's angle. With NFH 2, nstpc 8 and j 2 it is 2 * 2
        // pi / 8 = pi / 2, so the first two freedoms drop out and the third counts in full.
        const Real theta = static_cast<Real>((j - 1) * axma.NFH) * 2.0 * std::numbers::pi / static_cast<Real>(nstpc);
        const Real C = std::cos(theta), S = std::sin(theta);
        for (Int n = 0; n < nodes; ++n) {
          b[3 * n] = a[3 * n] * C;
          b[3 * n + 1] = a[3 * n + 1] * C;
          b[3 * n + 2] = a[3 * n + 2] * S;
        }
        // Points run fastest within a case. With NDOF 6, nstpc 4, c 2 and j 3 the block starts at
        // IPN + 6 * (4 + 2) = IPN + 36.
        const Int address = axma.IPN + NDOF * (nstpc * (c - 1) + j - 1);
        // The first pass skips the read because its blocks hold no sums yet. Running a later pass
        // twice would add its harmonic twice.
        if (axma.IHARM > 1) {
          Int ipt = address;
          MARD02(IFW, ipt, NDOF, old);
          if (safe.IERR() < 0) return void(IERX = -1);
          for (Int k = 0; k < NDOF; ++k) b[k] += old[k];
        }
        // A fresh copy of the address makes the write hit the block just read, whatever MARD02 did
        // to its own argument.
        Int ipt = address;
        MAWT02(IFW, ipt, NDOF, b);
        if (safe.IERR() < 0) return void(IERX = -1);
      }
    }
  }();
  if (IERX < 0) {
    writeMessage("");
    writeMessage(" *** ERROR RETURN FROM AXRE78");
    writeMessage("     ERROR FLAG =" + intField(IERX, 5));
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage("     NRH =" + intField(NRH, 6) + " NDOF =" + intField(NDOF, 8) + " IPREAC =" +
                 intField(IPREAC, 8) + " IFW =" + intField(IFW, 4));
    writeMessage(axmaLine());
  }
  if (safe.IPSW07() > 4) writeMessage(" LEAVING  AXRE78");
}

}  // namespace pelmox
