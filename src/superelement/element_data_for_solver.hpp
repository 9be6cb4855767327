// Element data of one subelement in the solver's layout, for the fetch of the open
// superelement: the packed symmetric matrix of a kind (PSLK52 with PSLM22), with the
// superelement's point masses on the diagonal for the mass kinds, and the load matrix
// (PSLR53) with the superelement's concentrated loads. Point masses and concentrated loads go
// to the owner of their freedom (control arrays 8 and 7: the first subelement fetched whose
// list holds it), in every pass of the open.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Packed element matrix (order NIDX, lower triangle by columns) of subelement JSUB in AP for
// KIND (1 stiffness, 2 mass, 3 damping, 4 geometric; 12/14 subtract SHIFT times the mass or
// geometric stiffness from what AP holds). JSUB 0 on return after a transformed subelement.
// IERR 0; -2 transformation; -3 list; -4 IWORK; -5/-7 block read or add; -9; attach's flag.
void PSLK52(Int IELT, Int& JSUB, Int KIND, Int KPCD, Int KPLC, Int KPAR, Int& KTOP, Int& KLIST,
            Int& NIDX, Int& MAXIDX, Real* AP, Real* WSUB, Real SHIFT, Int& IERR);
// Adds the symmetric supermatrix of the MDI copy MDI (order NIDX) into the packed AP; SHIFT
// not 0 subtracts SHIFT times it. IERR 0; -5 block read; -7 order not NIDX.
void PSLM22(const Int* MDI, Int NIDX, Real* AP, Real* WSUB, Real SHIFT, Int& IERR);
// Load matrix R (NIDX rows, NLC columns out; room ROOM reals) of subelement JSUB: its own
// loads through MOSP53 and the superelement's concentrated loads Q (IDQ, or slot 103), padded
// or cut to |NCOLX| columns (0: MPCD word 5). IERR 0; 1 no L matrix; -2/-3 transformation or
// list; -4 IWORK; -5/-7 block read or add; -6 R too small; -9; attach's flag.
void PSLR53(Int IELT, Int& JSUB, Int UNUSED, Int KPCD, Int KPLC, Int KPAR, Int IDQ, Int& KQMDI,
            Int& KTOP, Int& KLIST, Int NCOLX, Int& NIDX, Int& MAXIDX, Int& NLC, Real* R,
            Int ROOM, Real* WSUB, Int& IERR);
// Forgets the descriptors PSLK52 and PSLR53 remember and the control-data words kept for a
// fetch sequence.
void resetElementDataForSolver();

}  // namespace pelmox
