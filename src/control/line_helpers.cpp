// Text helpers of the analysis driver: number fields through the format engine, lines on the
// numbered units, and the rounding rule of stored command values.
#include "control/line_helpers.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "shell/print_module.hpp"
#include "platform/format_engine.hpp"
#include "platform/units.hpp"

namespace pelmox {

// A negative width acts as 0 and gives an empty field. The sign takes a character, so -123 in
// width 3 becomes "***".
std::string intField(Int value, int width) {
  std::string field(static_cast<std::size_t>(std::max(width, 0)), ' ');
  std::string text = std::to_string(value);
  if (text.size() > field.size()) return std::string(field.size(), '*');
  field.replace(field.size() - text.size(), text.size(), text);
  return field;
}

// Exactly width characters are overwritten and no terminator is added, so the caller must own that
// many from text on.
void putIntField(char* text, Int value, int width) {
  if (width <= 0) return;
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const int n = static_cast<int>(end - digits);
  if (n > width) {
    std::fill_n(text, width, '*');
    return;
  }
  // For value 42 and width 5, three blanks are filled and the digits start at text + 3.
  std::fill_n(text, width - n, ' ');
  std::copy(static_cast<const char*>(digits), end, text + (width - n));
}

// A format that fails or yields no record gives a single asterisk, whatever its width; records
// after the first are dropped.
std::string realField(std::string_view fmt, Real value) {
  std::vector<std::string> records;
  const FmtItem item(value);
  if (cachedFormat(fmt).write({&item, 1}, records) != 0 || records.empty()) return "*";
  return records.front();
}

std::string padded(std::string_view text, std::size_t width) {
  std::string s(text.substr(0, std::min(text.size(), width)));
  s.resize(width, ' ');
  return s;
}

// The result is a view into the caller's characters and must not outlive them. Trailing NULs are
// dropped along with blanks.
std::string_view trimmedRight(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\0')) --n;
  return text.substr(0, n);
}

bool isBlankText(std::string_view text) { return trimmedRight(text).empty(); }

void writeUnitLine(Int unit, std::string_view text) {
  writeLine(static_cast<int>(unit), trimmedRight(text));
}

void writeWholeLine(Int unit, std::string_view text) { writeLine(static_cast<int>(unit), text); }

void writeBlankLines(Int unit, int n) {
  for (int i = 0; i < n; ++i) writeLine(static_cast<int>(unit), "");
}

void writeMessage(std::string_view text) { writeUnitLine(safe.IW(), text); }

void writeMessageBlanks(int n) { writeBlankLines(safe.IW(), n); }

std::string printableText(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Without the unsigned cast, bytes from 128 up would be negative where char is signed, and
    // would be replaced as control codes.
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code == 127) c = '?';
  }
  return out;
}

void resetIntegerWordFault() { integerWordFault = IntegerWordFault{}; }

Int refusedIntegerWord(Real value) {
  // Every refusal is counted, but only the one that finds the count at 0 is stored and reported,
  // until resetIntegerWordFault runs.
  if (integerWordFault.count++ == 0) {
    const Real m = std::abs(value);
    // Magnitudes that need a three-digit exponent take the E3 form; 3e9 prints as 3.00000E+09.
    // Zero and NaN fail both tests and take the shorter form.
    const std::string_view fmt = m >= 1.0e100 || (m > 0.0 && m < 1.0e-99) ? "(1PE13.5E3)" : "(1PE12.5)";
    integerWordFault.value = value;
    const std::string line = " *** ERROR *** The value " + realField(fmt, value) +
                             " read into an integer word is beyond the integer range (at most " +
                             std::to_string(kIntegerWordLimit) + " in magnitude).";
    // The print file gets the line only once a print unit is set; the message unit gets it
    // regardless.
    if (pageState.printUnit != 0) {
      CHGLIN(1);
      WRLINE(std::string_view(line));
    }
    writeMessage(line);
    noteRunWentOnWithout("the input value " + realField(fmt, value) +
                         " beyond the integer range, refused");
    runLog.errorWentOn = true;
  }
  // NaN compares false with 0.0, so without this test it would return the positive limit.
  if (std::isnan(value)) return 0;
  return value < 0.0 ? -kIntegerWordLimit : kIntegerWordLimit;
}

Int nearestIntRounded(Real value) {
  constexpr Real kLimit = static_cast<Real>(kIntegerWordLimit) + 0.5;
  // 2147483647.4 still rounds to the limit, while 2147483647.5 is refused. The negated form also
  // sends NaN to the refusal, before llround sees it.
  if (!(value > -kLimit && value < kLimit)) return refusedIntegerWord(value);
  return static_cast<Int>(std::llround(value));
}

}  // namespace pelmox
