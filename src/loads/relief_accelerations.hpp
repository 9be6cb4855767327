// Inertia-relief accelerations carried down to a first-level superelement: STRN80 composes the
// 4x4 placement from the top superelement's axes to the first-level one's along a path of
// subelement positions, INRT80 rewrites the top superelement's acceleration records (BRIGAC
// form) in those axes and stores them as the first-level superelement's (MGLADI words 10-12).
#pragma once
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// TRANS (4x4 by columns) = T_n···T_1 along the NWR positions IDRETR from the top superelement
// IELTS; a trans-element uses up its position without a transformation. IERR 0; -1 data
// handling; -2 product; -5 an entry whose word 1 is 0, or a position outside the subelement
// list or past the GELMNT2 records.
void STRN80(Int IELTS, const Int* IDRETR, Int NWR, Real* TRANS, Int& IERR);

// The inertia-relief acceleration records of the top superelement IELTS, turned by TRANS, as
// those of first-level superelement IELT. IERR 0; -1; -3 a record outside the stored words or
// a last load case above IHLC; -4 no records; -5 reservation exceeded; -6 a record of another
// load case; -7 complex where the first-level case is real, or the reverse.
void INRT80(Int IELTS, Int IELT, const Real* TRANS, Int& IERR);

// The rigid-body accelerations a = GMASS^-1 F of the INRF range of the top superelement IELT,
// F its load sums (forces and moments about the origin), stored as BRIGAC-form records in
// MGLADI words 10-12. IERR 0; -1; -2 singular mass or a failed product; -3 mass missing or a
// bad range; -4 load sums missing; -5 reservation exceeded.
void INRA80(Int IELT, Int& IERR);
// The stored INRF card into AREA (AREA[0] its value count, AREA[k] field k) and the load-column
// count NLT of IELT: 1 when inertia relief has work to do, 0 without the card or load columns,
// -1 after a data-handling failure.
Int reliefCard(Int IELT, std::vector<Real>& AREA, Int& NLT);
// The load-case range of the card AREA (fields 2 and 3; not above 0.5: 1 and IHLC) and the
// words its acceleration records take (21 per complex, 17 per real case of NLT columns). False
// for a last case above IHLC or an empty range.
bool reliefRange(const std::vector<Real>& AREA, Int IHLC, Int NLT, Int& FIRST, Int& LAST,
                 Int& RESERVE);

}  // namespace pelmox
