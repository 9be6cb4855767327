// Modal equations of the harmonic response: at one circular frequency every selected mode is
// solved on its own, Y_i = P_i / ((λ_i − ω²) + i·(ω·c_i + g_i)), with the diagonals of the modal
// viscous (MPLCD word 148) and structural (word 149) damping that MDAM80 left; MSTA66 takes the
// static part P_i/λ_i of the retained modes out of the modal response. All work is done on
// diagonal-vector supermatrices on the modal work file (word 16 of the MD-file table).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// IPYR, IPYI (new, type 5, with the partitions of IPYRR and IPYRI; the caller owns them) = the
// modal response of the modal loads IPYRR + i·IPYRI for the eigenvalues IPOM of IELT at OMEGA.
// IERR 0; -1 data handling while making the matrices (or after the releases); -2 forming
// λ − ω², the viscous damping, d·d, the reciprocal (with the resonance lines when an undamped
// mode is excited at its eigenfrequency); -3 the structural damping or its sum with the viscous
// one, w·w; -4 .. -9 the products of the real and imaginary parts.
void MOSO26(Int IELT, Int IPYRR, Int IPYRI, Int IPOM, Real OMEGA, Int& IPYR, Int& IPYI,
            Int& IERR);

// IPYR ← IPYR − Λ⁻¹·IPYRR and IPYI ← IPYI − Λ⁻¹·IPYRI in place, Λ = IPOM. IERR 0; -1 data
// handling; -2 reading the eigenvalues or the real update; -3 writing Λ⁻¹ or the imaginary
// update; -4 /WORK/ smaller than 2·NOMS + MAXSUB²; -5 a zero eigenvalue (the mode is named:
// a rigid-body mode has no static part to take away).
void MSTA66(Int IPYRR, Int IPYRI, Int IPOM, Int IPYR, Int IPYI, Int& IERR);

}  // namespace pelmox
