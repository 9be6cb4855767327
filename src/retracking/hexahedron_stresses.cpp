// SVLH78 and SVHI78 on the stress routine frame. The LHEX forms its condensation matrices A1
// and A2 with the integration order of its stiffness (its GELINT record, 2 by default), so that
// the mode amplitudes recovered are those the stiffness condensed.
#include "retracking/hexahedron_stresses.hpp"

#include <array>
#include <span>

#include "control/line_helpers.hpp"
#include "control/program_parameters.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/property_lookup.hpp"
#include "elements/zorvu/hexahedron20.hpp"
#include "elements/zorvu/hexahedron8.hpp"
#include "retracking/stress_frame.hpp"
#include "retracking/stress_point_choices.hpp"

namespace pelmox {

namespace {

constexpr Int kGelint = 53;
constexpr SolidStressKind kLhex{"SVLH78", 21, 8, "LHEX", 14, 48, -6, -7};
constexpr SolidStressKind kIhex{"SVHI78", 20, 20, "IHEX", 26, 120, -8, -7};

// Grid of a hexahedron: its GELSTRP choice (word ISTRPO of GELM) or 2 by 2 by 2.
Int hexahedronGrid(const StressCall& c, Int eltyp, Int strpoWord, SolidStressPoints& p) {
  const Int istrpo = gelmInteger(c, strpoWord);
  Int flag = 0, ni = 2, nj = 2, nk = 2, icoref = eltyp;
  if (istrpo > 0) ICGP74(c.IELT, c.ISE, eltyp, istrpo, c.ISTOR, icoref, ni, nj, nk, flag);
  if (flag == 0 && istrpo > 0 && c.ISTOR < 1) icoref = eltyp;
  p = {ni, nj, nk, ni * nj * nk, icoref};
  return flag;
}

}  // namespace

void SVLH78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int ILOOP, Int& IERR) {
  const StressCall c{IELT, ISE, IPRINT, ISTOR, IPMPAC, GELM, NGELM, IPMRES, ILOOP};
  static thread_local std::array<Real, 24 * 9> A1;
  static thread_local std::array<Real, 81> A2;
  Int points = 2;
  auto choose = [&](const StressFrameElement& e, const Real* D, SolidStressPoints& p) -> Int {
    const Int flag = hexahedronGrid(c, 21, 20, p);
    if (p.NOI > 3) return -55;
    points = p.NOI;
    // Integration order of the stiffness: GELINT word 3, else 2.
    Int nip = 2;
    if (const Int number = gelmInteger(c, 16); number > 0) {
      std::array<Real, 5> rec{};
      Int idtype = 0, f = 0;
      FREF80(IELT, 3, number, 5, std::span<Real>(rec), idtype, f);
      if (f < 0) return -3;
      if (idtype == kGelint && nearestInt(rec[1]) == 1) nip = nearestInt(rec[2]);
    }
    Int f = -1;
    if (lhexStressesCondenseOnly && safe.IPSW03() < 2)
      lhexCondensation(A1.data(), A2.data(), D, e.X.data(), e.Y.data(), e.Z.data(), nip, f);
    static thread_local std::array<Real, 576> ek;
    static thread_local std::array<Real, 1089> ekk;
    static thread_local std::array<Real, 198> db;
    if (f < 0)
      LHEX31(ek.data(), A1.data(), A2.data(), D, e.X.data(), e.Y.data(), e.Z.data(), nip, 1,
             ekk.data(), db.data(), ISE, safe.IW(), safe.IPSW03(), f);
    if (f < 0) return -3;
    if (safe.IPSW07() > 5) {
      PRRM30(A1.data(), 24, 9, " A1 ", ISE);
      PRRM30(A2.data(), 9, 9, " A2 ", ISE);
    }
    return flag;
  };
  auto kernel = [&](const StressFrameElement& e, const Real* D, const Real* DISG, Int flag,
                    Real* EPSOI, const Real* SIGOI, Real* SIG, Real* XS, Real* YS, Real* ZS) {
    Int f = 0;
    LHEX32(SIG, XS, YS, ZS, A1.data(), A2.data(), D, e.X.data(), e.Y.data(), e.Z.data(), DISG,
           flag, EPSOI, SIGOI, 1, points, ISE, safe.IW(), safe.IPSW03(), f);
    return f;
  };
  IERR = solidStresses(c, kLhex, choose, kernel);
}

void SVHI78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int ILOOP, Int& IERR) {
  const StressCall c{IELT, ISE, IPRINT, ISTOR, IPMPAC, GELM, NGELM, IPMRES, ILOOP};
  {
    // The nonlinear sibling's path needs program parameter 1 to be 2, which this program
    // never sets; the parameter is still read, as a failure to read it ends the element.
    Int value = 0, f = 0;
    GETP80(1, value, f);
    if (f < 0) {
      IERR = -3;
      return stressErrorBlock("SVHI78", IERR, c);
    }
  }
  Int grid[3] = {2, 2, 2};
  auto choose = [&](const StressFrameElement&, const Real*, SolidStressPoints& p) -> Int {
    const Int flag = hexahedronGrid(c, 20, 32, p);
    if (p.NOI > 4 || p.NOJ > 4 || p.NOK > 4) return -5;
    grid[0] = p.NOI, grid[1] = p.NOJ, grid[2] = p.NOK;
    return flag;
  };
  auto kernel = [&](const StressFrameElement& e, const Real* D, const Real* DISG, Int flag,
                    Real* EPSOI, const Real* SIGOI, Real* SIG, Real* XS, Real* YS, Real* ZS) {
    Int f = 0;
    static thread_local std::array<Real, 6 * 64> sig;
    static thread_local std::array<Real, 64> x, y, z;
    IHEX32(sig.data(), x.data(), y.data(), z.data(), DISG, flag, EPSOI, SIGOI, e.X.data(),
           e.Y.data(), e.Z.data(), D, grid[0], grid[1], grid[2], ISE, safe.IW(), safe.IPSW03(), f);
    takeKernelPoints(grid[0] * grid[1] * grid[2], sig.data(), x.data(), y.data(), z.data(), SIG, XS, YS, ZS);
    return f;
  };
  IERR = solidStresses(c, kIhex, choose, kernel);
}

}  // namespace pelmox
