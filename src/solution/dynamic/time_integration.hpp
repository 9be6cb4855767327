// Direct time integration of M·a + C·v + K·u = R(t) for the top superelement, step by step on
// out-of-core supermatrices: the Wilson θ method with Newmark's β update (θ = 1, β = 1/4 is the
// trapezoidal rule). HIHB80 sets a load history up, HIHU80 integrates to each output time (a
// constant step, or steps controlled by a local error estimate, where a changed step is first
// solved by Chebyshev iteration with the old factor as preconditioner), DVAT80 copies the
// output state into the solution matrix and RELA80 releases the work. The three state levels
// (previous, current, next) are roles: rotations and exchanges move MDI pointers, never data.
// One integration at a time: the integrator state below is the program's only instance.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The integrator state of one load history (MDI pointers of array 41, 0 when not made).
struct TimeIntegratorState {
  // Levels: previous (…P), current (plain), next (…X); displacement, velocity, acceleration,
  // load.
  Int IPUP = 0, IPVP = 0, IPAP = 0, IPRP = 0;
  Int IPU = 0, IPV = 0, IPA = 0, IPR = 0;
  Int IPUX = 0, IPVX = 0, IPAX = 0, IPRX = 0;
  Int IPMDIN = 0;  // effective matrix of a new step, not factorised
  Int IPMDIG = 0;  // factorised effective matrix in use (of step HFACT)
  Int IPMINV = 0;  // M factorised (symmetric) or inverted (diagonal)
  Int IPERRU = 0, IPERRV = 0;           // error vectors of the last step
  Int IPLCOL = 0;                       // the load columns
  Int IPKIIG = 0, IPCIIG = 0, IPMIIG = 0;  // K, C, M of the superelement
  Int NROW = 0;
  Real TEND = 0.0, HLAST = 0.0, HFACT = 0.0, ETOL = 0.0;
  // Kept by HIHU80 between calls: start of the last step, length of the previous step, the
  // step factor of the last estimate.
  Real TPREV = 0.0, HP = 0.0, SFAC = 1.0;
  // The step IPMDIN was formed for (negative: IPMDIN is scratch).
  Real HMDIN = -1.0;
  // The last accepted step was the later of the two start-up steps (an output before it
  // discards it).
  bool startPair = false;
  // The initial acceleration and the first factor are made (NSTP may still be 0).
  bool started = false;
  // Factorisations of effective matrices since HIHB80, and Chebyshev solutions accepted.
  Int factorisations = 0, chebyshevSolutions = 0;
};
inline TimeIntegratorState timeIntegrator;
// Forgets the state (matrices are not released: RELA80 does that).
void resetTimeIntegrator();

// Sets load history up for superelement IELT: IPRNOR the load matrix (a column per load time,
// NCOL of them; 0 none: zero loads), IPU0 and IPV0 the initial displacement and velocity (they
// become the current level and are released by RELA80). IDR (out): file, first word and NROW of
// the load columns. IERR 0; -2 M, K or C missing, or /WORK/ holds no row per chunk; -3 to -9 the
// vector or matrix being made; -1 data handling.
void HIHB80(Int IELT, Int NCOL, Int IPRNOR, Int IPU0, Int IPV0, Int* IDR, Int& IERR);

// Integrates from T to TTERM (T and H in and out; NSTP 0 at the first call of a history) with
// BETA and THETA, the step H constant or, when bit 0 of CNTRL is set, controlled by ATOL and
// RTOL between HMIN and HMAX (IDIRIT bounds the Chebyshev iteration); FACTOR the condition
// limit of every factorisation; IDT the load times (file, address, NT), IDR the load columns.
// On return with IERR[0] 0 the current level holds the state at TTERM; at the first call a
// TTERM not after T gives the initial state with its acceleration M⁻¹(R − Ku₀ − Cv₀). IERR[0]: -10 a zero in a
// diagonal mass; below -1000 a factorisation failed (IERR[1] 122 the mass, 1001 an effective
// matrix; the factorisation's words follow); -9 the step fell below HMIN or no longer advances
// T (" INTEGRATION CANNOT CONTINUE PAST"); -2 to -7 a failing stage; -1 data handling.
// IERR holds at least 21 words.
void HIHU80(Real BETA, Real THETA, Real& T, Real TTERM, Real& H, Int& NSTP, Int CNTRL, Real ATOL,
            Real RTOL, Int IDIRIT, Real HMIN, Real HMAX, Real FACTOR, Int MDI, const Int* IDT,
            const Int* IDR, Int* IERR);

// One step of length H from the current level at T into the next level. ID1, ID2 vector
// descriptors (second word set here). IERR[0] 0; below -1000 the factorisation failed; -2 to -9
// a failing stage.
void STEP80(Real BETA, Real THETA, Real T, Real H, Int CNTRL, Int IDIRIT, Real FACTOR, Int MDI,
            const Int* IDT, const Int* IDR, Int* ID1, Int* ID2, Int* IERR);

// Error vectors of the last step: IPERRU = (β − 1/6)H²(a₂ − a₁), IPERRV = c(a₂ − a₁) −
// c(H/HP)(a₁ − a₀), c = (θ(θ − 1) + 1/6)·H/(HP/H + 1), a₀..a₂ = IPAP, IPA, IPAX. IERR 0; -2 to -4.
void ERVE80(Int IPA, Int IPAP, Int IPAX, Real HP, Real H, Int IPERRU, Int IPERRV, Real BETA,
            Real THETA, Int* ID1, Int* ID2, Int& IERR);

// Rotates the levels forward (M >= 0: previous ← current ← next ← old previous) or backward.
// IERR 0; -1 when the data handling system has failed (nothing moved).
void SHIF80(Int M, Int& IERR);

// Copies the current displacement, velocity and acceleration into columns ICOL..ICOL+2 of IPX
// (array MDI). IERR 0; -2 a transfer failed or /WORK/ holds no row per chunk; -1 data handling.
void DVAT80(Int MDI, Int IPX, Int ICOL, Int& IERR);

// Releases every matrix of the integrator state (the initial vectors handed to HIHB80 with
// them) and sets its pointer 0. IERR 0; -1 at the first failing release.
void RELA80(Int& IERR);

}  // namespace pelmox
