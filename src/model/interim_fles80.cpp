// Interim stand-in for FLES80: see the header.
#include "model/interim_fles80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void FLES80(Int /*ISELTY*/, std::string_view /*INPREF*/, Int /*IOPT*/, Int /*IREST*/,
            Int /*IPMADI*/, Int& IERR) {
  IERR = interimRefusal("FLES80");
}

}  // namespace pelmox
