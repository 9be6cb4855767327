// Numeric constants of the element library: the block NUMCON of 91 fixed doubles (pi, small
// integers, fractions, powers of ten, integration points and weights) that the element, load
// and recovery routines read instead of writing literals, filled by CNST30; the standard
// Gauss-Legendre rules GAUS30 and triangle rules TRIN30 built from it; and the library's
// version record VERS30.
#pragma once
#include <array>
#include <span>
#include <string>

#include "platform/types.hpp"

namespace pelmox {

// NUMCON: 91 double words addressed by word number 1..91. The block holds its values from
// program start; CNST30 stores them again, and nothing writes the block afterwards.
struct NUMCON {
  static constexpr Int kWords = 91;
  // The 91 values in word order (word k at index k-1).
  static constexpr std::array<Real, kWords> kValues = {
      3.141592653589793,   0.0,                  1.0,                  2.0,
      3.0,                 4.0,                  5.0,                  6.0,
      7.0,                 8.0,                  9.0,                  0.5,
      0.3333333333333333,  0.25,                 0.2,                  0.16666666666666666,
      0.125,               0.06666666666666667,  0.05,                 0.6,
      1.5,                 0.5555555555555556,   0.8888888888888888,   0.075,
      0.225,               0.041666666666666664, 0.4,                  0.1,
      0.01,                0.001,                0.0001,               1e-05,
      1e-06,               1e-07,                1e-08,                1e-10,
      1e-12,               1e-15,                1e-17,                1e-20,
      10.0,                100.0,                1000.0,               100000.0,
      0.585410196625,      0.138196601125,       0.5773502691896257,   1.0,
      0.7745966692414834,  0.0,                  0.5555555555555556,   0.8888888888888888,
      0.8611363115940526,  0.33998104358485626,  0.34785484513745385,  0.6521451548625461,
      0.906179845938664,   0.5384693101056831,   0.0,                  0.23692688505618908,
      0.47862867049936647, 0.5688888888888889,   0.30864197530864196,  0.49382716049382713,
      0.7901234567901234,  0.2604166666666667,   0.28125,              -0.5625,
      0.5208333333333334,  0.65902762,           0.23193337,           0.10903901,
      0.3,                 0.03333333333333333,  0.8168475729804585,   0.09157621350977073,
      0.1081030181680702,  0.4459484909159649,   0.1099517436553218,   0.2233815896780115,
      0.375,               0.7367125,            0.23793237,           0.02535513,
      0.10416666666666667, 0.7974269853530873,   0.10128650732345634,  0.12593918054482714,
      0.05971587178976982, 0.4701420641051151,   0.1323941527885062};

  std::array<Real, kWords> words = kValues;

  // Word K (1..91); 0.0 for a number outside the block.
  Real word(Int k) const {
    return (k < 1 || k > kWords) ? 0.0 : words[static_cast<std::size_t>(k - 1)];
  }
  // Named words most routines read.
  Real pi() const { return words[0]; }
  Real zero() const { return words[1]; }
  Real one() const { return words[2]; }
  Real two() const { return words[3]; }
  Real half() const { return words[11]; }
  Real third() const { return words[12]; }
  Real quarter() const { return words[13]; }
  Real sixth() const { return words[15]; }
  Real eighth() const { return words[16]; }
  Real ten() const { return words[40]; }
  Real tetraA() const { return words[44]; }  // 4-point tetrahedron rule, coordinate a
  Real tetraB() const { return words[45]; }  // 4-point tetrahedron rule, coordinate b
};
inline NUMCON numcon;

// Stores the 91 values of NUMCON (called once at start-up).
void CNST30();
// Gives NUMCON its values again (the same as CNST30).
void resetNumcon();

// Gauss-Legendre rule of N points (2, 3 or 4) on -1..1: abscissae into XG, weights into WG,
// positive abscissae first. Any other N, or arrays shorter than N, leave both untouched.
void GAUS30(std::span<Real> XG, std::span<Real> WG, Int N);

// Triangle rule of INT points (1, 3, 4 or 7): first two area coordinates into RL1 and RL2,
// weights including the factor 1/2 into WTH (they sum to 0.5). IERR 0, or -1 for any other
// INT or arrays shorter than INT (arrays untouched, error block printed on unit IW). IPRINT of
// 6 or more prints traces on IW.
void TRIN30(std::span<Real> RL1, std::span<Real> RL2, std::span<Real> WTH, Int INT, Int4 IW,
            Int IPRINT, Int& IERR);

// Version record of the element library: name (12), title (100), version (11), implementation
// update (11), second text (100), release date (11). Each result is blank-padded (or cut) to
// the caller's length; an empty one receives the field at its own length.
void VERS30(std::string& NAME, std::string& TITLE, std::string& VERSION, std::string& IMPL,
            std::string& TEXT2, std::string& DATE);

}  // namespace pelmox
