// Text and number conversion utilities over fixed-length, blank-padded texts. Numbers are
// written into fields and read from texts through the edit-descriptor engine, with the
// formats built from the field width ("(I8)", "(F10.3)", "(D12.0)"), so that every number
// the program prints or reads follows the same rules as its files. Field writers never fail:
// they fall back to asterisks. Readers report through a status (0, -1, -2, -3, or the
// positive status of the failed read).
#include "shell/text_utilities.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/format_engine.hpp"
#include "platform/io_status.hpp"
#include "platform/units.hpp"

namespace pelmox {

namespace {

inline bool isBlankOrNul(char c) { return c == ' ' || c == '\0'; }
inline bool isLower(char c) { return c >= 'a' && c <= 'z'; }
inline bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
inline char toUpper(char c) { return isLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
inline char toLower(char c) { return isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Length limited to [0, size].
inline int clampLength(int length, std::size_t size) {
  if (length < 0) return 0;
  return static_cast<std::size_t>(length) > size ? static_cast<int>(size) : length;
}

// First and last positions (0-based) of characters other than the space; false when none.
bool nonBlankSpan(std::string_view text, std::size_t& first, std::size_t& last) {
  first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  last = text.find_last_not_of(' ');
  return true;
}

// Moves TEXT[first..last] to start at position DEST (0-based), blanks elsewhere.
void placeSpan(std::string& text, std::size_t first, std::size_t last, std::size_t dest) {
  const std::size_t n = last - first + 1;
  if (dest != first) std::memmove(text.data() + dest, text.data() + first, n);
  std::fill(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(dest), ' ');
  std::fill(text.begin() + static_cast<std::ptrdiff_t>(dest + n), text.end(), ' ');
}

// Decimal digits of VALUE (a leading "-" when negative) into BUF; returns their number.
int decimalText(Int4 value, char* buf, std::size_t size) {
  auto res = std::to_chars(buf, buf + size, value);
  return static_cast<int>(res.ptr - buf);
}

// Format text "(" + HEAD + w [+ "." + d] + ")" into BUF; returns the view of it.
std::string_view buildFormat(char* buf, std::size_t size, const char* head, int w, int d) {
  int n = d < 0 ? std::snprintf(buf, size, "(%s%d)", head, w)
                : std::snprintf(buf, size, "(%s%d.%d)", head, w, d);
  return std::string_view(buf, static_cast<std::size_t>(n));
}

void fillAsterisks(char* field, std::size_t w) { std::memset(field, '*', w); }

// Common reader of TXTDBL and TXTREA: reads the first LENGTH characters of TEXT into ITEM
// with a D edit of the text's trimmed width and no implied decimals.
template <typename T>
T readReal(std::string_view text, Int4& status, int length) {
  text = text.substr(0, static_cast<std::size_t>(clampLength(length, text.size())));
  const std::size_t last = text.find_last_not_of(' ');
  if (last == std::string_view::npos) {
    status = 0;
    return T(0);
  }
  const std::size_t n = last + 1;
  const std::string_view field = text.substr(0, n);
  if (std::none_of(field.begin(), field.end(), isDigit)) {
    status = -3;
    return T(0);
  }
  // The width goes into the format in two positions: a field beyond 99 cannot be described.
  if (n > 99) {
    status = ios::kFormatSyntax;
    return T(0);
  }
  char fbuf[16];
  const std::string_view fmt = buildFormat(fbuf, sizeof fbuf, "D", static_cast<int>(n), 0);
  T value = T(0);
  const FmtItem item(value);
  const int st = readText(fmt, field, std::span<const FmtItem>(&item, 1));
  if (st != 0) {
    status = st > 0 ? st : ios::kReadError;
    return T(0);
  }
  status = 0;
  return value;
}

}  // namespace

int LENTRM(std::string_view text) {
  for (std::size_t i = text.size(); i > 0; --i)
    if (!isBlankOrNul(text[i - 1])) return static_cast<int>(i);
  return 0;
}

int LSTNBL(std::string_view text, int length) {
  return LENTRM(text.substr(0, static_cast<std::size_t>(clampLength(length, text.size()))));
}

int FSTNBL(std::string_view text, int length) {
  const int n = clampLength(length, text.size());
  for (int i = 0; i < n; ++i)
    if (!isBlankOrNul(text[static_cast<std::size_t>(i)])) return i + 1;
  return length < 0 ? 1 : length + 1;
}

void UPCASE(char* text, int length) {
  for (int i = 0; i < length; ++i) text[i] = toUpper(text[i]);
}

void UPCASE(std::string& text, int length) {
  UPCASE(text.data(), clampLength(length, text.size()));
}

void UPCASE(std::string& text) { UPCASE(text.data(), static_cast<int>(text.size())); }

void TXTEDT(std::string& text, std::string_view command) {
  const char c1 = command.size() > 0 ? toUpper(command[0]) : ' ';
  const char c2 = command.size() > 1 ? toUpper(command[1]) : ' ';
  std::size_t first = 0, last = 0;

  if (c1 == 'C') {
    if (!nonBlankSpan(text, first, last)) return;
    const std::size_t spare = text.size() - (last - first + 1);
    std::size_t front = spare / 2;
    if (spare % 2 == 1 && command.size() > 6 && (command[6] == 'L' || command[6] == 'l'))
      ++front;
    placeSpan(text, first, last, front);
  } else if (c1 == 'I') {
    if (std::any_of(text.begin(), text.end(), isLower)) return;
    for (std::size_t i = 1; i < text.size(); ++i)
      if (isUpper(text[i]) && text[i - 1] != ' ') text[i] = toLower(text[i]);
  } else if (c1 == 'L' && c2 == 'O') {
    for (char& c : text) c = toLower(c);
  } else if (c1 == 'L' && c2 == 'E') {
    if (nonBlankSpan(text, first, last)) placeSpan(text, first, last, 0);
  } else if (c1 == 'R') {
    if (nonBlankSpan(text, first, last))
      placeSpan(text, first, last, text.size() - (last - first + 1));
  } else if (c1 == 'U') {
    UPCASE(text);
  } else if (c1 == '+' && c2 == 'H') {
    if (nonBlankSpan(text, first, last))
      for (std::size_t i = first + 1; i < last; ++i)
        if (text[i] == ' ') text[i] = '-';
  } else if (c1 == '-' && c2 == 'H') {
    if (nonBlankSpan(text, first, last))
      for (std::size_t i = first + 1; i < last; ++i)
        if (text[i] == '-') text[i] = ' ';
  } else if (c1 == '-' && c2 == 'T') {
    if (nonBlankSpan(text, first, last))
      for (std::size_t i = first; i <= last; ++i)
        if (text[i] == '\t') text[i] = ' ';
  } else if (c1 == 'X' && c2 == ':') {
    std::array<bool, 256> drop{};
    for (std::size_t i = 2; i < command.size(); ++i)
      drop[static_cast<unsigned char>(command[i])] = true;
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
      if (!drop[static_cast<unsigned char>(text[i])]) text[out++] = text[i];
    std::fill(text.begin() + static_cast<std::ptrdiff_t>(out), text.end(), ' ');
  }
}

void NTHWRD(std::string_view text, Int4 N, std::string_view delimiter, std::string& word,
            Int4& status) {
  status = 0;
  std::fill(word.begin(), word.end(), ' ');
  const std::size_t L = text.size(), c = delimiter.size();
  // An empty delimiter separates nothing and would never let the search advance.
  if (c == 0 || c > L) {
    status = -1;
    return;
  }
  std::size_t p = 0;  // 0-based
  for (Int4 k = 1;; ++k) {
    // Skip delimiters: the first position from which c characters remain and differ.
    while (p + c <= L && text.compare(p, c, delimiter) == 0) p += 1;
    if (p + c > L) {
      status = -1;
      return;
    }
    std::size_t end = text.find(delimiter, p);
    if (end == std::string_view::npos) end = L;
    if (N < 1) return;
    if (k == N) {
      const std::size_t n = std::min(end - p, word.size());
      std::memcpy(word.data(), text.data() + p, n);
      return;
    }
    if (end >= L) {
      status = -1;
      return;
    }
    p = end;
  }
}

void INTTXT(Int4 value, std::string_view mode, std::string& text, Int4 NW, Int4& count) {
  char buf[20];
  const int k = decimalText(value, buf, sizeof buf);
  std::fill(text.begin(), text.end(), ' ');
  const char m = mode.empty() ? ' ' : mode[0];
  const bool justified = (m == 'C' || m == 'R' || m == 'Z');
  const int width = justified ? clampLength(NW, text.size()) : static_cast<int>(text.size());
  if (k > width) {
    // The number does not fit the field: show it as a field overflow.
    fillAsterisks(text.data(), static_cast<std::size_t>(width));
    count = width;
    return;
  }
  if (!justified) {
    std::memcpy(text.data(), buf, static_cast<std::size_t>(k));
    count = k;
    return;
  }
  int start = 0;  // 0-based position of the number's first character
  if (m == 'C')
    start = (width - k) / 2;
  else
    start = width - k;
  std::memcpy(text.data() + start, buf, static_cast<std::size_t>(k));
  if (m == 'Z') {
    std::fill(text.begin(), text.begin() + start, '0');
    if (value < 0) {
      // The sign moves to the front; its old place becomes a zero.
      text[0] = '-';
      std::fill(text.begin() + 1, text.begin() + start + 1, '0');
    }
  }
  count = width;
}

void FMTINT(std::string& text, int first, int last, Int4 value) {
  if (first < 1 || last < first || static_cast<std::size_t>(last) > text.size()) return;
  const int w = last - first + 1;
  char* field = text.data() + (first - 1);
  if (w > 99) {
    fillAsterisks(field, static_cast<std::size_t>(w));
    return;
  }
  char fbuf[16];
  const std::string_view fmt = buildFormat(fbuf, sizeof fbuf, "I", w, -1);
  const FmtItem item(value);
  if (writeText(fmt, std::span<const FmtItem>(&item, 1), field, static_cast<std::size_t>(w)) != 0)
    fillAsterisks(field, static_cast<std::size_t>(w));
}

void FMTREA(std::string& text, int first, int last, std::string_view type, int decimals,
            Real4 value) {
  if (first < 1 || last < first || static_cast<std::size_t>(last) > text.size()) return;
  const int w = last - first + 1;
  char* field = text.data() + (first - 1);
  const std::size_t wn = static_cast<std::size_t>(w);
  const FmtItem item(value);
  const std::span<const FmtItem> items(&item, 1);
  char fbuf[32];
  const char t = type.empty() ? ' ' : type[0];
  // Width and decimals go into the format in two positions each.
  const bool describable = w <= 99 && decimals >= 0 && decimals <= 99;

  if (t == 'F') {
    if (describable &&
        writeText(buildFormat(fbuf, sizeof fbuf, "F", w, decimals), items, field, wn) == 0)
      return;
  } else if (describable && (isUpper(t) || isLower(t))) {
    const char head[4] = {'1', 'P', t, '\0'};
    if (writeText(buildFormat(fbuf, sizeof fbuf, head, w, decimals), items, field, wn) == 0 &&
        field[0] != '*')
      return;
  }
  if (w > 6 && w <= 99) {
    if (writeText(buildFormat(fbuf, sizeof fbuf, "1PE", w, w - 7), items, field, wn) == 0)
      return;
  }
  fillAsterisks(field, wn);
}

Real TXTDBL(std::string_view text, Int4& status, int length) {
  return readReal<Real>(text, status, length);
}

Real TXTDBL(std::string_view text, Int4& status) {
  return readReal<Real>(text, status, static_cast<int>(text.size()));
}

Real4 TXTREA(std::string_view text, Int4& status, int length) {
  return readReal<Real4>(text, status, length);
}

Real4 TXTREA(std::string_view text, Int4& status) {
  return readReal<Real4>(text, status, static_cast<int>(text.size()));
}

Int4 TXTINT(std::string_view text, Int4& status, int length) {
  constexpr Real kLimit = 2147483647.0;
  const Real v = TXTDBL(text, status, length);
  if (status != 0) return 0;
  if (std::fabs(v) <= kLimit) {
    const Real cut = std::trunc(v);
    status = (cut != v) ? -2 : 0;
    return static_cast<Int4>(cut);
  }
  status = -1;
  return std::signbit(v) ? -2147483647 : 2147483647;
}

Int4 TXTINT(std::string_view text, Int4& status) {
  return TXTINT(text, status, static_cast<int>(text.size()));
}

std::string_view withoutTrailingBlanks(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

void assignPadded(std::string& text, std::string_view value) {
  std::fill(text.begin(), text.end(), ' ');
  std::copy_n(value.begin(), std::min(text.size(), value.size()), text.begin());
}

void PRTTXT(int unit, std::string_view text) {
  const std::size_t n = static_cast<std::size_t>(std::max(LENTRM(text), 1));
  writeLine(unit, text.size() >= n ? text.substr(0, n) : std::string_view(" "));
}

}  // namespace pelmox
