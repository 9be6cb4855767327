// Exact integration of one modal equation  y'' + BETA y' + ALFAS y = f(t)  from one output time
// to the next, for a load f that is linear between the points of its time table: the free
// response from the state at the start plus the load's convolution with the impulse response,
// both in closed form (no time step, no quadrature). Real roots, complex roots and the modes
// without stiffness (ALFAS 0: rigid-body modes) each have their own forms; the forms through
// EXPR17 stay accurate near critical damping. Steps short against the equation's own time
// scale are carried by the Taylor series of the solution piece by piece of the load table,
// where the closed forms would subtract nearly equal terms; the series of a mode are formed once
// and summed by Horner, their values kept for the next step of the same length. The table
// searches remember where the last one ended (ModalSearchPositions), so a run of steps costs
// amortised constant time per step.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Start positions of the table searches of EQAD17 and FORC17, shared by all modes and steps of
// a modal analysis. They only speed up the searches: any value gives the same results.
struct ModalSearchPositions {
  Int eqadStart = 1;  // interval where EQAD17 found its last start time
  Int eqadShift = 0;  // intervals that EQAD17's last call covered, less one
  Int forcStart = 1;  // interval where FORC17 found its last time
};
inline ModalSearchPositions modalSearchPositions;
// Puts the search positions back to their start values (at the start of every modal analysis).
void resetModalSearchPositions();

// Eigenvalues at or below this fraction of the largest selected one belong to rigid-body modes.
inline constexpr Real kRigidBodyModeBound = 1.0e-10;
// The stiffness ALFAS with which mode LAMBDA is integrated when LAMBDAMAX is the largest
// eigenvalue of the selected modes: 0 for a rigid-body mode, else LAMBDA.
Real modalStiffnessForStep(Real LAMBDA, Real LAMBDAMAX);

// (e^X - 1)/X without cancellation, 1 at 0 (the series of NTERMS terms for |X| <= 0.5).
Real EXPR17(Real X);

// The load at time T of the table POINT(1..N), FUNC(1..N), interpolated linearly. Outside the
// table: 0 with "*** ERROR in FORC17 , MFLAG from INTERT=" on LP.
Real FORC17(Real T, Int N, const Real* POINT, const Real* FUNC, Int LP);

// The integrals over [T1, T2] of k(T2 - tau) f(tau) (SUM1) and h(T2 - tau) f(tau) (SUM2), h the
// impulse response of the modal equation and k its kernel of ICASE (1 real roots, 2 complex
// roots, 3 no stiffness: h' = k). IERR 0; -1 T1 >= T2, ICASE out of range or table points not
// ascending in the integrated range; -2/-3 T1 below/above the table, -4/-5 T2. Lines on LP.
void EQAD17(Int ICASE, Real T1, Real T2, Real BETA, Real ALFAS, Int NPOINT, const Real* POINT,
            const Real* FUNC, Real& SUM1, Real& SUM2, Int LP, Int IPSW, Int& IERR);

// XINT1 and XINT2, the integrals of EQAD17 over [TIN, TOUT] (EXACT selects the closed forms and
// is always true). IERR -1 when TOUT <= TIN, else EQAD17's flag. Lines on LP.
void QUAD17(bool EXACT, Int ICASE, Real TIN, Real TOUT, Real BETA, Real ALFAS, Int N,
            const Real* POINT, const Real* FUNC, Real& XINT1, Real& XINT2, Int LP, Int IPSW,
            Int& IERR);

// Carries Y = (y, y') of the modal equation with COFF = (BETA, ALFAS) and the load table
// POINT, FUNC (N points) from TIN to TOUT and sets TIN = TOUT. IERR 0; 1 BETA < 0 (computed,
// with a warning); negative: QUAD17's flag, Y and TIN unchanged. Lines on LP, traces IPSW > 1.
void DHML17(Real& TIN, Real TOUT, const Real* COFF, Int N, const Real* POINT, const Real* FUNC,
            Real* Y, Int LP, Int IPSW, Int& IERR);

}  // namespace pelmox
