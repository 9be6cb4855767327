// SVTE78 and SVTI78 on the stress routine frame. SVTE78: one stress point, the centroid, ICOREF
// the type itself. SVTI78: the kernel's points stored and printed by the fixed tables of its
// three rules (with five points the centroid, kernel point 1, goes fourth).
#include "retracking/tetrahedron_stresses.hpp"

#include <algorithm>

#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/zorvu/linear_solids.hpp"
#include "elements/zorvu/quadratic_solid_stresses.hpp"
#include "retracking/stress_frame.hpp"
#include "retracking/stress_point_choices.hpp"

namespace pelmox {

namespace {
constexpr SolidStressKind kTetr{"SVTE78", 33, 4, "TETR", 10, 24, -6, -7};
void itetParameterLines(const StressCall& c) {
  writeMessage("     IELT =" + intField(c.IELT, 4) + "  ISE =" + intField(c.ISE, 5) + "  IPRINT =" +
               intField(c.IPRINT, 3) + "  ISTOR =" + intField(c.ISTOR, 3) + "  IPMPAC=" +
               intField(c.IPMPAC, 7) + "  NGELM =" + intField(c.NGELM, 3));
  writeMessage("  IPMRES =" + intField(c.IPMRES, 7) + "  ILOOP =" + intField(c.ILOOP, 3));
}
constexpr SolidStressKind kItet{"SVTI78", 31, 10, "ITET", 18, 60, -8, -7, itetParameterLines};

// Where ITET32's points go for NSP 1, 4 and 5: record numbers, point-list positions, the
// printed order, the grid and its empty words (kernel order for any other NSP).
void tetrahedronLayout(Int nsp, SolidStressPoints& p) {
  p.NSP = nsp;
  if (nsp == 1) {
    p.NOI = p.NOJ = p.NOK = 1, p.NCUT = 0;
    p.IPOINT = {1}, p.IXPOS = {1}, p.printOrder = {1};
  } else if (nsp == 4) {
    p.NOI = 3, p.NOJ = 3, p.NOK = 2, p.NCUT = 14;
    p.IPOINT = {1, 2, 3, 4}, p.IXPOS = {1, 6, 14, 23}, p.printOrder = {1, 2, 3, 4};
  } else if (nsp == 5) {
    p.NOI = 3, p.NOJ = 3, p.NOK = 3, p.NCUT = 22;
    p.IPOINT = {4, 1, 2, 3, 5}, p.IXPOS = {23, 1, 6, 14, 35}, p.printOrder = {2, 3, 4, 1, 5};
  }
}
}  // namespace

void SVTE78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int ILOOP, Int& IERR) {
  const StressCall c{IELT, ISE, IPRINT, ISTOR, IPMPAC, GELM, NGELM, IPMRES, ILOOP};
  auto choose = [](const StressFrameElement&, const Real*, SolidStressPoints& p) -> Int {
    p = {1, 1, 1, 1, 33};
    return 0;
  };
  auto kernel = [&](const StressFrameElement& e, const Real* D, const Real* DISG, Int flag,
                    Real* EPSOI, const Real* SIGOI, Real* SIG, Real* XS, Real* YS, Real* ZS) {
    Int f = 0;
    TETR32(SIG, *XS, *YS, *ZS, DISG, flag, EPSOI, SIGOI, D, e.X.data(), e.Y.data(), e.Z.data(),
           ISE, safe.IW(), safe.IPSW03(), f);
    return f;
  };
  IERR = solidStresses(c, kTetr, choose, kernel);
}

void SVTI78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int ILOOP, Int& IERR) {
  const StressCall c{IELT, ISE, IPRINT, ISTOR, IPMPAC, GELM, NGELM, IPMRES, ILOOP};
  Int nsp = 4;
  auto choose = [&](const StressFrameElement&, const Real*, SolidStressPoints& p) -> Int {
    const Int istrpo = gelmInteger(c, 24);
    Int flag = 0, icoref = 31;
    nsp = 4;
    if (istrpo > 0) ICVT74(IELT, ISE, 31, istrpo, ISTOR, icoref, nsp, flag);
    if (flag == 0 && istrpo > 0 && ISTOR < 1) icoref = 31;
    if (nsp > 5) return -5;
    tetrahedronLayout(nsp, p);  // another count: the kernel refuses it
    p.ICOREF = icoref;
    return flag;
  };
  auto kernel = [&](const StressFrameElement& e, const Real* D, const Real* DISG, Int flag,
                    Real* EPSOI, const Real* SIGOI, Real* SIG, Real* XS, Real* YS, Real* ZS) {
    Int f = 0;
    ITET32(SIG, XS, YS, ZS, DISG, flag, EPSOI, SIGOI, e.X.data(), e.Y.data(), e.Z.data(), D, nsp,
           ISE, safe.IW(), safe.IPSW03(), f);
    return f;
  };
  IERR = solidStresses(c, kItet, choose, kernel);
}

}  // namespace pelmox
