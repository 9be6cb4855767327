// Uniform random numbers of the eigenvalue solvers' start vectors: one 22-bit linear
// congruential generator RANDG, X := (3146757 X + 1731) mod 2^22, kept in two 11-bit halves,
// shared by all callers for the whole run and started from the fixed seed 3.13, so that every
// run draws the same sequence; RANDV fills a strided vector with values in [-0.5, 0.5).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The generator's state: X = X1 * 2048 + X0, and the seed RANDV uses once.
struct RandomGenerator {
  Int X0 = 0;
  Int X1 = 0;
  Real4 seed = 3.13f;
};
inline RandomGenerator randomGenerator;

// Returns the generator to its start of run (state 0, seed 3.13).
void resetRandomGenerator();

// R = 0: steps the generator and returns X / 2^22; R < 0: returns the current value without a
// step; R > 0: reseeds from the fractional part of R and returns the seeded value.
Real4 RANDG(Real4& R);

// V(1 + k*INC) := RANDG(0) - 0.5 for k = 0..N-1; the first call with N >= 1 seeds from 3.13.
// N < 1 does nothing.
void RANDV(Int N, Real* V, Int INC);

}  // namespace pelmox
