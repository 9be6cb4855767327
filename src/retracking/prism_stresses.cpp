// SVTP78 and SVPI78 on the stress routine frame. The points come per element from ICVP74 (its
// fallback to the defaults is a warning, not a stop); when the stresses are stored, POVP74
// lays the kernel's points out on the results file before any result column is read.
#include "retracking/prism_stresses.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/zorvu/linear_solids.hpp"
#include "elements/zorvu/quadratic_solid_stresses.hpp"
#include "retracking/stress_frame.hpp"
#include "retracking/stress_point_choices.hpp"
#include "retracking/stress_point_records.hpp"

namespace pelmox {

namespace {

void tpriParameterLines(const StressCall& c) {
  writeMessage("     IELT =" + intField(c.IELT, 5) + "  ISE =" + intField(c.ISE, 5) + "  IPRINT =" +
               intField(c.IPRINT, 3) + "   ISTOR =" + intField(c.ISTOR, 3) + "  IPMPAC=" +
               intField(c.IPMPAC, 3) + "  NGELM =" + intField(c.NGELM, 3));
  writeMessage("   IPMRES =" + intField(c.IPMRES, 8) + "  ILOOP =" + intField(c.ILOOP, 3));
}
void ipriParameterLines(const StressCall& c) {
  writeMessage("     IELT =" + intField(c.IELT, 5) + "  ISE =" + intField(c.ISE, 5) + "  IPRINT =" +
               intField(c.IPRINT, 3) + "  ISTOR =" + intField(c.ISTOR, 3) + "  IPMPAC =" +
               intField(c.IPMPAC, 7));
  writeMessage("     NGELM =" + intField(c.NGELM, 3) + "  IPMRES =" + intField(c.IPMRES, 7) +
               "  ILOOP =" + intField(c.ILOOP, 3));
}
constexpr SolidStressKind kTpri{"SVTP78", 32, 6, "TPRI", 14, 36, -6, -7, tpriParameterLines};
constexpr SolidStressKind kIpri{"SVPI78", 30, 15, "IPRI", 22, 90, -8, -7, ipriParameterLines};

// A prism's type data beyond the frame's: GELM word of its GELSTRP reference, default points,
// the room of its record buffer and the most points it holds.
struct PrismData {
  Int strpoWord, defaultPoints, bufferWords, maxPoints;
};
constexpr PrismData kTpriData{20, 1, 100, 8};
constexpr PrismData kIpriData{28, 4, 200, 21};

// The points of prism KIND: NSTRP x NSTRZE from ICVP74 or the defaults, checked against LEGAL,
// and with ISTOR > 0 their POVP74 layout. The flag of ICVP74 (positive) or -3, -5, -55.
Int prismPoints(const StressCall& c, const SolidStressKind& kind, const PrismData& data,
                bool (*legal)(Int, Int), Int& nstrp, Int& nstrze, SolidStressPoints& p) {
  const Int istrpo = gelmInteger(c, data.strpoWord);
  Int flag = 0, icoref = kind.eltyp;
  nstrp = data.defaultPoints, nstrze = 2;
  if (istrpo > 0) {
    std::vector<Real> buffer(static_cast<std::size_t>(data.bufferWords));
    ICVP74(c.IELT, c.ISE, kind.eltyp, istrpo, c.ISTOR, data.bufferWords, buffer.data(), icoref,
           nstrp, nstrze, flag);
    if (flag == 0 && c.ISTOR < 1) icoref = kind.eltyp;
  }
  if (!legal(nstrp, nstrze)) return -5;
  const Int nsp = nstrp * nstrze;
  if (nsp > data.maxPoints) return -55;
  p = {};
  p.NSP = nsp, p.NOK = nstrze, p.ICOREF = icoref;
  if (c.ISTOR > 0) {
    Int intpar = nstrp == 1 ? 1 : nstrp == 3 ? 2 : nstrp == 4 ? 4 : 9, nze = nstrze, f = 0;
    p.IPOINT.resize(static_cast<std::size_t>(std::max<Int>(nsp, 7)));
    p.IXPOS.resize(p.IPOINT.size());
    POVP74(c.ISE, kind.eltyp, intpar, nze, data.maxPoints, p.NOI, p.NOJ, p.NCUT, p.IPOINT.data(),
           p.IXPOS.data(), f);
    if (f < 0) return -3;
  }
  return flag;
}

}  // namespace

void SVTP78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int ILOOP, Int& IERR) {
  const StressCall c{IELT, ISE, IPRINT, ISTOR, IPMPAC, GELM, NGELM, IPMRES, ILOOP};
  Int nstrp = 1, nstrze = 2;
  auto choose = [&](const StressFrameElement&, const Real*, SolidStressPoints& p) -> Int {
    return prismPoints(c, kTpri, kTpriData, [](Int n, Int z) { return n >= 1 && n <= 4 && z == 2; },
                       nstrp, nstrze, p);
  };
  auto kernel = [&](const StressFrameElement& e, const Real* D, const Real* DISG, Int flag,
                    Real* EPSOI, const Real* SIGOI, Real* SIG, Real* XS, Real* YS, Real* ZS) {
    Int f = 0;
    TPRI32(SIG, XS, YS, ZS, DISG, flag, EPSOI, SIGOI, D, e.X.data(), e.Y.data(), e.Z.data(),
           6 * nstrp * nstrze, ISE, safe.IW(), safe.IPSW03(), f);
    return f;
  };
  IERR = solidStresses(c, kTpri, choose, kernel);
}

void SVPI78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int ILOOP, Int& IERR) {
  const StressCall c{IELT, ISE, IPRINT, ISTOR, IPMPAC, GELM, NGELM, IPMRES, ILOOP};
  Int nstrp = 4, nstrze = 2;
  auto choose = [&](const StressFrameElement&, const Real*, SolidStressPoints& p) -> Int {
    auto legal = [](Int n, Int z) {
      return (n == 1 || n == 3 || n == 4 || n == 7) && z >= 1 && z <= 3;
    };
    return prismPoints(c, kIpri, kIpriData, legal, nstrp, nstrze, p);
  };
  auto kernel = [&](const StressFrameElement& e, const Real* D, const Real* DISG, Int flag,
                    Real* EPSOI, const Real* SIGOI, Real* SIG, Real* XS, Real* YS, Real* ZS) {
    // IPRI32 clears room for 21 points; the frame's buffers hold the chosen ones.
    Int f = 0;
    static thread_local std::array<Real, 6 * 21> sig;
    static thread_local std::array<Real, 21> x, y, z;
    IPRI32(sig.data(), x.data(), y.data(), z.data(), DISG, flag, EPSOI, SIGOI, e.X.data(),
           e.Y.data(), e.Z.data(), D, nstrp, nstrze, ISE, safe.IW(), safe.IPSW03(), f);
    takeKernelPoints(nstrp * nstrze, sig.data(), x.data(), y.data(), z.data(), SIG, XS, YS, ZS);
    return f;
  };
  IERR = solidStresses(c, kIpri, choose, kernel);
}

}  // namespace pelmox
