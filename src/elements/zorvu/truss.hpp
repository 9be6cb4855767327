// The 2-node truss TESS in global axes (three translations per node): stiffness, consistent or
// lumped mass, axial stress and the load vector of an initial axial strain.
#pragma once
#include <cstring>

#include "elements/zorvu/beam_axes.hpp"
#include "platform/types.hpp"

namespace pelmox {

// Stiffness EK (6x6) = (E A / L) [n n^T, -n n^T; -n n^T, n n^T] of the bar from node 1 to node 2
// (X, Y, Z: 2 each). IERR 0, or -1 for a length failing the test of NUMCON word 33 (error report
// whatever IPRINT; EK not formed).
void TESS31(Real* EK, const Real* X, const Real* Y, const Real* Z, Real E, Real A, Int IEL,
            Int IPRUNIT, Int IPRINT, Int& IERR);
// Mass EM (6x6, m = RHO A L): consistent for LUMP <= 0, else the diagonal m/2 in the first six
// words and zeros elsewhere. IERR 0.
void TESS35(Real* EM, const Real* X, const Real* Y, const Real* Z, Real RHO, Real A, Int LUMP,
            Int IEL, Int IPRUNIT, Int IPRINT, Int& IERR);
// Axial stress SIGX = SIG0 + E (strain - EPS0) from the displacements V (6); 0 + SIG0 - E EPS0
// for a bar too short to define a strain.
void TESS32(Real& SIGX, const Real* V, Real EPS0, Real SIG0, const Real* X, const Real* Y,
            const Real* Z, Real E);
// Initial-strain load FE (6): -E A EPS0 n at node 1, +E A EPS0 n at node 2 (zeros for a bar
// too short to define n).
void TESS34(Real* FE, const Real* X, const Real* Y, const Real* Z, Real A, Real E, Real EPS0);

// TESS34 in two steps, for a caller with several strains of one bar: the unit direction N (3)
// of the bar from node 1 to node 2, false (N not set) for a bar too short to define it (the
// length test of TESS31); then the load of each strain. TESS34 is made of the two.
inline bool trussDirection(const Real* X, const Real* Y, const Real* Z, Real* N) {
  // The length formed once, for the test and the direction.
  const Real L = zorvu::lineLength(X, Y, Z);
  if (zorvu::lengthTooShort(L, X, Y, Z)) return false;
  N[0] = (X[1] - X[0]) / L;
  N[1] = (Y[1] - Y[0]) / L;
  N[2] = (Z[1] - Z[0]) / L;
  return true;
}
// Two words of a truss load, one in each lane of the compiler's vector type.
using TrussLoadPair = RealPair;
// The initial-strain load of the bar of direction N (-E A EPS0 n at node 1, +E A EPS0 n at node
// 2) as the pairs of words 1-2, 3-4 and 5-6, for a caller that adds them pair by pair: held in
// registers, they are not read back from single-word stores (which a load of two words cannot
// take from the store buffer). Each lane is the product of the row formula: the factors
// ((-E) A) EPS0 and (E A) EPS0, formed once, times the direction's component.
inline void trussStrainLoadPairs(TrussLoadPair* P, const Real* N, Real A, Real E, Real EPS0) {
  const Real minus = -E * A * EPS0, plus = E * A * EPS0;
  const Real n0 = N[0], n1 = N[1], n2 = N[2];
  P[0] = TrussLoadPair{minus, minus} * TrussLoadPair{n0, n1};
  P[1] = TrussLoadPair{minus, plus} * TrussLoadPair{n2, n0};
  P[2] = TrussLoadPair{plus, plus} * TrussLoadPair{n1, n2};
}
// The initial-strain load FE (6) of the bar of direction N: -E A EPS0 n at node 1, +E A EPS0 n
// at node 2 (the pairs' words in their order).
inline void trussStrainLoad(Real* FE, const Real* N, Real A, Real E, Real EPS0) {
  TrussLoadPair P[3];
  trussStrainLoadPairs(P, N, A, E, EPS0);
  std::memcpy(FE, P, sizeof P);
}

}  // namespace pelmox
