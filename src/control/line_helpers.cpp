// Text helpers of the analysis driver: number fields through the format engine, lines on the
// numbered units, and the rounding rule of stored command values.
#include "control/line_helpers.hpp"

#include <cmath>
#include <limits>
#include <vector>

#include "datahandling/safe_parameters.hpp"
#include "platform/format_engine.hpp"
#include "platform/units.hpp"

namespace pelmox {

std::string intField(Int value, int width) {
  std::string field(static_cast<std::size_t>(std::max(width, 0)), ' ');
  std::string text = std::to_string(value);
  if (text.size() > field.size()) return std::string(field.size(), '*');
  field.replace(field.size() - text.size(), text.size(), text);
  return field;
}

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
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code == 127) c = '?';
  }
  return out;
}

Int nearestIntRounded(Real value) {
  if (std::isnan(value)) return 0;
  constexpr Real kLimit = 9.2e18;
  if (value >= kLimit) return std::numeric_limits<Int>::max();
  if (value <= -kLimit) return std::numeric_limits<Int>::min();
  return static_cast<Int>(std::llround(value));
}

}  // namespace pelmox
