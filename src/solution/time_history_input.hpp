// Time-history load input of the top superelement for a time-domain forced response: LOHI87
// turns every LOHI command into a 20-word entry of the time-history block (its first result
// case, number of result instants, SONO print selection, and the time-load, interpolation and
// selection matrices of the history, see time_load_matrices.hpp) and writes one RESF record per
// result instant into the table that ALRF80 keeps at MPLCD slot 163. CIMD80 copies the values of
// an identified command (the time lists TILO and TOUT) to a matrix-data file.
#pragma once
#include <span>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// Copies instance IDNR of ICHAR (element IELT, capacity NARR of A) to MDFILE: IADR (file, first
// word, count; a count of -1 is taken as 1), PAR the lookup's parameter. IERR 0, the lookup's
// positive warning (record not found), -1 allocation or write failed, -2 the lookup failed.
void CIMD80(std::string_view ICHAR, Int IDNR, Int IELT, Int NARR, std::span<Real> A, Int MDFILE,
            Int* IADR, Real& PAR, Int& IERR);

// Time-history block of superelement IELT in array IATIME from word IPTIME on (0 without LOHI
// data). IERR 0; -1 data handling or a cut LOHI record; -2 a lookup, copy, matrix builder or
// ALRF80 failed; -3 a SONO list longer than IWORK; -4 a history without TILO that lacks INCONO
// or TOUT, or one that needs the load matrix while there is none (the history's values are
// printed); -5 a continuation card naming another TILO; -6 an output index outside the output
// instants; -11 record length other than 49.
void LOHI87(Int IELT, Int IATIME, Int& IPTIME, Int& IERR);

}  // namespace pelmox
