// Direct frequency-response driver: per frequency the harmonic loads (HLOA66), H(ω) (PFRE26),
// its complex block factors (CDEC26), the solutions (CSUB26) and their hand-over (XRET66),
// each temporary released as soon as the next step no longer needs it. A failure releases
// what this frequency made and the damping FDAM80 made, so that nothing dangles.
#include "solution/frequency_response_drivers.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "shell/print_module.hpp"
#include "solution/dynamic/complex_block_solve.hpp"
#include "solution/dynamic/direct_frequency_response.hpp"
#include "solution/dynamic/dynamic_results.hpp"
#include "solution/dynamic/frequency_case_data.hpp"

namespace pelmox {

namespace {

constexpr Int kMdi = 41, kMplcd = 12;
constexpr Int kViscousWord = 148, kStructuralWord = 149;
constexpr Real kTwoPi = 6.28318531;

// Releases the supermatrices of LIST that are positive and sets them 0.
void releaseAll(std::initializer_list<Int*> list) {
  for (Int* ip : list) {
    if (*ip > 0) RESM03(kMdi, *ip);
    *ip = 0;
  }
}

// The lines of a singular H-matrix at frequency IFR (circular OMEGA).
void singularMessage(Int IFR, Real OMEGA) {
  const std::string first = " *** ERROR from triangularisation";
  WRLINE(first);
  writeMessage(first);
  for (const char* line : {"     The error is due to a singular H-matrix,",
                           "     see Pelmox User Manual, appendix B, section about ",
                           "     the Direct Frequency Respons Method.", "     Possible errors:",
                           "     - The model is ill-conditioned (e.g. distorted elements,",
                           "       very small stiffness or large difference in stiffness).",
                           "     - Damping is not given and the load frequency is",
                           "       close to a free vibration frequency."})
    WRLINE(std::string_view(line));
  std::string last = "     The error occurred for frequency no.       =              Hertz";
  last.replace(41, 6, intField(IFR, 6));
  last.replace(49, 13, realField("(1PE13.5)", OMEGA / kTwoPi));
  WRLINE(std::string_view(last));
}

}  // namespace

void FRSP91(Int IELT, Int& IERR) {
  const bool trace = safe.IPSW09() > 1;
  if (trace) {
    writeMessage(" ENTERING SUBROUTINE FRSP91");
    if (safe.IPSW09() > 2) writeMessage(" IELT =" + intField(IELT, 10));
  }
  IERR = 0;
  const Real EPSLOC = std::sqrt(DMCH00(4)), EPSGLO = 0.0;
  const Int p = mplcdStart(IELT);
  const Int foundC = p > 0 ? readMplcdSlot(p, kViscousWord) : 0;
  const Int foundG = p > 0 ? readMplcdSlot(p, kStructuralWord) : 0;
  bool damping = false;
  // The damping FDAM80 made goes, the words found come back.
  auto restoreDamping = [&] {
    if (!damping) return;
    Int C = readMplcdSlot(p, kViscousWord), G = readMplcdSlot(p, kStructuralWord);
    if (C > 0 && C != foundC) RESM03(kMdi, C);
    if (G > 0 && G != foundG) RESM03(kMdi, G);
    Int at = p + kViscousWord - 1;
    SCDW00(kMplcd, at, foundC);
    at = p + kStructuralWord - 1;
    SCDW00(kMplcd, at, foundG);
    damping = false;
  };
  Int PRE = 0, PIM = 0, RRE = 0, RIM = 0, AR = 0, AI = 0, UR = 0, UI = 0, DR = 0, DI = 0,
      PIV = 0, XR = 0, XI = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    releaseAll({&PRE, &PIM, &RRE, &RIM, &AR, &AI, &UR, &UI, &DR, &DI, &XR, &XI});
    restoreDamping();
    writeMessage(" *** ERROR RETURN FROM FRSP91");
    writeMessage("     ERROR FLAG= " + intField(flag, 5));
    writeMessage("     IELT =" + intField(IELT, 10));
  };
  if (p < 1 || dhsFailed()) return fail(-1);
  Int KEY = 0, NLRES = 0, NFR = 0, IPXTOT = 0, IPLSTA = 0, f = 0;
  GKEY66(IELT, KEY, f);
  if (f >= 0) GNOR66(KEY, NLRES, f);
  if (f >= 0) ALLX66(IELT, 3, NLRES, IPXTOT, IPLSTA, f);
  if (f < 0) return fail(-2);
  FDAM80(IELT, f);
  damping = f >= 0;
  if (f < 0) return fail(-2);
  GNFR66(KEY, NFR, f);
  if (f < 0) return fail(-2);
  Int ISOL = 1;
  for (Int IFR = 1; IFR <= NFR; ++IFR) {
    Real FRQ = 0.0;
    Int NLC = 0;
    GFRQ66(KEY, IFR, FRQ, f);
    if (f >= 0) GNLC66(KEY, IFR, NLC, f);
    if (f >= 0) HLOA66(IELT, KEY, ISOL, NLC, PRE, PIM, RRE, RIM, f);
    if (f >= 0) PFRE26(IELT, FRQ, AR, AI, f);
    if (f < 0) return fail(-2);
    CDEC26(AR, AI, EPSGLO, EPSLOC, UR, UI, DR, DI, PIV, f);
    if (f == -6) {
      singularMessage(IFR, FRQ);
      return fail(-3);
    }
    if (f < 0) return fail(-2);
    releaseAll({&AR, &AI});
    CSUB26(RRE, RIM, UR, UI, DR, DI, PIV, XR, XI, f);
    if (f < 0) return fail(-2);
    releaseAll({&UR, &UI, &DR, &DI, &RRE, &RIM});
    XRET66(KEY, ISOL, NLC, XR, XI, PRE, PIM, IPXTOT, IPLSTA, f);
    if (f < 0) return fail(-2);
    releaseAll({&XR, &XI, &PRE, &PIM});
    ISOL += NLC;
  }
  restoreDamping();
  if (dhsFailed()) return fail(-1);
  if (safe.IPSW09() >= 2) {
    writeMessage(" LEAVING  SUBROUTINE FRSP91");
    if (safe.IPSW09() >= 3) writeMessage(" IERR =" + intField(IERR, 5));
  }
}

}  // namespace pelmox
