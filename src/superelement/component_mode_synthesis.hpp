// Component-mode synthesis of a superelement (fixed-interface modes): after the static
// condensation REDG91 solves the eigenproblem of the internal freedoms with the retained ones
// held fixed (IEIG62, with the generalised freedoms inherited from subelements bordering it),
// keeps the modes the RCMS command selects as generalised freedoms of the superelement, and
// projects mass, damping and loads onto them (MREG61, RREG61). The kept modes are mass-
// normalised: their stiffness is the diagonal of their eigenvalues (slot 151), their mass the
// unit matrix; P = Φᵀ(A_IR − A_II·W) couples them with the retained freedoms (element-entry
// words 10 and 11), Φᵀ·C·Φ is their damping (164) and Φᵀ·R_I their loads (154).
// The eigen solution, the mode selection and the eigenvalue print live on floors above; they are
// reached through synthesisEigenActions, registered at start-up.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The routines of the floors above that IEIG62 calls, as GSEI80, EXEI80 and WEIG80 take their
// arguments. An action that is not registered makes IEIG62 fail (-2) with a line.
struct SynthesisEigenActions {
  void (*GSEI80)(Int& IPK, Int& IPU, Int& IPM, Int IOPT, Int IACA, Int IPCA, Int NGF,
                 Int& IPFI, Int& IPOM, Int& NOM, Int* IERR) = nullptr;
  void (*EXEI80)(Int IELT, Int& IPOM, Int& IPFI, Int& NOMS, Int IPMADI, Int MADI,
                 Int& IERR) = nullptr;
  void (*WEIG80)(Int IELT, Int IPRINC, Int IP41VE, Int& IERR) = nullptr;
};
inline SynthesisEigenActions synthesisEigenActions;

// The eigen method of the previous IEIG62 call (0 before the first one of the run).
void resetSynthesisMethod();

// Synthesis of IELT as the segment KCTRC (array, first word, length) requests, after REDM91;
// KCTRS the saving segment. IFLAG unchanged when nothing is requested or NRF is 0; 0 after the
// synthesis; -1 data handling; -2 the eigen solution, mass projection or loads failed; -3 the
// damping projection failed.
void REDG91(Int IELT, const Int* KCTRC, const Int* KCTRS, Int& IFLAG);

// The fixed-interface eigen solution of IELT: stiffness and factor on file IFK, mass on IFM.
// IERR (21 words) word 1: 0; -1 data handling; -2 no method, a failing copy, allocation,
// combination or mode selection; a GSEI80 flag below -1000 after its diagnosis.
void IEIG62(Int IELT, Int IFK, Int IFM, Int* IERR);

// Projection of the mass (IM 1) or damping (IM 2) of IELT onto its kept modes, on file IFILE.
// IERR word 1: 0; -1 data handling; -2 to -5 by failing step.
void MREG61(Int IELT, Int IFILE, Int IM, Int* IERR);

// Modal loads of IELT on file IFILE (slot 154). IERR word 1: 0; -1 data handling; -2 the first
// product; -3 the second.
void RREG61(Int IELT, Int IFILE, Int* IERR);

}  // namespace pelmox
