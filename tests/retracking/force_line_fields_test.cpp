// Tests of the 1PE11.3 fields of the beams' force lines against the edit engine's own writing of
// "(1P,E11.3)" and "(1P,9E11.3)": a table of values with their fields written out by hand
// (rounding up and down, carries into the exponent, signed zeros, wide exponents, values the
// short way hands to the engine), and a sweep of values over the whole range the short way
// takes and beyond, halfway cases among them, character for character; and the I7 numbers of
// the lines against putIntField.
#include "retracking/force_line_fields.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "platform/format_engine.hpp"

namespace pelmox {
namespace {

// The engine's field of V in 1PE11.3.
std::string engineField(Real v) {
  static const Format& f = cachedFormat("(1P,E11.3)");
  std::string text(11, '?');
  const FmtItem item(v);
  EXPECT_EQ(f.writeRecord({&item, 1}, text.data(), text.size()), 0);
  return text;
}

std::string fieldsOf(const std::vector<Real>& values) {
  std::string text(11 * values.size(), '?');
  putForceFields(text.data(), values.data(), static_cast<int>(values.size()));
  return text;
}

TEST(ForceLineFields, TableOfValuesAsTheEngineWritesThem) {
  const Real inf = std::numeric_limits<Real>::infinity();
  struct Case {
    Real value;
    const char* field;  // the 1PE11.3 field, by hand
    bool decided;       // putForceField writes it itself
  };
  const Case cases[] = {
      {1.0, "  1.000E+00", true},
      {-1.0, " -1.000E+00", true},
      {0.0, "  0.000E+00", true},
      {-0.0, " -0.000E+00", true},
      {123456.0, "  1.235E+05", true},   // 1.23456 rounds up
      {-0.00012344, " -1.234E-04", true},  // rounds down
      {9.9996, "  1.000E+01", true},     // the carry moves the exponent
      {9.9994e-7, "  9.999E-07", true},
      {600.0, "  6.000E+02", true},
      {3.0e24, "  3.000E+24", true},
      {2.5e-19, "  2.500E-19", true},
      {1.2345, "  1.234E+00", false},  // the double below 1.2345, too near the midpoint
      {1.0e-30, "  1.000E-30", false},
      {-2.0e100, " -2.000+100", false},
      {inf, "   Infinity", false},
      {-inf, "  -Infinity", false},
      {std::nan(""), "        NaN", false},
      {4.9e-324, "  4.941-324", false},
  };
  for (const Case& c : cases) {
    const std::string name = c.field;
    EXPECT_EQ(engineField(c.value), c.field) << name << ": the engine itself";
    char field[12] = "unwritten!!";
    EXPECT_EQ(putForceField(field, c.value), c.decided) << name;
    if (c.decided) EXPECT_EQ(std::string(field, 11), c.field) << name;
    else EXPECT_EQ(std::string(field, 11), "unwritten!!") << name << ": untouched";
    EXPECT_EQ(fieldsOf({c.value}), c.field) << name;
  }
}

TEST(ForceLineFields, SweepEqualsTheEnginesNineFieldLine) {
  // Random magnitudes from 1e-24 to 1e30 with both signs, and the halfway cases d.ddd5 x 10^e
  // (and their neighbouring doubles) that decide the rounding: nine at a time as a force line
  // writes them, against "(1P,9E11.3)".
  static const Format& line = cachedFormat("(1P,9E11.3)");
  std::mt19937_64 random(20261231);
  std::uniform_real_distribution<Real> exponent(-24.0, 30.0), mantissa(1.0, 10.0);
  std::vector<Real> values;
  for (int k = 0; k < 40000; ++k) {
    const Real v = std::pow(10.0, exponent(random));
    values.push_back(k % 2 == 0 ? v : -v);
  }
  for (int e = -22; e <= 26; ++e)
    for (int k = 0; k < 200; ++k) {
      const Real half = (std::floor(mantissa(random) * 1000.0) + 0.5) / 1000.0 * std::pow(10.0, e);
      for (Real v : {half, std::nextafter(half, 0.0), std::nextafter(half, 1e300)}) values.push_back(v);
    }
  while (values.size() % 9 != 0) values.push_back(0.0);
  for (std::size_t at = 0; at < values.size(); at += 9) {
    std::vector<FmtItem> items;
    for (int i = 0; i < 9; ++i) items.emplace_back(values[at + i]);
    std::string want(99, '?');
    ASSERT_EQ(line.writeRecord(items, want.data(), want.size()), 0);
    const std::string got = fieldsOf(std::vector<Real>(values.begin() + at, values.begin() + at + 9));
    ASSERT_EQ(got, want) << "values from " << at;
  }
}

TEST(ForceLineFields, LineNumbersAsPutIntFieldWritesThem) {
  struct Case {
    Int value;
    const char* field;
  };
  for (const Case c : {Case{0, "      0"}, Case{3, "      3"}, Case{123456, " 123456"},
                       Case{9999999, "9999999"}, Case{10000000, "*******"}, Case{-42, "    -42"},
                       Case{-1234567, "*******"}}) {
    char mine[7], plain[7];
    putLineNumberField(mine, c.value);
    putIntField(plain, c.value, 7);
    EXPECT_EQ(std::string(mine, 7), c.field) << c.value;
    EXPECT_EQ(std::string(plain, 7), c.field) << c.value << ": putIntField itself";
  }
}

}  // namespace
}  // namespace pelmox
