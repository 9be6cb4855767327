// Mode selection: EXEI80 turns an eigen solution (eigenvalues IPOM, eigenvectors IPFI, NOMS
// pairs) into the modes a later step uses, a contiguous range first..last copied into new
// supermatrices; after the subspace iteration it cuts the stored pairs to the number wanted,
// for modal dynamics (FRSP, array 56) and component mode synthesis (RCMS, array 73) it selects
// by count, by mode numbers or by a frequency window (FFNO88) and prints the modes used
// (UMOD80).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Selects modes of IPOM/IPFI (MDI positions in array 41; NOMS pairs): MADI 0 cuts to the first
// NOMS pairs (new matrices on MD file 13 of the file table); MADI 56 or 73 selects by the
// command data at IPMADI of that array, from the eigen solution stored for superelement IELT
// (above 0) when it holds one (new matrices on MD file 16). IPOM, IPFI, NOMS return the modes (the
// source unchanged when all of it is used). IERR 0; 1 fewer pairs than asked for (the last
// cut to what is stored); -1 control data or allocation; -2 the selection or reading the
// eigenvalues; -3 writing the eigenvalues; -4 reading and -5 writing the eigenvectors.
void EXEI80(Int IELT, Int& IPOM, Int& IPFI, Int& NOMS, Int IPMADI, Int MADI, Int& IERR);

// The first and last mode of the command's selection over the NOMS eigenvalues of IPOM: D(3) the
// count NFR, D(11)/D(12) the window FS1/FS2 in Hz (a negative whole number a mode number); D10
// returns D(10). IERR 0; 1 LAST cut to NOMS; -1 reading the command data; -2 reading the
// eigenvalues or the print; -3 FS1 above the highest frequency; -4 LAST below FIRST.
void FFNO88(Int IPOM, Int NOMS, Int& FIRST, Int& LAST, Int& D10, Int IPMADI, Int MADI,
            Int& IERR);

// Prints the frequencies of the modes FIRST..LAST of IPOM for modal superposition (MODE 1) or
// component mode synthesis (MODE 2); the line that all are used when they are all NOMS. IERR 0;
// -2 reading the eigenvalues failed.
void UMOD80(Int IPOM, Int FIRST, Int LAST, Int NOMS, Int MODE, Int& IERR);

}  // namespace pelmox
