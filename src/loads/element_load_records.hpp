// Element load records of a superelement: LCOP80 builds the element-load copy table LCOP
// (control-data array 68, from MPLCD word 68), which lists per load kind (BEUSLO, BELLAX,
// BEUVLO, BELLO2, BELOAD1, BEISTE) and element the file addresses of the element's records, so
// that the element load drivers find an element's records without searching the group; RLMD80
// gives back the file space of the stored load records that later steps no longer need.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Builds LCOP of superelement IELT: six header words (the start of each kind's section, 0 for a
// kind without records), then the sections; NWLCOP words are claimed in array 68. IERR 0, -1
// data handling, -2 the beam span-load section failed, -3 a bad record in the first pass (with
// the input-error lines), -4 in the second.
void LCOP80(Int IELT, Int& IERR);

// Releases the stored load records of IELT that its result selection does not keep (RSEL
// value 7): BNDISPL, BEUSLO, BEUVLO, BELLO2, BGRAV, BEISTE, BNTEMP, BNINCO, BNACCLO, BELLAX,
// BNLOAX, BRIGVE and, without inertia relief, BNLOAD, BSELL and BRIGAC; their directory entries
// become 0. IERR 0, -1 data handling, -2 result selection failed.
void RLMD80(Int IELT, Int& IERR);

}  // namespace pelmox
