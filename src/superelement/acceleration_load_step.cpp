// ACLO80. The product M·R is made with the supermatrix product into a matrix shaped like R on
// the load file (MDFI word 10); once it is in Q (added, or Q itself when Q was absent or not
// rectangular) the temporaries are released: the assembled mass, the rigid-body matrix, R,
// and the product when it was added to an existing Q.
#include "superelement/acceleration_load_step.hpp"

#include <string>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "loads/reduction_acceleration_loads.hpp"
#include "matrix/supermatrix_additions.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_products.hpp"

namespace pelmox {

namespace {
// Turns a superelement's accelerations into load columns held through matrix slot 103. CACC80 and
// GRIG80 run first and report whether there is any acceleration; then the mass is chosen, one
// acceleration matrix R is formed, and MULT21 makes the product that ASUM80 and Q take. Slots are
// 1-based words from p12, so slot 103 is word p12 + 102. Matrices are released at the end, once
// nothing reads them.
constexpr Int kQ = 103, kMp = 127, kNodalAcc = 222;

// Times of one step on IW whatever the print switches.
struct StepTimer {
  Real clock = 0, cpu = 0, channel = 0;
  StepTimer() { TIMR00(clock, cpu, channel, 0); }
  void report(std::string_view step, Int IELT) {
    TIMR00(clock, cpu, channel, 1);
    writeMessage("");
    writeMessage(" TIME CONSUMED IN " + std::string(step) + " FOR IELT=" + intField(IELT, 8) +
                 " CPU TIME:" + realField("(F10.2)", cpu) + "   CLOCK TIME:" +
                 realField("(F10.2)", clock) + "   CHANNEL TIME:" + realField("(F10.2)", channel));
  }
};
}  // namespace

void ACLO80(Int IELT, Int LEVEL, Int& IERR) {
  IERR = 0;
  if (safe.IPSW08() > 1) {
    writeMessage("");
    writeMessage("");
    writeMessage(" ENTERING SUBROUTINE ACLO80");
  }
  if (safe.IPSW08() > 2) {
    writeMessage(" WITH INPUT PARAMETERS");
    writeMessage(" IELT =" + intField(IELT, 3) + " LEVEL =" + intField(LEVEL, 4));
  }
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage("");
    writeMessage("");
    writeMessage(" *** ERROR RETURN FROM ACLO80");
    writeMessage("     ERROR FLAG= " + intField(IERR, 5));
    writeMessage(" IELT =" + intField(IELT, 3) + " LEVEL =" + intField(LEVEL, 4));
  };
  const Int p12 = mplcdStart(IELT);
  Int Q = ICDR00(12, p12 + kQ - 1);
  const Int Mp = ICDR00(12, p12 + kMp - 1);
  if (safe.IERR() < 0) return fail(-1);
  Int working = LEVEL;
  // At level 1, words 41 to 44 of the array 53 block tell whether there is mass to assemble. If
  // they are zero, or there is no block, point masses alone serve: working = 2 then bypasses
  // PMEM80. With no point masses either, the return leaves Q unchanged and IERR 0.
  if (LEVEL == 1) {
    const Int p53 = ICDR00(12, p12 + 52);
    Int any = 0;
    for (Int k = 41; k <= 44 && p53 > 0; ++k) any |= ICDR00(53, p53 + k - 1);
    if (safe.IERR() < 0) return fail(-1);
    if (any == 0) {
      if (Mp < 1) return;
      working = 2;
    }
  }
  Int IAMIAQ = 0, IPMIAQ = 0, NWNACC = 0, f = 0;
  {
    StepTimer t;
    CACC80(IELT, IAMIAQ, IPMIAQ, NWNACC, f);
    t.report("CACC80", IELT);
    if (f < 0) return fail(-2);
  }
  Int IPACC = 0, IALACC = 0, IPLACC = 0;
  {
    StepTimer t;
    GRIG80(IELT, IPACC, IALACC, IPLACC, f);
    t.report("GRIG80", IELT);
    if (f < 0) return fail(-2);
  }
  const Int nodal = ICDR00(12, p12 + kNodalAcc - 1);
  if (safe.IERR() < 0) return fail(-1);
  if (NWNACC < 1 && IPLACC < 1) return;
  if (Q > 0 && ICDR00(41, Q + 2) != kRectangular) Q = 0;
  Int mass = 0;
  if (working == 1) {
    PMEM80(IELT, mass, f);
    if (f < 0) return fail(-2);
    if (Mp > 0) {
      // The sum goes into the matrix from PMEM80, so the point masses in Mp keep their own values.
      ADDM21(41, mass, 41, Mp, 41, mass, 1, f);
      if (f < 0) return fail(-2);
    }
  } else {
    if (Mp < 1) return fail(-5);
    mass = Mp;
  }
  // Given nodal accelerations are R and take in the rigid-body part below; otherwise R is the
  // rigid-body matrix itself.
  Int R = nodal > 0 ? nodal : IPACC;
  if (nodal > 0 && IPACC > 0) {
    ADDM21(41, nodal, 41, IPACC, 41, nodal, 1, f);
    if (f < 0) return fail(-3);
  }
  if (R < 1) return fail(-2);
  Int IPQA = 0;
  {
    StepTimer t;
    IPQA = MPAR03(41, mass, 41, R, 41, 42, kRectangular, 1);
    Int file = ICDR00(58, 10);
    if (IPQA > 0) ALSM03(41, IPQA, file);
    if (safe.IERR() < 0 || IPQA < 1) return fail(-1);
    MULT21(41, mass, 41, R, 41, IPQA, 1, f);
    t.report("MULT21", IELT);
    if (f < 0) return fail(-2);
  }
  {
    StepTimer t;
    ASUM80(IELT, IPQA, IAMIAQ, IPMIAQ, IALACC, IPLACC, f);
    t.report("ASUM80", IELT);
    if (f < 0) return fail(-2);
  }
  Int ip = p12 + kQ - 1;
  if (Q < 1) {
    SCDW00(12, ip, IPQA);
  } else {
    ADDM21(41, IPQA, 41, Q, 41, Q, 1, f);
    if (f < 0) return fail(-4);
    RESM03(41, IPQA);
  }
  // In the point-mass case mass is Mp itself, and releasing it would destroy the superelement's
  // own matrix in slot 127.
  if (mass != Mp) RESM03(41, mass);
  // IPACC may be R, which the next line releases; the test prevents a second release.
  if (IPACC > 0 && IPACC != R) RESM03(41, IPACC);
  RESM03(41, R);
  ip = p12 + kNodalAcc - 1;
  // If slot 222 held a matrix, it was R and is now gone, so the slot must not keep pointing to it.
  SCDW00(12, ip, 0);
  if (safe.IERR() < 0) return fail(-1);
  if (safe.IPSW08() > 1) writeMessage(" LEAVING  SUBROUTINE ACLO80");
  if (safe.IPSW08() > 2) {
    writeMessage(" WITH OUTPUT PARAMETERS");
    writeMessage(" IERR =" + intField(IERR, 5));
  }
}

}  // namespace pelmox
