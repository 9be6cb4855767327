// Mass sums of a superelement as a rigid body: GMASS, its 6x6 mass matrix about the origin
// (column by column), the CENTROID, GMASS moved to the centroid, and the part that comes from
// point masses. A 6x6 mass B at P adds T(P)'·B·T(P) to GMASS, T(P) taking the motion of the
// origin to the motion of P. SMCF80 sums a first-level superelement's element masses and
// BNMASS point masses, SMCH80 the stored sums of a higher level's subelements, turned and
// moved into its axes, and its point masses. AMSC80 reserves the items on the mass-sum file
// (array 58 word 45) and records them in MGLADI words 34-45; PMSU80 prints them.
#pragma once
#include <array>

#include "platform/types.hpp"

namespace pelmox {

// Sums of the first-level superelement IELT. IERR 0; 1 centroid not solvable (fallback used);
// -1 data handling; -2 command lookup, no GCOORD or a failed product or node transformation;
// -3 an element with subelements; -4 an element matrix not readable; -5 a matrix neither
// symmetric nor diagonal; -6 node freedoms that do not fit; -7 a node without coordinates (or
// outside the superelement); -8 storage descriptors; -35 an element matrix above order 141.
void SMCF80(Int IELT, Int& IERR);
// Sums of the higher-level superelement IELT. IERR 0; 1 as SMCF80; -1; -2 as SMCF80 and no
// subelements; -3 a subelement's stored sums of the wrong length; -4 storage; -7 a node without
// coordinates (or outside the superelement), or a subelement's working file that another
// process of a split run wrote and that cannot be attached.
void SMCH80(Int IELT, Int& IERR);
// Reserves GMASS (36), CENTROID (3), mass at centroid (36) and, unless NODAL[2] is below 0 on
// entry, the nodal part (36) on the mass-sum file; the descriptors (file, address, words) go
// to MGLADI words 34-45 as far as its length allows (a shorter MGLADI: a warning, flag 0).
// IERR 0; -1 data handling; -3 no MGLADI.
void AMSC80(Int IELT, std::array<Int, 3>& IARSUM, std::array<Int, 3>& IARCNT,
            std::array<Int, 3>& CENTRE, std::array<Int, 3>& NODAL, Int& IERR);
// Prints the stored sums of IELT on the print file. IERR 0; -1; -2 no IDENT group; -3 stored
// items of the wrong length.
void PMSU80(Int IELT, Int& IERR);

// The run's singularity tolerance: 50 machine epsilons, or CMAS parameter 12 when larger in
// magnitude than ten smallest normalised doubles.
Real singularityTolerance();

}  // namespace pelmox
