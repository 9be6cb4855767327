// Interpretation blocks of the dynamic-response commands: FRSP (with the step-length control of
// VAST) and the damping commands MDAF, MDAP and MDAS, each value with one explanation line.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prints the FRSP block from the global command directory MADI (NMADI words): the modal
// selection, the static correction, the prints and, for direct time integration, the decoded
// integration parameters. IERR 0, or -2 when the card cannot be read or decoded.
void AFRS80(const Int* MADI, Int NMADI, Int& IERR);
// Prints the damping block of each of MDAF, MDAP and MDAS that MADI names, in this order.
// IERR 0, or -2 when a card cannot be read.
void ADAM80(const Int* MADI, Int NMADI, Int& IERR);

}  // namespace pelmox
