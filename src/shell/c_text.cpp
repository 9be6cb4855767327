// Small text routines shared by the routine registry, the argument parser and the window
// layer: trimming and padding of fields, case-blind comparison, abbreviation matching and
// strict number reading. Nothing here reads outside the texts it is given.
#include "shell/c_text.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace pelmox {
namespace {

char upperOf(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Checks that TEXT is a decimal number (sign, digits with at most one point and at least one
// digit, an optional exponent with e, E, d or D) followed by nothing but white space.
bool isDecimalNumber(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < n && isDigit(text[i])) { ++i; ++digits; }
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && isDigit(text[i])) { ++i; ++digits; }
  }
  if (digits == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    while (i < n && isDigit(text[i])) { ++i; ++exponentDigits; }
    if (exponentDigits == 0) return false;
  }
  while (i < n && isWhite(text[i])) ++i;
  return i == n;
}

}  // namespace

std::string_view upToNul(std::string_view text) {
  const std::size_t nul = text.find('\0');
  return nul == std::string_view::npos ? text : text.substr(0, nul);
}

bool isWhite(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string TrimCopy(std::string_view text) {
  std::size_t length = text.size();
  while (length > 1 && text[length - 1] == ' ') --length;
  return std::string(text.substr(0, length));
}

int PadCopy(std::string_view text, std::string& field) {
  const std::size_t width = field.size();
  field.assign(width, ' ');
  const std::size_t copied = text.size() < width ? text.size() : width;
  field.replace(0, copied, text.substr(0, copied));
  return text.size() > width ? 1 : 0;
}

std::string StrUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = upperOf(c);
  return upper;
}

int StrIsBlank(std::string_view text) {
  for (char c : text) {
    if (!isWhite(c)) return 0;
  }
  return 1;
}

int StrEqualNoCase(std::string_view a, std::string_view b) {
  return (a.size() == b.size() && StrNEqualNoCase(a, b, a.size())) ? 1 : 0;
}

int StrNEqualNoCase(std::string_view a, std::string_view b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const bool aEnds = i >= a.size();
    const bool bEnds = i >= b.size();
    if (aEnds || bEnds) return (aEnds && bEnds) ? 1 : 0;
    if (upperOf(a[i]) != upperOf(b[i])) return 0;
  }
  return 1;
}

int KeyMatch(std::string_view candidate, std::string_view given) {
  if (given.empty()) return 0;
  const bool candidateHasBlank = candidate.find(' ') != std::string_view::npos;
  std::size_t c = 0;
  for (std::size_t g = 0; g < given.size(); ++g) {
    if (c >= candidate.size()) return 0;  // the candidate ends first
    if (upperOf(candidate[c]) == upperOf(given[g])) {
      ++c;
      continue;
    }
    if (given[g] == '-' && g > 0 && !candidateHasBlank) {
      const std::size_t hyphen = candidate.find('-', c);
      if (hyphen == std::string_view::npos) return 0;
      c = hyphen + 1;
      continue;
    }
    return 0;
  }
  if (given.size() == candidate.size()) return -1;
  if (StrEqualNoCase(candidate, "EXIT")) return 0;
  return int(candidate.size());
}

int TextToReal(std::string_view text, double& value) {
  if (text.empty() || StrIsBlank(text)) return 0;
  const char first = text.front();
  if (!isDigit(first) && first != '.' && first != '+' && first != '-') return 0;
  if (!isDecimalNumber(text)) return 0;
  std::string copy(text);
  for (char& c : copy) {
    if (c == 'd' || c == 'D') c = 'e';
  }
  const double read = std::strtod(copy.c_str(), nullptr);
  constexpr double largest = std::numeric_limits<double>::max();
  if (!(read > -largest && read < largest)) return 0;
  value = read;
  return 1;
}

int TextToInt(std::string_view text, int& value) {
  double real = 0.0;
  if (!TextToReal(text, real)) return 0;
  if (real != std::trunc(real)) return 0;
  if (!(real > -2147483647.0 && real < 2147483647.0)) return 0;
  value = int(real);
  return 1;
}

}  // namespace pelmox
