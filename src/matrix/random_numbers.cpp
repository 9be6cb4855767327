// Uniform random numbers RANDG and RANDV in the generator's own integer arithmetic: the step
// multiplies in 11-bit halves, so that no intermediate exceeds 32 bits, and reseeding works in
// single precision as the generator is defined.
#include "matrix/random_numbers.hpp"

#include <cmath>

namespace pelmox {

void resetRandomGenerator() { randomGenerator = RandomGenerator{}; }

Real4 RANDG(Real4& R) {
  RandomGenerator& g = randomGenerator;
  if (R == 0.0f) {
    Int y0 = 1029 * g.X0;
    Int y1 = 1536 * g.X1 + 507 * (g.X0 - g.X1) + y0;
    y0 += 1731;
    g.X0 = y0 % 2048;
    y1 += (y0 - g.X0) / 2048;
    g.X1 = ((y1 % 2048) + 2048) % 2048;
  } else if (R > 0.0f) {
    const Real4 fraction = R - std::trunc(R);
    const Real4 scaled = fraction * 4194304.0f + 0.5f;
    const Int x = static_cast<Int>(scaled);
    g.X0 = x % 2048;
    g.X1 = (x - g.X0) / 2048;
  }
  return static_cast<Real4>(g.X1 * 2048 + g.X0) / 4194304.0f;
}

void RANDV(Int N, Real* V, Int INC) {
  if (N < 1) return;
  if (randomGenerator.seed > 0.0f) {
    RANDG(randomGenerator.seed);
    randomGenerator.seed = 0.0f;
  }
  Real4 step = 0.0f;
  for (Int k = 0; k < N; ++k) V[k * INC] = static_cast<Real>(RANDG(step)) - 0.5;
}

}  // namespace pelmox
