// Allocation of a superelement's supermatrices before the merge: the six class blocks of a
// symmetric kind (KALL51: stiffness, consistent mass, damping, geometric stiffness), with their
// file space following the submatrix status table; and the distribution of the addresses of a
// combined description back into the blocks (PDAK52 for the six symmetric blocks, PDAR50 for
// the three row-stacked ones), which the merge uses as well.
#pragma once
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// Allocates the six blocks of KIND (1 stiffness, 2 consistent mass, 3 damping, 4 geometric
// stiffness; -1 stiffness without file space for fill-in blocks coupling internal rows and
// retained columns) of element type IELT on matrix-data file IFILE and stores their MDI pointers
// in MPLCD (slots 105.., 120.., 130.., 230..). IERR 0; -1 IWORK too small; -4 data handling;
// -9 the distribution of the addresses failed.
void KALL51(Int IELT, Int IFILE, Int KIND, Int& IERR);

// Allocates the diagonal (lumped) mass (KIND 2) or damping (3 or more) of IELT as three
// one-column blocks ss, ii, rr (slots 120, 122, 125 or 130, 132, 135; the other three of the
// kind cleared) on IFILE, every partition written with zeros. IERR 0; -1 IWORK; -2 no freedoms;
// -3 data handling.
void DALL51(Int IELT, Int IFILE, Int KIND, Int& IERR);
// Allocates the load blocks Rs, Ri, Rr of IELT (slots 111-113; an empty class gets 0) with the
// column partitions of Q (slot 103), else of L (slot 102; a unit L: of the first subelement's
// reduced loads), else (OPTION <= 0) of slot 104; sets MPCD word 5 to the column count; file
// space on IFILE is reserved, not written. OPTION > 0 also allocates slot 104 over the
// specified rows when it is not set. IERR 0; -1 IWORK; -2 L of a wrong type; -3 no matrix to
// take the columns from; -4 Q of a wrong type or data handling; -5 a unit L and no subelement
// with loads; -6 the combined description failed; -7 no freedoms.
void RALL51(Int IELT, Int IFILE, Int OPTION, Int& IERR);
// Sets the existing load blocks of IELT to zero: Rs (and with OPTION > 0 first the
// prescribed-displacement matrix, slot 104) when NSF > 0, Ri when NIF > 0, Rr when NRF > 0.
// IERR 0; -1 a zeroing failed; -4 data handling.
void RZER53(Int IELT, Int IFILE, Int OPTION, Int& IERR);

// Partition starts of a superelement's freedoms (NPK+1 values) from its forward work copy
// (MPLCD at IP2, MPAR at IP3): the copy behind the status table when one is stored (its second
// start at least 2), else MAXSUB-sized partitions class by class.
std::vector<Int> partitionStarts(Int IP2, Int IP3, Int npk);

// Writes the entries of the combined MA (array IAMA; combined MDI at IWORK position POS) back
// into the MAs of the six symmetric blocks IPMAT (MDI pointers, 0 for an empty class), NPK the
// three partition counts. E 0; -8 the combined description does not fit; -2..-7 the block ss..rr
// did not match.
void PDAK52(const Int* NPK, const Int* IPMAT, Int POS, Int IAMA, Int IFILE, Int& E);
// The same for three row-stacked blocks; E -8, or -b for block b.
void PDAR50(const Int* NPK, const Int* IPMAT, Int POS, Int IAMA, Int IFILE, Int& E);

}  // namespace pelmox
