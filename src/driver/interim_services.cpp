// Interim stand-ins for services of subsystems that are not built yet (see the header).
#include "driver/interim_services.hpp"

#include "control/interim_registry.hpp"

namespace pelmox::interim {

void LORE91(Int, Int& IERR, bool) { IERR = interimRefusal("LORE91"); }

}  // namespace pelmox::interim
