// SVTE78 on the stress routine frame: one stress point, the centroid, ICOREF the type itself.
#include "retracking/tetrahedron_stresses.hpp"

#include "datahandling/safe_parameters.hpp"
#include "elements/zorvu/linear_solids.hpp"
#include "retracking/stress_frame.hpp"

namespace pelmox {

namespace {
constexpr SolidStressKind kTetr{"SVTE78", 33, 4, "TETR", 10, 24, -6, -7};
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

}  // namespace pelmox
