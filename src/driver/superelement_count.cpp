// The size record /ISELTY/ of the superelement table IAS.
#include "driver/superelement_count.hpp"

namespace pelmox {

void resetIselty() { iselty = ISELTY{}; }

}  // namespace pelmox
