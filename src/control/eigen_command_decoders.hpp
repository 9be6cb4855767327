// Decoders of the eigenvalue and response commands: IEIG80 turns the stored card of "EIGH",
// "EIGS", "EIGL" or "EIGC" into typed parameters with the program's defaults, IIRL80 completes
// the "EIGA" card (defaults, frequencies into eigenvalues) and writes it back where it is
// stored, IDTI80 decodes the direct time-integration values of "FRSP" and the step-length
// control of "VAST". The interpretation print and the solution read one meaning through them.
// Card data: word 1 the count, value k in word k + 1; values beyond the card read as 0.
#pragma once
#include <array>

#include "platform/types.hpp"

namespace pelmox {

// The parameters of an eigenvalue command (outputs 4 to 19 of IEIG80).
struct EigenCommandValues {
  Int IALL = 0;     // 1 when all eigenvalues are demanded
  Int ENR = 0;      // number of eigenvalues demanded
  Int ISKIP = 0;    // skip option (EIGH, EIGC)
  Int ENOT = 0;     // eigenvectors not calculated when not 0
  Int IU = 0;       // matrix triangularised: 0 default, 1 mass, 2 stiffness
  Int PRINT = 0;    // print option
  Real ES1 = 0.0;   // lower limit of the eigenvalue range (EIGH)
  Real ES2 = 0.0;   // upper limit
  Int MNIT = 0;     // maximum number of iterations (MNIT of EIGS, MAXOP of EIGL)
  Int NBLOCK = 0;   // block size (EIGL)
  Int NFIG = 0;     // digits of accuracy (EIGL)
  Int IOPS = 0;     // solution variant (EIGL, EIGS)
  Real ESHIFT = 0.0;  // shift (EIGS), lower limit (EIGL)
  Real UPPER = 0.0;   // upper limit (EIGL)
  Int ICQ = 0;      // vectors in the subspace (EIGS)
  Real EPS = 0.0;   // acceptance tolerance (EIGS)
};

// Decodes the card CARD (NCARD words) of command IEIGOP (1 EIGH, 2 EIGS, 3 EIGL, 4 EIGC) into V.
// IERR 0, or -7 for an EIGH range whose lower limit exceeds the upper one or another IEIGOP
// (error lines on unit IW).
void IEIG80(const Real* CARD, Int NCARD, Int IEIGOP, EigenCommandValues& V, Int& IERR);

// Completes the 13-word EIGA card CARD: NEV (10), ITMAX (10), NLVEC (2 NEV, at least 8) and EPS
// (1.0E-7) defaults; LBUCK 0 turns values 10 to 12 from hertz into eigenvalues, LBUCK above 0
// raises a shift below sqrt(eps) to 1. Writes the card back to IADR (file, address, words)
// when it has 13 words. IERR 0, -1 the write failed, -3 the card is not 13 words long.
void IIRL80(Real* CARD, const Int* IADR, Int LBUCK, Int& NEV, Int& ITMAX, Int& NLVEC, Real& EPS,
            Int& IERR);

// The time-integration values of the FRSP card CARD (capacity NCAP words): BETA, THETA, H,
// ICNT, and with ICNT 1 or more the VAST card read into CARD in its place: IDIRIT, RTOL, ATOL,
// HMIN, HMAX. IERR 0, -1 reading VAST failed, -2 VAST longer than NCAP.
void IDTI80(Real* CARD, Int NCAP, Real& BETA, Real& THETA, Real& H, Int& ICNT, Int& IDIRIT,
            Real& RTOL, Real& ATOL, Real& HMIN, Real& HMAX, Int& IERR);

}  // namespace pelmox
