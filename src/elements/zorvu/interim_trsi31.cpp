// Interim stand-in for TRSI31: see the header.
#include "elements/zorvu/interim_trsi31.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void TRSI31(const Real* /*XG*/, const Real* /*YG*/, const Real* /*ZG*/, const Real* /*TH*/, Int /*ITYPE*/, Int /*NDOFTR*/, Int /*NDOFIN*/, Int /*NDOFRE*/, const Real* /*D*/, Int /*IEL*/, Int /*INTEGR*/, Real /*EPS*/, Int /*IOPVT*/, Int /*LPU*/, Int /*IPSW*/, Real* /*WORK*/, Real* /*EK*/, Real* /*EKIR*/, Real* /*EKIINV*/, Real* /*EKTRSI*/, Real* /*T*/, Int& IERR) {
  IERR = interimRefusal("TRSI31");
}

}  // namespace pelmox
