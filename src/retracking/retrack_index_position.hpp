// Position of a subelement in the retrack index of its superelement, found from its path of
// child indices; runs of identical subelements share one entry.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Position (from 1 at MPLCD(33)) of the entry reached by the N child indices PATH below
// superelement IELT. IERR -1 data handling, -2 an index outside 1..the count of its level.
Int IMAR78(Int IELT, Int N, const Int* PATH, Int& IERR);

}  // namespace pelmox
