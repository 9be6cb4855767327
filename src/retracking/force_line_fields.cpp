// 1PE11.3 fields of the beams' force lines. The four significant digits are the format engine's
// own (significantDigits: one scaling by an exact power of ten, where that decides them);
// everything else goes to the engine.
#include "retracking/force_line_fields.hpp"

#include <cmath>

#include "control/line_helpers.hpp"
#include "platform/format_engine.hpp"

namespace pelmox {

bool putForceField(char* F, Real V) {
  if (!std::isfinite(V)) return false;
  const bool negative = std::signbit(V);
  char d[4];
  int exponent = 0;  // decimal exponent of the first digit
  if (!significantDigits(std::fabs(V), 4, d, exponent)) return false;
  const unsigned e = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
  char* q = F;
  q[0] = ' ';
  q[1] = negative ? '-' : ' ';
  q[2] = d[0];
  q[3] = '.';
  q[4] = d[1];
  q[5] = d[2];
  q[6] = d[3];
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
