// Matrices of the direct frequency response: every result is a fresh supermatrix built by
// COPY21, SCAL21 and ADDM21 block by block through the matrix-data files, so nothing of the
// order of the structure is held in memory.
#include "solution/dynamic/direct_frequency_response.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/supermatrix_additions.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_copy.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

constexpr Int kMdi = 41, kMa = 42, kMdfi = 58;
constexpr Int kDampingFileWord = 9, kFrequencyFileWord = 30;
constexpr Int kMdapSlot = 12, kMdasSlot = 26;
// These are 1-based word positions in a superelement's MPLCD record, so a writer that starts from
// the record's first word p has to subtract 1.
constexpr Int kStiffWord = 146, kViscousWord = 148, kStructuralWord = 149, kMassWord = 150;
// The bound is absolute and applies to the damping coefficients themselves, whatever the size of
// the matrix entries. It also keeps PDAM26 from dividing by a vanishing COEFFM.
constexpr Real kNegligible = 1.0e-12;

bool elementInRange(Int IELT) { return IELT >= 1 && IELT <= safe.lastElementNumber(); }

// The 9 words of a damping command's record (missing words 0).
std::vector<Real> dampingRecord(const CommandTriple& t) {
  std::vector<Real> area;
  readCommandArea(t, area);
  // Callers index the record without checking its length, so a short record is filled up with
  // zeros and a longer one is cut to 9 words.
  area.resize(9, 0.0);
  return area;
}

}  // namespace

void PDAM26(Int IELT, Real COEFFM, Real COEFFK, Int& IPC, Int& IERR) {
  IERR = 0;
  IPC = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM PDAM26 ***");
    writeMessage("     ERROR FLAG =" + intField(flag, 5));
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IELT =" + intField(IELT, 10));
  };
  if (!elementInRange(IELT)) return fail(-2);
  const Int p = mplcdStart(IELT);
  if (p < 1 || dhsFailed()) return fail(-1);
  const Int K = readMplcdSlot(p, kStiffWord), M = readMplcdSlot(p, kMassWord);
  const Int file = ICDR00(kMdfi, kDampingFileWord);
  if (dhsFailed() || K < 1) return fail(-1);
  Int f = 0;
  // A copy of K; scaled by 0 it is the zero matrix of K's structure.
  COPY21(kMdi, K, kMdi, IPC, kMa, file, -2, 4, 0, f);
  if (f < 0 || dhsFailed()) return fail(-1);
  // K alone is enough when the mass share is negligible. With both coefficients negligible the
  // factor is exactly 0.0, otherwise COEFFK is used as it stands. A superelement without a mass
  // matrix also comes this way, but fails if COEFFM really asks for mass.
  const bool any = std::abs(COEFFK) > kNegligible || std::abs(COEFFM) > kNegligible;
  if (!any || std::abs(COEFFM) <= kNegligible || M < 1) {
    SCAL21(kMdi, IPC, any ? COEFFK : 0.0, f);
    if (f < 0) return fail(-1);
    if (std::abs(COEFFM) > kNegligible && M < 1) return fail(-1);
    return;
  }
  // ADDM21 is given no coefficient for M, so COEFFM is factored out: scale K by COEFFK / COEFFM,
  // add M, then scale the sum by COEFFM. With COEFFM = 0.5 and COEFFK = 0.02 this gives 0.04·K,
  // then 0.04·K + M, then 0.02·K + 0.5·M. Only the copy in IPC is the target, so K and M stay
  // usable.
  SCAL21(kMdi, IPC, COEFFK / COEFFM, f);
  if (f >= 0) ADDM21(kMdi, IPC, kMdi, M, kMdi, IPC, 1, f);
  if (f >= 0) SCAL21(kMdi, IPC, COEFFM, f);
  if (f < 0 || dhsFailed()) return fail(-1);
}

// Both totals are built before either MPLCD word is written, so a failure while building them
// leaves the old matrix numbers in place. Run it once per assembly: a second call would take the
// totals for assembled matrices and add the command shares again.
void FDAM80(Int IELT, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM FDAM80 ***");
    writeMessage("     ERROR FLAG =" + intField(flag, 5));
    writeMessage("     IELT =" + intField(IELT, 10));
  };
  const Int p = mplcdStart(IELT);
  if (p < 1 || dhsFailed()) return fail(-1);
  const Int oldC = readMplcdSlot(p, kViscousWord), oldG = readMplcdSlot(p, kStructuralWord);
  const CommandTriple mdap = globalCommand(1, kMdapSlot), mdas = globalCommand(1, kMdasSlot);
  if (dhsFailed()) return fail(-1);
  Real alf1 = 0.0, alf2 = 0.0;
  if (mdap.given()) {
    const std::vector<Real> r = dampingRecord(mdap);
    if (dhsFailed()) return fail(-1);
    // Words 2 and 4 are the mode references and must round to 0; words 3 and 5 then go to PDAM26
    // as the factors of M and K.
    if (nearestInt(r[1]) != 0 || nearestInt(r[3]) != 0) {
      writeMessageBlanks(2);
      writeMessage(" MODAL DAMPING MAY NOT BE REFERED TO NORMAL MODES WHEN USING THIS METHOD");
      std::string row;
      for (const Real v : r) row += realField("(1PE13.5)", v);
      writeMessage(" MDAP");
      writeMessage(row);
      return fail(-4);
    }
    alf1 = r[2];
    alf2 = r[4];
  }
  // PDAM26 runs even without MDAP, with both factors 0. The resulting zero matrix gives word 148 a
  // valid descriptor, which PFRE26 insists on.
  Int C = 0, f = 0;
  PDAM26(IELT, alf1, alf2, C, f);
  if (f < 0) return fail(-2);
  if (oldC > 0) {
    ADDM21(kMdi, oldC, kMdi, C, kMdi, C, 1, f);
    if (f < 0 || dhsFailed()) return fail(-2);
  }
  // Without MDAS the old number is written back unchanged, and it may be 0 because PFRE26 skips an
  // absent G. With MDAS, PDAM26 overwrites G, so oldG is needed for the sum.
  Int G = oldG;
  if (mdas.given()) {
    const std::vector<Real> r = dampingRecord(mdas);
    if (dhsFailed()) return fail(-1);
    // A mass factor of 0.0 takes the branch of PDAM26 that only scales K, so no mass matrix is
    // needed here.
    PDAM26(IELT, 0.0, r[2], G, f);
    if (f < 0) return fail(-3);
    if (oldG > 0) {
      ADDM21(kMdi, oldG, kMdi, G, kMdi, G, 1, f);
      if (f < 0 || dhsFailed()) return fail(-3);
    }
  }
  Int at = p + kViscousWord - 1;
  SCDW00(12, at, C);
  at = p + kStructuralWord - 1;
  SCDW00(12, at, G);
  if (dhsFailed()) return fail(-1);
}

void PFRE26(Int IELT, Real OMEGA, Int& IPAR, Int& IPAI, Int& IERR) {
  IERR = 0;
  IPAR = 0;
  IPAI = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM PFRE26 ***");
    writeMessage("     ERROR FLAG =" + intField(flag, 5));
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IELT =" + intField(IELT, 10));
    writeMessage("     OMEGA =" + realField("(1PE15.7)", OMEGA));
  };
  if (!elementInRange(IELT) || OMEGA < 0.0) return fail(-2);
  const Int file = ICDR00(kMdfi, kFrequencyFileWord);
  if (dhsFailed()) return fail(-1);
  if (file < 1 || file > storageControl.NMDF()) return fail(-3);
  const Int p = mplcdStart(IELT);
  if (p < 1 || dhsFailed()) return fail(-1);
  const Int K = readMplcdSlot(p, kStiffWord), C = readMplcdSlot(p, kViscousWord),
            G = readMplcdSlot(p, kStructuralWord), M = readMplcdSlot(p, kMassWord);
  // G is left out of this test since structural damping is optional; K, C and M are required.
  if (dhsFailed() || K < 1 || C < 1 || M < 1) return fail(-1);
  Int f = 0;
  // The minus sign of K − ω²M has to come from this copy, which passes -4 where the others pass 4:
  // the factor OMEGA·OMEGA is never negative and the addition is called as in PDAM26. Scaling
  // comes before K is added, so OMEGA = 20 gives K − 400·M.
  COPY21(kMdi, M, kMdi, IPAR, kMa, file, -2, -4, 0, f);
  if (f >= 0) SCAL21(kMdi, IPAR, OMEGA * OMEGA, f);
  if (f >= 0) ADDM21(kMdi, K, kMdi, IPAR, kMdi, IPAR, 1, f);
  if (f < 0 || dhsFailed()) return fail(-1);
  COPY21(kMdi, C, kMdi, IPAI, kMa, file, -2, 4, 0, f);
  if (f >= 0) SCAL21(kMdi, IPAI, OMEGA, f);
  // G joins after the scaling because it must not be multiplied by the frequency: OMEGA = 10 gives
  // 10·C + G.
  if (f >= 0 && G > 0) ADDM21(kMdi, G, kMdi, IPAI, kMdi, IPAI, 1, f);
  if (f < 0 || dhsFailed()) return fail(-1);
}

}  // namespace pelmox
