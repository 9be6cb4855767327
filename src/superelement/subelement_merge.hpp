// Merge of subelement matrices into a superelement: MERK52 adds the reduced symmetric matrices
// (stiffness, consistent mass, damping, geometric stiffness) of all subelements of an element
// type into its six class blocks of that kind, through the combined description MDIB, the
// transfer records of each subelement's rows and one held source and one held target submatrix.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Merges kind KIND (1 stiffness, 2 mass, 3 damping, 4 geometric stiffness) of all subelements
// of IELT. IERR 0; 600+KIND a subelement lacks the matrix; -(600+KIND) nothing merged; -1 MDIB,
// -2 transformation, -3 records, -4 IWORK, -5 source, -6 target, -7/-8 adding, -9 write-back
// of the addresses, -10 attaching files, flag-10 a data-handling failure.
void MERK52(Int IELT, Int KIND, Int& IERR);

// Merges the diagonal (lumped) mass (KIND 2) or damping (3) of all subelements of IELT into its
// three diagonal blocks (ss, ii, rr). IERR as MERK52; 600+KIND also for a subelement matrix that
// is not diagonal.
void MERD52(Int IELT, Int KIND, Int& IERR);

// Merges the load matrices of all subelements of IELT (prepared by MOSP53: combined with L,
// transformed) into its load blocks Rs, Ri, Rr. IERR 0; 1 no L (nothing merged); 2 no load was
// merged; -1 MDIB or the write-back of the addresses; -2 preparation; -3 records; -4 IWORK;
// -5 source; -6 target; -7 adding; flag-10 data handling; the attach step's own flag.
void MERR53(Int IELT, Int& IERR);
// Adds subelement G's rectangular matrix (its description copied at IWORK position SUBPOS, type
// 5, the columns partitioned as the target's) row by row into the row-stacked combined
// description at IWORK position MDIB (NPK row partitions; IP2 the MPLCD work copy), through the
// transfer records of G's output groups, target partition by target partition. SRC and TGT hold
// the source and the target submatrix (MAXSUB² each); IAOLDT, NRT, NCT the target held, as
// REWS50 keeps them; HELD set once a target was fetched (its last write-back is the caller's).
// Returns 0; -3 the records failed; -4 IWORK too small or a record unreadable; -5 source,
// -6 target access; -7 adding.
Int mergeSubelementRows(Int G, Int SUBPOS, Int MDIB, Int NPK, Int IP2, Real* SRC, Real* TGT,
                        Int& IAOLDT, Int& NRT, Int& NCT, bool& HELD);
// Adds the diagonal matrix IPML (type 2, rows over the output-group positions MIOGC) of IELT
// itself into its diagonal mass (KIND below 3) or damping blocks. IERR 0 (also for a matrix of
// another type, with a line); 1 IPML below 1; -1 MDIB or write-back; -2 records; -3 IWORK;
// -4 source; -5 target; -6 adding; flag-10 data handling.
void ADDD54(Int IELT, Int KIND, Int IPML, Int& IERR);
// Adds IELT's external nodal loads Q (slot 103, type 5, rows over MIOGC) into its load blocks.
// IFLAG is passed as 0. IERR 0 (also for Q of another type, with a line); 1 no Q, or Q without
// stored submatrices; -1 MDIB; -2 records or write-back; -3 IWORK; -4 source; -5 target;
// -6 adding; flag-10 data handling.
void ADDQ54(Int IELT, Int& IFLAG, Int& IERR);

// The nine-character kind name of KIND ("STIFFNESS", "MASS", "DAMPING", "GEOMETRIC").
const char* mergeKindName(Int KIND);

}  // namespace pelmox
