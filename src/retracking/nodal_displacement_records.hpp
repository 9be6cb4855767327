// Nodal displacement records of a retracked superelement and the services of the displacement
// printers: the walk of the displacement matrix node by node and result column by result
// column (MDVA74), the enumeration of the result cases of the results file (RESC78) and the
// expansion of one harmonic's displacements round the circumference (CIRC78).
#pragma once
#include <functional>

#include "platform/types.hpp"

namespace pelmox {

// The nodal record writer MDVA74 hands each node's values to (IRES, INOD, ICPLX, ND, IARB,
// ITRANS, values, IOP, IERR); it starts at VDVA74 and tests may replace it.
inline std::function<void(Int, Int, Int, Int, Int, Int, const Real*, Int, Int&)> nodalRecordWriter;
// Points the writer back at VDVA74.
void resetNodalRecordWriter();

// Writes the record of every selected node (IASELN/IPSELN; IPSELN 0 all) and result column of
// the type-5 displacement matrix IPMDI (array 41), whose columns the table from word IPMRES + 1
// of array 80 names; nodes' rows from MPLCD(15) = IPMSFI; transformed nodes IPMIGT/NIGT of
// array 20. IERR -1 data handling or a failed submatrix read, -2 the writer failed, -3 not type
// 5 or a column partition wider than MAXSUB, -4 work area below two submatrices, -5 rows ended
// inside a node, -6 a value that is not finite (the node, by its number from word IPMEXT of
// array 77 on when IPMEXT is positive, and its result case named on the print file and IW;
// nothing of that node is written).
void MDVA74(Int IARB, Int IPMDI, Int IPMRES, Int IPMSFI, Int NIG, Int IPMIGT, Int NIGT,
            Int IASELN, Int IPSELN, Int& IERR, Int IPMEXT = 0);

// The next result column's case (start with IRES 0, ICPLX 0): ICASE, KIND, INDEX, VALUE from
// its RDRESREF record; ICPLX -1 a real part, then 1 for its imaginary part. IERR 1 past the
// last case (ICASE = IRES).
void RESC78(Int& IRES, Int& ICPLX, Int& ICASE, Int& KIND, Int& INDEX, Real& VALUE, Int& IERR);

// Expands NVEC vectors of NROW words at IPROUT of IFILE into NSTPC points each round the
// circumference for harmonic NFH of /AXMA/; IPROUT returns the expanded vectors' address.
void CIRC78(Int NVEC, Int NROW, Int& IPROUT, Int& IERR, Int IFILE);

// Entry of a step of the sibling nonlinear program, which this program does not contain:
// prints its line and fails with IERR -1. Its fourteen other arguments are not used.
void POSW(Int& IERR);

}  // namespace pelmox
