// Interim stand-in for LIST00: see the header.
#include "parallel/interim_list00.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void LIST00(std::string_view /*OP*/, std::string_view /*LIST*/, Int& /*NCOUNT*/, Int* /*RECORD*/,
            Int& IERR) {
  IERR = interimRefusal("LIST00");
}

}  // namespace pelmox
