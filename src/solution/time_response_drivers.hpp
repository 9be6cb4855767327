// Time-domain response drivers of the top superelement, one load history after the other from
// the time table of the forced-response input: FREA91 integrates the coupled equations of
// motion step by step (FRSP CALTYP 4), MSUA91 superposes the selected modes, each modal
// equation integrated exactly between the output times (CALTYP 3). Both store displacement,
// velocity and acceleration of every output time and hand them to the retracking (XRET67).
// The damping matrices they make are released when they end and the words they found are put
// back, so that a later step sees the physical damping.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Direct time integration of IELT. IERR 0; -1 data handling; -2 a called service failed; -8 a
// zero on the diagonal of a diagonal mass; -9 a factorisation or the step integration failed.
void FREA91(Int IELT, Int& IERR);

// Modal superposition in time of IELT. IERR 0; -1 data handling; -2 a called service or the
// modal integration failed (a load time outside the load table included); -3 to -7 a modal
// transformation or transfer; -8 the work area cannot hold one mode's history.
void MSUA91(Int IELT, Int& IERR);

// One mode's history (the core of MSUA91): from the initial Y = (q, q') at the first load time,
// the modal equation q'' + COFF(1)·q' + COFF(2)·q = f(t) (f linear between the NTILO points
// TIMES, LOADS) carried exactly to each of the NTOUT output times OUTS; RESP receives per output
// q (less f/COFF(2) when SCORR is 1), q' and f − COFF(1)·q' − COFF(2)·q, f the load at the output
// time (interpolated in the table when INTERPOLATE is above 0, else that of the load point of
// the same number). An output not after the first load time holds the initial state. Returns
// 0, or -2 when the integration fails or an output has no load (outside the table).
Int modalHistory(const Real* COFF, Real* Y, Int NTILO, const Real* TIMES, const Real* LOADS,
                 Int NTOUT, const Real* OUTS, Int INTERPOLATE, Int SCORR, Real* RESP);

// True when /WORK/ holds a submatrix and one mode's history of NTILO load points and NTOUT
// output times (MAXSUB² + 2·NTILO + 4·NTOUT + 3 words); else false with the five lines that
// point to the ways around on the message unit.
bool modalHistoryFits(Int NTILO, Int NTOUT);

}  // namespace pelmox
