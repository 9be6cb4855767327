// Harmonic response drivers. FRSP91: per frequency the harmonic loads (HLOA66), H(ω) (PFRE26),
// its complex block factors (CDEC26), the solutions (CSUB26) and their hand-over (XRET66).
// MSUH91: per frequency the loads on the selected modes (MTRA26), the uncoupled modal
// equations (MOSO26, MSTA66 for the static correction), the physical responses (MTRA26) and
// their hand-over. Each temporary is released as soon as the next step no longer needs it; a
// failure releases what the frequency made and the damping FDAM80 or MDAM80 made, so that
// nothing dangles.
#include "solution/frequency_response_drivers.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "shell/print_module.hpp"
#include "solution/dynamic/complex_block_solve.hpp"
#include "solution/dynamic/direct_frequency_response.hpp"
#include "solution/dynamic/dynamic_results.hpp"
#include "solution/dynamic/frequency_case_data.hpp"
#include "solution/dynamic/modal_damping.hpp"
#include "solution/dynamic/modal_frequency_response.hpp"
#include "solution/dynamic/modal_transforms.hpp"
#include "solution/eigen/mode_selection.hpp"
#include "solution/found_damping.hpp"

namespace pelmox {

namespace {

constexpr Int kMdi = 41;
constexpr Int kPivotArray = 86;
constexpr Real kTwoPi = 6.28318531;

// Words of the pivot area that CDEC26 takes in array 86 for the coefficient matrix IPA: MAXSUB
// per row partition (0 when its description cannot be read).
Int pivotWords(Int IPA) {
  std::vector<Int> w;
  if (IPA < 1 || !readMdi(kMdi, IPA, w) || w.size() < 8) return 0;
  return safe.MAXSUB() * MdiCopy{w.data()}.NRP();
}

// Gives back the pivot area PIV of WORDS words (taken last in its array) and sets PIV 0.
void releasePivots(Int& PIV, Int words) {
  if (PIV > 0 && words > 0) RECD03(kPivotArray, PIV, words);
  PIV = 0;
}

// Releases the supermatrices of LIST that are positive and sets them 0.
void releaseAll(std::initializer_list<Int*> list) {
  for (Int* ip : list) {
    if (*ip > 0) RESM03(kMdi, *ip);
    *ip = 0;
  }
}

void errorReturn(const char* name, Int flag, Int IELT) {
  writeMessage(std::string(" *** ERROR RETURN FROM ") + name);
  writeMessage("     ERROR FLAG= " + intField(flag, 5));
  writeMessage("     IELT =" + intField(IELT, 10));
}

// Frequency IFR of the table KEY, its number of load cases NLC and their harmonic loads from
// solution ISOL on (HLOA66); F the first negative flag.
void frequencyLoads(Int IELT, Int KEY, Int IFR, Int ISOL, Real& FRQ, Int& NLC, Int& PRE, Int& PIM,
                    Int& RRE, Int& RIM, Int& f) {
  GFRQ66(KEY, IFR, FRQ, f);
  if (f >= 0) GNLC66(KEY, IFR, NLC, f);
  if (f >= 0) HLOA66(IELT, KEY, ISOL, NLC, PRE, PIM, RRE, RIM, f);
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
  std::optional<FoundDamping> found;
  // The damping FDAM80 made goes, the words found come back.
  auto restoreDamping = [&] {
    if (found) found->restore();
    found.reset();
  };
  Int PRE = 0, PIM = 0, RRE = 0, RIM = 0, AR = 0, AI = 0, UR = 0, UI = 0, DR = 0, DI = 0,
      PIV = 0, XR = 0, XI = 0, NPIV = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    releaseAll({&PRE, &PIM, &RRE, &RIM, &AR, &AI, &UR, &UI, &DR, &DI, &XR, &XI});
    releasePivots(PIV, NPIV);
    restoreDamping();
    errorReturn("FRSP91", flag, IELT);
  };
  if (p < 1 || dhsFailed()) return fail(-1);
  Int KEY = 0, NLRES = 0, NFR = 0, IPXTOT = 0, IPLSTA = 0, f = 0;
  GKEY66(IELT, KEY, f);
  if (f >= 0) GNOR66(KEY, NLRES, f);
  if (f >= 0) ALLX66(IELT, 3, NLRES, IPXTOT, IPLSTA, f);
  if (f < 0) return fail(-2);
  found.emplace(p);
  FDAM80(IELT, f);
  if (f < 0) return fail(-2);
  GNFR66(KEY, NFR, f);
  if (f < 0) return fail(-2);
  Int ISOL = 1;
  for (Int IFR = 1; IFR <= NFR; ++IFR) {
    Real FRQ = 0.0;
    Int NLC = 0;
    frequencyLoads(IELT, KEY, IFR, ISOL, FRQ, NLC, PRE, PIM, RRE, RIM, f);
    if (f >= 0) PFRE26(IELT, FRQ, AR, AI, f);
    if (f < 0) return fail(-2);
    NPIV = pivotWords(AR);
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
    // The pivots of this frequency's factors go with them (each frequency takes a new area).
    releasePivots(PIV, NPIV);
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

void MSUH91(Int IELT, Int& IERR) {
  if (safe.IPSW09() > 1) {
    writeMessage(" ENTERING SUBROUTINE MSUH91");
    if (safe.IPSW09() > 2) writeMessage(" IELT =" + intField(IELT, 10));
  }
  IERR = 0;
  const Int p = mplcdStart(IELT);
  std::optional<FoundDamping> found;
  Int PRE = 0, PIM = 0, RRE = 0, RIM = 0, YRR = 0, YRI = 0, YR = 0, YI = 0, XR = 0, XI = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    releaseAll({&PRE, &PIM, &RRE, &RIM, &YRR, &YRI, &YR, &YI, &XR, &XI});
    if (found) found->restore();
    errorReturn("MSUH91", flag, IELT);
  };
  if (p < 1 || dhsFailed()) return fail(-1);
  Int SCORR = 0, KEY = 0, NLRES = 0, NFR = 0, IPXTOT = 0, IPLSTA = 0, IPVTOT = 0, IPATOT = 0,
      f = 0;
  CARP80("FRSP", 0, 3, SCORR, f);
  if (f >= 0) GKEY66(IELT, KEY, f);
  if (f >= 0) GNOR66(KEY, NLRES, f);
  if (f >= 0) ALLX66(IELT, 2, NLRES, IPXTOT, IPLSTA, f);
  if (f >= 0 && SCORR == 2) ALVA66(IELT, 1, IPXTOT, IPVTOT, IPATOT, f);
  if (f < 0) return fail(-2);
  Int IPOM = 0, IPFI = 0, NOMS = 0;
  EXEI80(IELT, IPOM, IPFI, NOMS, 1, 56, f);
  if (f < 0 || NOMS < 1) return fail(-2);
  found.emplace(p);
  Int IPMD = 0;
  MDAM80(IELT, IPOM, IPFI, IPMD, f);
  if (f < 0) return fail(-2);
  GNFR66(KEY, NFR, f);
  if (f < 0) return fail(-2);
  const Int MAXSUB = safe.MAXSUB();
  std::vector<Real> wsub(static_cast<std::size_t>(std::max<Int>(MAXSUB * MAXSUB, 1)));
  Int ISOL = 1;
  for (Int IFR = 1; IFR <= NFR; ++IFR) {
    Real FRQ = 0.0;
    Int NLC = 0;
    frequencyLoads(IELT, KEY, IFR, ISOL, FRQ, NLC, PRE, PIM, RRE, RIM, f);
    if (f >= 0) MTRA26(YRR, YRI, RRE, RIM, IPFI, 2, f);
    if (f < 0) return fail(-2);
    releaseAll({&RRE, &RIM});
    // A negative frequency excites the structure at the natural frequency of that mode.
    Real OMEGA = FRQ;
    if (FRQ < 0.0) {
      const Int n = nearestInt(-FRQ);
      if (n < 1 || n > NOMS) {
        writeMessage("     FREQUENCY NO." + intField(IFR, 6) + " REFERS TO MODE" +
                     intField(n, 6) + ", NUMBER OF MODES" + intField(NOMS, 6));
        return fail(-6);
      }
      Real lambda = 0.0;
      TRAM82(&lambda, kMdi, IPOM, n, 1, 1, 1, wsub, -1, f);
      if (f < 0 || dhsFailed()) return fail(-2);
      OMEGA = std::sqrt(std::max(lambda, 0.0));
    }
    if (safe.IPSW09() > 2) {
      writeMessage(" FREQUENCY" + realField("(1PE15.6)", OMEGA * 0.5 / std::numbers::pi));
      writeMessage(" NUMBER OF LOADS" + intField(NLC, 6));
    }
    MOSO26(IELT, YRR, YRI, IPOM, OMEGA, YR, YI, f);
    if (f < 0) return fail(-2);
    if (SCORR == 1) {
      MSTA66(YRR, YRI, IPOM, YR, YI, f);
      if (f < 0) return fail(-2);
    }
    MTRA26(XR, XI, YR, YI, IPFI, 1, f);
    if (f < 0) return fail(-3);
    if (safe.IPSW09() > 3) {
      writeMessageBlanks(1);
      writeMessage("  MODAL DISPLACEMENTS (REAL): ");
      PRSM05(kMdi, YR, 0);
      writeMessageBlanks(1);
      writeMessage("  MODAL DISPLACEMENTS (IMAGINARY): ");
      PRSM05(kMdi, YI, 0);
    }
    releaseAll({&YR, &YI});
    XRET66(KEY, ISOL, NLC, XR, XI, PRE, PIM, IPXTOT, IPLSTA, f);
    if (f >= 0 && SCORR == 2)
      ACVE66(KEY, ISOL, NLC, XR, XI, PRE, PIM, -OMEGA * OMEGA, IPATOT, IPLSTA, f);
    if (f < 0) return fail(-2);
    releaseAll({&YRR, &YRI, &XR, &XI, &PRE, &PIM});
    if (dhsFailed()) return fail(-1);
    ISOL += NLC;
  }
  found->restore();
  found.reset();
  if (dhsFailed()) return fail(-1);
  if (safe.IPSW09() > 3) {
    writeMessage("     DYNAMIC SOLUTION FROM MSUH91:");
    PRSM05(kMdi, IPXTOT, 0);
  }
  if (safe.IPSW09() >= 2) {
    writeMessage(" LEAVING  SUBROUTINE MSUH91");
    if (safe.IPSW09() >= 3) writeMessage(" IERR =" + intField(IERR, 5));
  }
}

}  // namespace pelmox
