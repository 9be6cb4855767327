// Stresses of the curved thick shells in the retracking: SSQU78 for the 8-node quadrilaterals
// (SCQS 28, MCQS 29, LCQS 35) and SSCT78 for the 6-node triangles (SCTS 26, MCTS 27, LCTS 34).
// Every layer gets NZE thickness points above each in-plane point; the five stresses of a point
// (SIGX, SIGY, TAUXY, TAUXZ, TAUYZ) are turned into the point's stress system (normal, and the
// projection of the LOCS or BNTRCOS reference direction, a global axis where that fails),
// printed, and stored as RDPOINTS and RVSTRESS records. Layered shells are computed on their
// laminate's mid-surface (LCMX80, VECC30) with the layers in the sorted order of SLAY80.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Room of the stress-tensor slots handed to the geometric stiffness (9 words a slot).
inline constexpr Int kCurvedShellSigSlots = 28;
// Whether the real cases that are only stored (nothing printed, traced or handed to the
// stiffness) have their stresses formed for up to four cases at once
// (curvedShellStressesTogether; the first case's points formed without their stresses) rather
// than case by case. On by default; tests compare the stored words with it off.
inline bool shellCasesStressedTogether = true;

// Stresses of curved shell ISE of superelement IELT for all its result cases. IPRINT >= 2 prints
// the table, >= 3 also the changed stress systems; ISTOR > 0 stores the records; IPMPAC, IPMRES,
// ILOOP as for every stress routine; IPLOCE the local-axes warning list in array 83. XLAMBI
// (NNOD, 3, 3) receives the nodal axes; with ISTIF 1 SIG (9 words a slot, kCurvedShellSigSlots
// slots) the stress tensors in element axes of the last result case. IERR 0; -1 data handling or
// a record not stored; -2 GELM of another element or a node beyond the node table, TRIC74
// failed; -3 FREF80 failed; -4 integration data or BNTRCOS record wrong, MATNO 0, a single-layer
// type given a material of several layers; -5 NZE outside 2..4, more than 7 triangle points;
// -6 the kernel failed; -7 a displacement column of other than 6·NNOD rows; -8 LOCS78, GTHI80,
// LCIN80, the nodal axes, SLAY80, LCMX80, THIL78, INCM74 or VECC30 failed; -25 IWORK or WORK too
// small; -45 DELM86, STRA79 or TRIP30 failed; -55 ISTIF 1 for a sandwich, layered or several-layer
// element; -65 layer data of other than 10·NLAY words; -85 initial values that do not match the
// displacements, or a count of result cases that does not add up.
void SSQU78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int IPLOCE, Int ISTIF, Int ILOOP, Real* XLAMBI, Real* SIG, Int& IERR);
// The same for the 6-node triangles; a triangle rule the results file cannot picture is computed
// and printed but not stored.
void SSCT78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int IPLOCE, Int ISTIF, Int ILOOP, Real* XLAMBI, Real* SIG, Int& IERR);

}  // namespace pelmox
