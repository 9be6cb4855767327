// Interim stand-ins for services of subsystems that are not built yet (see the header).
#include "driver/interim_services.hpp"

namespace pelmox::interim {

void LORE91(Int, Int& IERR, bool) { IERR = 0; }

}  // namespace pelmox::interim
