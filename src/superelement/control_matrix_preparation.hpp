// Control-matrix preparation of an element type (PREM51): from the input groups and their
// connection to the subelements it classifies the freedoms (specified, internal, retained),
// builds the output groups and their control matrices, numbers freedoms and output groups class
// by class, partitions them, derives the block pattern of the symmetric matrices with the
// fill-in of the reduction (the submatrix status table) and stores everything in the control
// data. All control arrays are reached through the work copy's MPLCD (RCDW51 and companions).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prepares IELT from its forward work copy at IWORK position IP. IERR in and out, merged by
// PERR51 (the first error wins; a warning stands until an error arrives).
void PREM51(Int IELT, Int IP, Int& IERR);

// Prints and merges the step's error word E into IERR, then clears E.
void PERR51(Int& E, Int& IERR);
// Classifies the freedoms and builds the output groups (MPAR words 9-12, arrays 1, 22, 23).
// E 0; -1 wrong freedom numbers; 1 a group specified as a whole in both lists.
void IGRP51(Int MPAR, Int MPLCD, Int& E);
// Renumbers the output groups class by class (MSFOG, MIOGC, MPAR words 13-15).
void OGRP51(Int MPAR, Int MPLCD);
// Builds MPOGC, MOGC, MSET and NSET. E 0 or -2.
void CHIG51(Int MPCD, Int MPAR, Int MPLCD, Int& E);
// Fixed partitions of at most MAXSUB freedoms per class into array 5 (MPAR words 17-19).
void fixedPartitions(Int MAXSUB, Int MPAR, Int MPLCD);
// Builds the submatrix status table with the fill-in of eliminating partitions IPS..NPK1-1.
// E 0; -3 MPOGC/MOGC; -4 an output group outside the partitions; 2 a zero diagonal submatrix.
void CHOG51(Int IPS, Int NPK1, Int MPCD, Int NOG, Int MPLCD, Int& E);
// Allocates the control matrices and stores MPCD, MPLCD (in a fresh block) and MPAR.
void ALMA51(Int IELT, Int MPCD, Int MPLCD, Int MPAR, Int& E);
// Copies the partition starts behind the status table. E 0; -1 IWORK; -4 data handling.
void MSMD51(Int IELT, Int MPCD, Int MPLCD, Int MPAR, Int WORKPOS, Int& E);

// Prints an element type's control data from its forward work copy: IOPT 0 the submatrix
// status map, 1 the records, 2 the records and the map, 3 or more all; negative nothing.
void MSPR50(Int IELT, Int IOPT, Int MPCD, Int MPLCD, Int MPAR);

}  // namespace pelmox
