// Stress print driver of a first-level superelement: its basic elements are read one after the
// other from the stored element and reference records and handed, when selected, to the stress
// routine of their type (forces for two-node beams), which prints the stresses and writes the
// stress records; after each element its spent result matrices may be released. Types without
// stresses are passed over; a type whose stress routine this program does not have is warned
// of (flag 1) and the loop goes on. With a geometric-stiffness request the beams' twin routines
// form the geometric stiffness from the forces or stresses just computed.
#pragma once
#include <functional>

#include "platform/types.hpp"

namespace pelmox {

// Replaceable stress step for tests: when set, called in place of the stress routine of a
// truss (ELTYP 10) or beam (15, BEAM its 35-word record) with the storage flag of its kind.
inline std::function<void(Int ELTYP, Int ISE, const Real* GELM, Int NGELM, const Real* BEAM,
                          Int ISTOR, Int ISTIF, Int& IERR)>
    pris78StressRoutine;

// The two-node beams of a superelement share one force matrix R (allocated by the first, then
// overwritten element after element, and released at the end) where RBMC78 would release each
// element's own after its forces; tests turn it off to compare.
inline bool pris78SharedForceMatrix = true;

// Stresses of the basic elements of superelement IELT: IPMDIL the L* handed to the beams,
// IPMPAC its PAC list in array 66, IPRINT the print level, JSTOR > 0 stores records, ILOOP the
// retracking type, IPMRES the result-case numbering list in array 80. IERR 0, +1 a type without
// stress routine; -1 data handling, -2 RSEL78, SFIR73, SELX78, a stress routine or RBMC78, -3
// element record above 100 words, -4 element record beyond its stream, -5 beam record beyond
// its stream, -6 element and reference record above 100 words, -7 reference record beyond its
// stream, -8 reference record of another element, -25 geometric stiffness failed, -26
// inconsistent geometric-stiffness request.
void PRIS78(Int IELT, Int IPMDIL, Int IPMPAC, Int IPRINT, Int JSTOR, Int ILOOP, Int IPMRES,
            Int& IERR);

}  // namespace pelmox
