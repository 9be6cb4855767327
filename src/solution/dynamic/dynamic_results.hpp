// Hand-over of dynamic results to the retracking: after each load history (time domain) or
// frequency (frequency domain) the solution is added to the result arrays that ALLX67, ALLX66
// and ALVA66 made, and the load-combination matrix IPLSTA (a row per load case, a column per
// result case, or per real and imaginary part of one) receives the load amplitudes of each
// result case, so that R·IPLSTA is the load the retracking combines for it. Every accumulation
// is a product that adds to what the array holds; work matrices are rectangular (arrays 41 and
// 42), all zero on MDFI word 22, and released before the routine returns. Every routine reports
// through its own IERR, writes its error return on IW and traces under IPSW06 (LSPL27 and
// LINC27 under IPSW02) above 3.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Adds load history ILOHI's solution IPXSOL (a row per freedom, displacement, velocity and
// acceleration of each output time) to IPXRET(1..3) in its result columns, gives IPLSTA its load
// amplitudes (with a retracking record, array 72 word 5; else IPLSTA 0), has the nodal responses
// printed (WNOD67), writes the record -1, IPLSTA, 0, -1 and clears record words 6-11 (ZEPL67). A
// history without load amplitudes among several leaves its IPLSTA columns zero. IERR 0, -1 data
// handling, -2 a getter, LSPL27, LINC27, RETR·LOHI, WNOD67 or ZEPL67, -3 a selection times H,
// -4 adding to IPXRET, -5 TILO·TOUT or M·H, -6 adding M·H to IPLSTA.
void XRET67(Int IELT, Int KEY, Int ILOHI, Int IPXSOL, Int* IPXRET, Int& IPLSTA, Int& IERR);
// NSPLIT selections IPLSPL(k) (a row per column of X = (IAMDIX, IPXI), the columns of C =
// (IAMDIC, IPCOL); MDI in IAMDIL, MA in IAMAL, zero on IFILL) with 1.0 at (k + (E-1)·NSPLIT, E):
// X·IPLSPL(k) gathers every NSPLIT-th column of X from column k. IERR 0, -1 data handling, -2 an
// element write, -3 IPXI or IPCOL below 1 (or NSPLIT below 1), -4 X's column count not a
// multiple of NSPLIT, -5 C's column count not X's divided by NSPLIT.
void LSPL27(Int IAMDIX, Int IPXI, Int IAMDIC, Int IPCOL, Int NSPLIT, Int IAMDIL, Int IAMAL,
            Int IFILL, Int* IPLSPL, Int& IERR);
// Placement IPL (a row per column of A, the columns of B; MDI in IAMDIL, MA in IAMAL, zero on
// IFL) with 1.0 at (o, ICOL + o - 1) for o = 1..NCOL. IERR 0, -1 data handling, -2 an element
// write (a place outside the matrix included).
void LINC27(Int IAMDIA, Int IPA, Int IAMDIB, Int IPB, Int ICOL, Int NCOL, Int IAMDIL, Int IAMAL,
            Int IFL, Int& IPL, Int& IERR);
// Sets words 6-11 of the record of load history ILOHI to 0. IERR 0, -1, -3 ILOHI outside
// 1..NLOH.
void ZEPL67(Int KEY, Int ILOHI, Int& IERR);

// Adds the real and imaginary solutions IPXR, IPXI (one column per solution ISOL..ISOL+NLCP-1;
// IPXI below 1: none) to their result columns of IPXTOT and, when IPLSTA is positive, the load
// combinations IPLPRE, IPLPIM to those of IPLSTA. IERR 0, -2 GLSI66 or the real part, -3 the
// imaginary part, -4 and -5 the two IPLSTA updates, -1 a release.
void XRET66(Int KEY, Int ISOL, Int NLCP, Int IPXR, Int IPXI, Int IPLPRE, Int IPLPIM, Int IPXTOT,
            Int IPLSTA, Int& IERR);
// Placements of the frequency's solutions: IPLSRE, IPLSIM (a row per column of IPLPRE and
// IPLPIM, the columns of IPLSTA, or of a 1 x 2·NLRES template when IPLSTA is below 1) with 1.0 at
// (E, 2S - 1) and (E, 2S), S the result case of solution ISOL + E - 1 (the solution itself when
// word KEY + 2 is below 1, else the result-case table). IERR 0, -1 data handling, -2 an element
// write.
void GLSI66(Int KEY, Int ISOL, Int NLCP, Int IPLSTA, Int IPLPRE, Int IPLPIM, Int& IPLSRE,
            Int& IPLSIM, Int& IERR);
// Scales IPXR and IPXI (below 1: none) by SCAL in place and adds them to their result columns of
// IPXTOT (the modal response passes -ω² and its acceleration array); IPLSTA only shapes the
// placements. IERR 0, -2 GLSI66, the scaling or an accumulation, -1 a release.
void ACVE66(Int KEY, Int ISOL, Int NLCP, Int IPXR, Int IPXI, Int IPLPRE, Int IPLPIM, Real SCAL,
            Int IPXTOT, Int IPLSTA, Int& IERR);

}  // namespace pelmox
