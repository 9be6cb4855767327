// Interim host side of the solver's matrix exchange during retracking: registers the part
// matrices of a superelement under their identifiers (1 "Specified", 2 "Internal", 3
// "Retained", 4 "Assembled") and forgets them on the closing call. Window transfers are not
// available yet: a call that asks for one fails with a line and a negative flag.
#pragma once
#include <array>

#include "platform/types.hpp"

namespace pelmox {

// The registrations of the interim: the superelement served and the MDI pointer per identifier.
struct Qfxs28Registrations {
  Int IELTS = 0;
  Int current = 0;
  std::array<Int, 10> IDMAT{};
};
inline Qfxs28Registrations qfxs28Registrations;

// Forgets every registration (tests).
void resetQfxs28Registrations();

// Registers IDMAT for MATID of superelement IELT (IDBLK word 1 zero: no transfer); (0, 0, 0)
// closes. IERR -1 with a line for an identifier outside 0..10 or a requested window transfer.
void QFXS28(Int4 IELT, Int4 MATID, Int4 IDMAT, const Int* IDBLK, Real* A, Int4& NLC, Int& IERR);

}  // namespace pelmox
