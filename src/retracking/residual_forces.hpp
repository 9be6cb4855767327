// Residual forces of the equilibrium check of a retracked superelement: the matrix W* of one
// subelement, either W* = K·V* - P·L(J)* from its stiffness K, retracked displacements V*, load
// matrix P and its part L(J)* of the load-combination matrix (RRST77), or the plain -P·L(J)* of
// a subelement without retracking data (BAIF78), transformed by the subelement's group
// transformations when it has them; and the root mean square of a column (NORM78), by which
// the check measures the residuals.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// W* of subelement ISE (its MACD at IPMACD of array 40; L(J)* from IPMDIL; IPMPAR, IPMPRP,
// IPMLTT the parent's MPAR, MPRP and MLTT; IWORK free from IPWORK): IPMDIW its descriptor in
// array 41 (0 when the subelement has neither K nor P), also stored in MACD word 7; MACD word 2
// the part of L used. IERR 0; -1 reading MACD, K, P or ILT; -3 reading the allocation file;
// -4 writing MACD; -5 the allocation or a product failed.
void RRST77(Int ISE, Int IPMACD, Int IPMDIL, Int IPMPAR, Int IPMPRP, Int IPMLTT, Int IPWORK,
            Int& IPMDIW, Int& IERR);

// W* of subelement ISE for the equilibrium option IOPEQU (1 or 4: computed by RRST77; else
// MACD word 7, or -P·L(J)* without MACD), its descriptor copied into IWORK from IMDIW and
// transformed by the group transformations when IGTR is 1. IPLC, IPP the parent's MPLCD and
// MPAR copies in IWORK; IPL the load-combination matrix; IPMDIW in: a W* to release first
// (options other than 1 and 4), out: the W* (0 none). IERR 0; -1 release; -2 keeping IWORK;
// -3 restoring IWORK or reading the allocation file; -4 reading MACD; -5 reading P or ILT;
// -7 copying the descriptor; -20 a called step failed.
void BAIF78(Int IGTR, Int ISE, Int IPLC, Int IPP, Int IMDIW, Int IPL, Int IPMACD, Int IOPEQU,
            Int& IPMDIW, Int& IERR);

// Root mean square RNORM of column ILC of the rectangular supermatrix at IPMDI of array IAMDI.
// IERR 0; -2 a pointer not positive or ILC outside the columns; -3 not rectangular; -4 a
// transfer failed or WORK has no room beside the transfer's scratch submatrix.
void NORM78(Int IAMDI, Int IPMDI, Int ILC, Real& RNORM, Int& IERR);

}  // namespace pelmox
