// Numeric-model report (see the header). Every value comes from the number models themselves
// (std::numeric_limits), except the accurate-integer count, which is counted.
#include "solver/calls/numeric_model_report.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "solver/calls/report_lines.hpp"

namespace pelmox {
namespace {

void group(Int unit, const char* heading) {
  writeLine(int(unit), "     ");
  writeLine(int(unit), std::string("     ") + heading);
}

void integer(Int unit, const char* label, Int value) {
  reportLine(unit, "(5X,A,I10)", {std::string(label), value});
}

void real(Int unit, const char* label, Real value) {
  reportLine(unit, "(5X,A,1P,E13.5)", {std::string(label), value});
}

// "NAME(X)" blank-padded to 16 characters and ": ".
std::string valueLabel(const char* name, const std::string& x) {
  std::string l = std::string(name) + "(" + x + ")";
  l.resize(16, ' ');
  return l + ": ";
}

template <class T>
void realGroup(Int unit, const char* heading, const char* x) {
  using L = std::numeric_limits<T>;
  group(unit, heading);
  const std::string s(x);
  auto label = [&](const char* name) { return valueLabel(name, s); };
  integer(unit, label("DIGITS").c_str(), L::digits);
  real(unit, label("EPSILON").c_str(), Real(L::epsilon()));
  real(unit, label("HUGE").c_str(), Real(L::max()));
  real(unit, label("TINY").c_str(), Real(L::min()));
  integer(unit, label("MAXEXPONENT").c_str(), L::max_exponent);
  integer(unit, label("MINEXPONENT").c_str(), L::min_exponent);
  integer(unit, label("PRECISION").c_str(), L::digits10);
  integer(unit, label("RADIX").c_str(), L::radix);
  integer(unit, label("RANGE").c_str(), -L::min_exponent10);
  integer(unit, label("KIND").c_str(), Int(sizeof(T)));
}

template <class T>
void integerGroup(Int unit, const char* heading, const char* x) {
  using L = std::numeric_limits<T>;
  group(unit, heading);
  const std::string s(x);
  auto label = [&](const char* name) { return valueLabel(name, s); };
  integer(unit, label("DIGITS").c_str(), L::digits);
  reportLine(unit, "(5X,A,I20)", {"HUGE(" + s + ")", Int(L::max())});
  integer(unit, label("RANGE").c_str(), L::digits10);
  integer(unit, label("KIND").c_str(), Int(sizeof(T)));
}

}  // namespace

void numericModelReport(Int UNIT) {
  if (UNIT < 1) return;
  realGroup<float>(UNIT, "==== Default Real (single precision) ==== ", "x");
  // The first integer that does not come back unchanged through a 4-byte real, less one.
  std::int64_t i = 1;
  while (std::int64_t(static_cast<float>(i)) == i) ++i;
  reportLine(UNIT, "(5X,A,I10)", {std::string("Accurate int(real): "), Int(i - 1)});
  realGroup<double>(UNIT, "===== Double Precision ===== ", "xd");
  integerGroup<std::int32_t>(UNIT, "===== Single Integer ===== ", "is");
  integerGroup<std::int32_t>(UNIT, "===== Default Integer ===== ", "ik");
  integerGroup<std::int64_t>(UNIT, "===== Large  Integer ===== ", "id");
  Int value = 9;
  for (Int k = 1; k <= 18; ++k) {
    value *= 10;
    reportLine(UNIT, "(5X,A,I2,A,I20)", {std::string("VALUE 9*10**"), k, std::string(" :"), value});
  }
}

}  // namespace pelmox
