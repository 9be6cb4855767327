// Equilibrium check of a retracked superelement: the internal nodal forces its own solution
// produces at its freedoms against the external forces acting on it, for every result case;
// the difference (the residual forces) goes to the residual print. The PAC list names, per
// subelement, the position of its retracking control data for the check and the later steps.
#pragma once
#include <functional>

#include "platform/types.hpp"

namespace pelmox {

// The PAC list of the superelement of branch IPMPAI (IELTS itself when IPMPAI is not positive)
// of load pointer IPL: NSE words from IPMPAC in array 66, word i the position of subelement
// i's MACD in array 40 or 0. IPMPAC unchanged for a superelement of negative NSE. IERR 0, -1
// data handling, -2 the retrack-set entry or a branch lookup failed.
void MPAC78(Int IELTS, Int IPL, Int IPMPAI, Int& IPMPAC, Int& IERR);
// When set, EQUI78 hands each residual to this print (IPRESI, NNODES, ILT, ISEBUI, IERR) in
// place of PDIF78; tests use it to read the residual it formed.
inline std::function<void(Int, Int, Int, Int, Int&)> equi78ResidualPrint;
// When set, EQUI78 takes the three internal-force matrices from this step (the arguments of
// MERR78) in place of MERR78; tests use it to hand in forces of their own.
inline std::function<void(Int, Int*, Int, Int, Int, Int, Int&, Int&, Int&, Int&)>
    equi78InternalForces;
// Checks the equilibrium of superelement MACD(1) (path IPMPA in array 36, 0 at the top; retrack
// set ILASTR; IOPEQU 1/2 plain run level 1/above, 4/3 split run) and, for load cases (ILOOP
// above 4), prints the residual forces. The internal-force matrices are released at the end,
// RINT(R)* unless it became MACD(7). IERR 0; -1/-2 data handling; -3 REXT* or -7 the
// residual not allocated; -4/-5 the mother's reference or the path not read; -6 the path not
// restored; -8 a release failed; -20 a called routine failed. Every non-zero flag, and a split
// run whose superelement does not take part in the check, ends with the warning on the print.
void EQUI78(Int IELTS, Int ILASTR, Int* MACD, Int IPMPAC, Int IPMPA, Int IOPEQU, Int ILOOP, Int& IERR);

}  // namespace pelmox
