// Stress-point choices of the solids: the grid of Gauss points a hexahedron's GELSTRP record
// asks for, its ICOREF (the superelement's table in control-data array 81) and the
// "RDIELCOR" record that gives the points in the element's internal coordinates, written the
// first time an element of that choice is stored. A choice that cannot be used falls back to
// the type's default points with a warning and a positive flag; the element's results are
// still produced.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Points per direction NSTRXI, NSTRET, NSTRZE and ICOREF of hexahedron ISE (IELTYP 20 or 21)
// of IELT from its GELSTRP reference ISTRPO; ISTOR > 0 also finds ICOREF and stores its
// "RDIELCOR" record when missing (ICOREF 0 otherwise). IERR 0; 1 to 6 the defaults used (2 by 2
// by 2, ICOREF IELTYP) after the warning on IW: 1 data handling, 2 lookup or results layer, 3 no
// GELSTRP record, 4 counts not allowed (IHEX 1..4 each, LHEX 2 or 3), 5 no ICOREF table, 6
// another type.
void ICGP74(Int IELT, Int ISE, Int IELTYP, Int ISTRPO, Int ISTOR, Int& ICOREF, Int& NSTRXI,
            Int& NSTRET, Int& NSTRZE, Int& IERR);

// Number of stress points NSTRP (1, 4 or 5) and ICOREF of 10-node tetrahedron ISE (IELTYP 31)
// of IELT from its GELSTRP reference ISTRPO; ISE 0 takes the default 4 points, ICOREF 31.
// ISTOR > 0 (or ISE 0) finds ICOREF and stores its "RDIELCOR" record when missing. IERR 0; 1
// to 6 the defaults used (4 points, ICOREF IELTYP) after the warning on IW, as ICGP74; flag 4
// (a count other than 1, 4, 5) also names the GELSTRP record on the print file.
void ICVT74(Int IELT, Int ISE, Int IELTYP, Int ISTRPO, Int ISTOR, Int& ICOREF, Int& NSTRP,
            Int& IERR);
// Points per level NSTRP (1, 4 or 7) and levels NSTRZE (1 to 3) and ICOREF of prism ISE
// (IELTYP 30 or 32) of IELT from its GELSTRP reference ISTRPO; ISE 0 takes NSTRP, NSTRZE and
// ICOREF as passed. ISTOR > 0 (or ISE 0) builds the "RDIELCOR" record in ARR (NARR words, at
// least NSTRZE + 13) and stores it when missing. IERR 0; 1 NSTRP 3 (no record, nothing
// changed); 1 to 6 otherwise the defaults used (2 levels of 4 points for IPRI, 1 for TPRI,
// ICOREF IELTYP) after the error lines on IW: 1 data handling, 2 lookup, results layer or
// ICMS74, 3 no GELSTRP record, 4 counts not allowed, 5 NARR too small, 6 another type.
void ICVP74(Int IELT, Int ISE, Int IELTYP, Int ISTRPO, Int ISTOR, Int NARR, Real* ARR,
            Int& ICOREF, Int& NSTRP, Int& NSTRZE, Int& IERR);

// Whether the "RDIELCOR" record ICOREF is on the current results file: 1 yes, 0 missing, -1 the
// results layer failed.
Int internalCoordinatesStored(Int ICOREF);

}  // namespace pelmox
