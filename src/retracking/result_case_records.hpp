// Result-case records of a results interface file: the result cases of a superelement tree are
// numbered over all its retrack sets, each set's numbering list is kept in control-data array 80
// (word 8 of the set's entry in array 38 points to it), the pointer tables of every result data
// group the tree's superelements fill are established, and one "RDRESREF" record per result
// case (with "RDMLFACT" modal load factors of an eigenvalue set) is written.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Numbers the result cases of the tree with top IELTS and writes their records; IELT the
// superelement whose selection and sizes are used; IPRINT above 0 has the velocity and
// acceleration tables established whatever the selection. IERR 0, -1 data handling, -2 a called
// routine, -3 retrack-set entries shorter than 8 words, -4 a load-case set without its step
// count, -5 a writer did not produce the set's result cases, -6 no result case at all.
void RESC74(Int IELTS, Int IELT, Int IPRINT, Int& IERR);
// "RDRESREF" records of eigenvalue set IMPMAR (its numbering list at IPMRES of array 80; IRES
// the last result case used, in and out). IERR -2 record layer, -3 not a diagonal vector, -4
// more values than NWORK, -5 no eigenvalues or more of them than the set has load columns.
void EIGC74(Int IMPMAR, Int IELTS, Int IPMRES, Int& IRES, Int& IERR);
// As EIGC74 for a linear buckling set (result type 9, the eigenvalue itself as the value).
void LBUC74(Int IMPMAR, Int IELTS, Int IPMRES, Int& IRES, Int& IERR);
// "RDRESREF" records of set IMPMAR of result kind ILOOP from the prototypes the solution
// stored. IERR -2 record layer, -3 no record table, -4 not a record table, -5 a prototype of
// more than 49 words or more list entries than load columns, -6 a kind without prototypes.
void RREF74(Int IMPMAR, Int ILOOP, Int IELTS, Int IPMRES, Int& IRES, Int& IERR);
// "RDRESREF" records of nonlinear step results (IPLOAD: the step count's position in array 61).
// IERR -2 record layer or an interface of the nonlinear program, -5 IPLOAD below 1 or more
// list entries than load columns.
void NLRC74(Int IMPMAR, Int IELTS, Int IPLOAD, Int IPMRES, Int& IRES, Int& IERR);
// "RDMLFACT" records of the modal load factors of top IELTS, numbered from IRESIN + 1; nothing
// when none are stored. IERR -2 record layer, -3 not a 6-column rectangular matrix, -4 more
// values than NWORK.
void MOLF74(Int IELTS, Int IRESIN, Int& IERR);
// IBOC 1 when superelement IELT has nodes with specified freedoms, else 0. IERR -1 data handling.
void IBOC74(Int IELT, Int& IBOC, Int& IERR);

}  // namespace pelmox
