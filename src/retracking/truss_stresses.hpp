// Stresses of truss elements (TESS, element type 10) in the retracking: the axial stress SIGX at
// the middle of the bar for every result case, from the element's displacements V by Hooke's
// law on the elongation, less an initial strain and plus an added stress per result case;
// printed, and written as one RDPOINTS record and an RVSTRESS record per result case. TCOS78
// gives the direction cosines of the bar's axis.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The material record STRU78 found last: reference IREFNO of superelement IELT (its reference
// index at IP63, MLADI at IP57) stands on matrix-data file FILE from data word ADDRESS.
struct TrussMaterialCache {
  Int IELT = 0, IP63 = 0, IP57 = 0, IREFNO = 0, file = 0, address = 0;
};
inline TrussMaterialCache trussMaterialCache;
// Forgets the remembered material record.
void resetTrussMaterialCache();

// Direction cosines C (3 x 3, column-major) of the line from point 1 to point 2 (X, Y, Z: 2
// each): local x along the line, local y horizontal (or, within about 5.7 degrees of global Z,
// in the global XZ plane), local z = x × y. IOP 1 the axes as columns of C, 0 as its rows. IERR
// -2 IOP not 0 or 1, or a line too short; -3 and -4 degenerate axes. Reports on unit LP.
void TCOS78(Int IOP, const Real* X, const Real* Y, const Real* Z, Real* C, Int IPSW, Int LP,
            Int& IERR);

// SIGX of truss ISE of superelement IELT for every result column of its V (MACD at word
// IPMPAC + ISE - 1 of array 66; result cases from word IPMRES + j of array 80). IPRINT > 1
// prints, ISTOR > 0 writes the records; GELM(NGELM) the element record; ILOOP up to 4 heads the
// table "DDVECTOR", else "LOADCASE". IERR -1 data handling, -2 GELM word 2 not ISE, a node
// outside the node table or a bar of zero length, -3 IBLO80, FREF80, TCOS78, DPOI74 or VSTR74,
// -4 no material or not MISOSEL, -5 an extra matrix of several row partitions, -6 columns that
// do not agree, -7 more than 12 freedom values, -8 control data beyond NIWORK, -65 freedoms
// outside 6..12.
void STRU78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int ILOOP, Int& IERR);

}  // namespace pelmox
