// Load preparation of a superelement during data generation: PMAT80 creates the directory of
// derived load data MGLADI (control-data array 67, 45 words) and runs, timed and by level, the
// steps that index and clean the superelement's load records before node loads, element
// matrices and element loads are formed: the side definitions split off the surface-load
// records (RBEU80, array 65), the element type tables (ELTY80, arrays 53, 54, 76), the
// reference and direct indexes, the load-combination check of higher levels, the load control
// array, the index of the nodal acceleration records (LCOA80, array 81), the eccentric beam
// data and the inertia loads of 2-node beams. Messages go to the message unit IW of /SAFE/,
// input errors also to the print file.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prepares the loads of superelement IELT (type ISE, used in messages; LEVEL its level; NEWLOA
// true when only its loads are generated again and its MGLADI stays). IERR 0, -1 a failed
// data-handling call of its own, -2 a step returned a negative flag (later steps do not run);
// a step's positive flag is not passed on.
void PMAT80(Int IELT, Int ISE, Int LEVEL, bool NEWLOA, Int& IERR);

// Element type tables of a first-level superelement from its GELMNT1 records: counts per type
// (array 53, 100 words), type and external number per internal element (arrays 54 and 76), and
// the type in the array-12 word named by each element's entry. IERR 0, -1, -3 internal element
// number outside 1..NSE, -4 element type outside 1..100.
void ELTY80(Int IELT, Int& IERR);

// Splits the side definitions (kind 3) off the BEUSLO records: the side number of each such
// record goes to IASIDE (array 65, NSE words) and the record leaves the group, which is
// rewritten on the file of MDFI word 2 when other records stay. IERR 0, -1, -3 NSE below 1,
// -4 element number outside 1..NSE, -5 the rewritten group outgrows its area, -6 no area.
void RBEU80(Int IELT, Int& IERR);

// Index NACC (array 81, from MPLCD word 81) of the nodal acceleration records BNACCLO by node
// and load case; MPLCD word 81 is 0 without records. IERR 0, -1, -3 or -4 a bad record, -5 NLT
// above NIWORK, -6 two records for one node and load case, -7 the claimed area moved.
void LCOA80(Int IELT, Int& IERR);

}  // namespace pelmox
