// 1PE11.3 fields of the beams' force lines. The significant digits are those of the exact value
// rounded to four: the magnitude is scaled by an exact power of ten (10^0 to 10^22) in one
// correctly rounded multiplication or division, so the scaled value falls on the same side of
// the bounds 1000 and 10000 and of every midpoint n + 1/2 as the exact one (all are doubles at
// that scale and rounding is monotone); the nearest integer is taken only where the scaled
// value lies more than four ulps off a midpoint. Everything else goes to the engine.
#include "retracking/force_line_fields.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "control/line_helpers.hpp"
#include "platform/format_engine.hpp"

namespace pelmox {

bool putForceField(char* F, Real V) {
  static constexpr Real kTen[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (!std::isfinite(V)) return false;
  const bool negative = std::signbit(V);
  const Real a = std::fabs(V);
  unsigned digits = 0;  // the four significant digits as one number, 1000..9999 (0 for 0)
  int exponent = 0;     // decimal exponent of the first digit
  if (a != 0.0) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &a, sizeof bits);
    const int binary = static_cast<int>(bits >> 52) - 1023;
    if (binary < -66 || binary > 84) return false;
    // floor(binary · log10 2) or one less; the scaled value's bounds settle it.
    exponent = (binary * 1233) >> 12;
    Real m = 0.0;
    for (int tries = 0;; ++tries) {
      if (tries == 3) return false;
      const int s = 3 - exponent;
      if (s > 22 || s < -22) return false;
      m = s >= 0 ? a * kTen[s] : a / kTen[-s];
      if (m < 1000.0) {
        --exponent;
      } else if (m >= 10000.0) {
        ++exponent;
      } else {
        break;
      }
    }
    const Real whole = std::floor(m), frac = m - whole;
    if (std::fabs(frac - 0.5) <= 4.0 * m * std::numeric_limits<Real>::epsilon()) return false;
    digits = static_cast<unsigned>(whole) + (frac > 0.5 ? 1u : 0u);
    if (digits == 10000u) {
      digits = 1000u;
      ++exponent;
    }
  }
  const unsigned e = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
  char* q = F;
  q[0] = ' ';
  q[1] = negative ? '-' : ' ';
  q[2] = static_cast<char>('0' + digits / 1000);
  q[3] = '.';
  q[4] = static_cast<char>('0' + digits / 100 % 10);
  q[5] = static_cast<char>('0' + digits / 10 % 10);
  q[6] = static_cast<char>('0' + digits % 10);
  q[7] = 'E';
  q[8] = exponent < 0 ? '-' : '+';
  q[9] = static_cast<char>('0' + e / 10);
  q[10] = static_cast<char>('0' + e % 10);
  return true;
}

void putForceFields(char* F, const Real* V, int N) {
  static const Format& field = cachedFormat("(1P,E11.3)");
  for (int i = 0; i < N; ++i) {
    char* f = F + 11 * i;
    if (putForceField(f, V[i])) continue;
    const FmtItem item(V[i]);
    field.writeRecord({&item, 1}, f, 11);
  }
}

void putLineNumberField(char* F, Int V) {
  if (V < 0 || V > 9999999) return putIntField(F, V, 7);
  int at = 7;
  do {
    F[--at] = static_cast<char>('0' + V % 10);
    V /= 10;
  } while (V > 0);
  while (at > 0) F[--at] = ' ';
}

}  // namespace pelmox
