// Column-contiguous supermatrices of the direct time integration: rectangular supermatrices
// (status 1000) whose columns lie one after another in one area of a matrix-data file, so
// that a column or the whole matrix is a plain word range; made by ORNOS, released by RENOS.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Status word of a column-contiguous supermatrix.
inline constexpr Int kColumnContiguousStatus = 1000;

// Establishes IPMDIV (MDI in array MDIV, MA in MAV): the row partitions of the template
// (MDIA, IPMDIA), NCOL one-column partitions, data NROW·NCOL words on IFILE, column j from
// (j - 1)·NROW after the area's first word (MA word 3), zeros when IZERO is 1. IERR 0; -3
// /IWORK/ too small for the description; -1 data handling (or the template unreadable).
void ORNOS(Int MDIA, Int IPMDIA, Int NCOL, Int MDIV, Int MAV, Int IFILE, Int IZERO, Int& IPMDIV,
           Int& IERR);

// Releases (MDIV, IPMDIV): an ordinary supermatrix as RESM03 does; a column-contiguous one its
// description, MA area and data area, then checks that its layout was the contiguous one.
// IERR 0; -2 status 1000 but not rectangular; -3 /IWORK/ too small; -4 the layout was not
// contiguous (released all the same); -1 data handling.
void RENOS(Int MDIV, Int IPMDIV, Int& IERR);

}  // namespace pelmox
