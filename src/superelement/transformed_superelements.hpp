// Transformed superelements in the processing phase: TRAN91 gives a trans-element the parent's
// reduced stiffness, mass, damping, loads and geometric stiffness carried through its matrix T;
// TRAG91 with TRAG43 does the same for the generalised mass and damping of a parent reduced by
// component-mode synthesis. The mark slots 7 to 11 of the trans-element record what is done.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// KCTRR the reduction segment, KCTRS the saving segment (not read), KCTRSS the stress-stiffening
// segment. IERR 0 done; +1 nothing to do; -1 data handling; -2 stiffness or geometric
// stiffness; -3 mass; -4 damping; -5 load; -6 not a trans-element; -7 attaching the parent.
void TRAN91(Int IELT, const Int* KCTRR, const Int* KCTRS, const Int* KCTRSS, Int& IERR);
// The generalised mass and damping. IERR 0, -1 data handling, -2 attaching or TRAG43 failed.
void TRAG91(Int IELT, const Int* KCTRS, const Int* KCTRSS, Int& IERR);
// Element-entry word 9+IM of IELT := (parent's word 9+IM)·T on IFILE; IM 0 on return when the
// parent has no such matrix. IERR 0 or -1.
void TRAG43(Int IELT, Int IFILE, Int& IM, Int& IERR);

}  // namespace pelmox
