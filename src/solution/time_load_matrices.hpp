// Time-load, interpolation and selection matrices of a load history: sparse type-5 supermatrices
// (MDI in control-data array 41, MA in array 42) that, multiplied onto the top superelement's
// load matrix P, give the load at every TILO instant (LTIL87: one LCOM entry per instant;
// LHIS87: one LCOM combination times the history row of HIST87), carry the loads to the TOUT
// instants (LLIP87, linear between instants, constant outside) and keep the instants an INDT
// list names (LSEL87). A column model IPB of -1 makes a new one-row description with the
// needed columns; a positive one lends its column partitions. Elements are stored one at a time
// through a one-submatrix buffer, so blocks that receive none stay zero blocks without space.
#pragma once
#include <string_view>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// The global identified command NAME with identifier ID expanded into LIST (capacity CAP, the
// list resized to it): 0, or -2 for any lookup status other than 0 (a command or identifier not
// given included). LENGTH and PAR as CARI80 gives them.
Int lookUpIdentified(std::string_view name, Int ID, Int CAP, std::vector<Real>& list,
                     Int& LENGTH, Real& PAR);

// Time-load matrix of LCOM IDLCOM (with its SCAL factors) for P = IPA: element (k-th load
// case, k) the k-th factor. IPLC -1 when the LCOM is the plain series 1, 1, NLC without SCAL.
// IERR 0, -1, -2 a lookup or the element store failed, -3 arguments, -4 too many load cases.
// Always writes " OUTPUT FROM LTIL87 : IPLC =" on IW.
void LTIL87(Int IPA, Int IPBL, Int MDFILE, Int IDLCOM, Int NLC, Int& IPLC, Int& IERR);
// Time-load matrix of history IDHIST at the TILO instants IADTIL (file, first word, count):
// the LCOM IDLCOM combination vector of P = IPA times the history row, or the row alone
// without LCOM. IPLC > 0 on entry receives the product added to what it holds. IERR 0, -1, -2 HIST87, LCOM80 or
// MULT21 failed, -3 arguments.
void LHIS87(Int IPA, Int IPB, Int MDFILE, Int IDHIST, Int IDLCOM, const Int* IADTIL, Int& IPLC,
            Int& IERR);
// Fills the 1 x n history row IPLHIS from HIST IDHIST at the n TILO instants IADTIL. IERR 0,
// -2 lookup or write failed, -4 too long, -5 instants not ascending.
void HIST87(Int IDHIST, const Int* IADTIL, Int IPLHIS, Int& IERR);
// Interpolation matrix from the TILO instants IADTIL (the columns of IPA) to the TOUT instants
// IADTOU. IERR 0, -1, -2 the element store failed, -3 arguments or an empty list, -4 too many
// instants, -5 instants not ascending.
void LLIP87(Int IPA, Int IPB, Int MDFILE, const Int* IADTIL, const Int* IADTOU, Int& IPLLIP,
            Int& IERR);
// Selection matrix of INDT IDINDT over the columns of IPA: element (index k, k) = 1; NWINDT the
// number of indices. IERR 0, -1, -2 lookup or element store failed, -3 arguments, -7 the last
// index beyond the instants (input-error texts on both files).
void LSEL87(Int IPA, Int IPB, Int MDFILE, Int IDINDT, Int& NWINDT, Int& IPLS, Int& IERR);

}  // namespace pelmox
