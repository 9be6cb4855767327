// Interim stand-in for QFXS71: see the header.
#include "superelement/interim_qfxs71.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void QFXS71(Int /*IFILE*/, Int /*ISUB*/, Int /*NSUB*/, Int /*IPBASE*/, Int* /*MACDM*/,
            Int* /*MACD*/, Int& IERR) {
  IERR = interimCall("QFXS71", 2);
}

}  // namespace pelmox
