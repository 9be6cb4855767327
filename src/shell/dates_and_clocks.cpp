// Dates, times and interval clocks of the utility module. The date forms are fixed-width
// texts; the month abbreviations are looked up in one 36-character text, and a month number
// outside 1..12 is refused rather than read from beyond it. Day numbers follow the integer
// formula d + 275m/9 + 367y - (7((m+9)/12) + 7y)/4 + 1721014 (quotients cut towards zero),
// valid for the years 1901 to 2099.
#include "shell/dates_and_clocks.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/clock.hpp"
#include "shell/text_utilities.hpp"

namespace pelmox {

namespace {

constexpr std::string_view kMonths = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";

// Month number 1..12 of a three-letter abbreviation; 0 when it is none.
int monthNumber(std::string_view abbrev) {
  if (abbrev.size() != 3) return 0;
  for (int m = 0; m < 12; ++m)
    if (kMonths.substr(static_cast<std::size_t>(3 * m), 3) == abbrev) return m + 1;
  return 0;
}

// Abbreviation of month M (1..12).
std::string_view monthAbbrev(int m) { return kMonths.substr(static_cast<std::size_t>(3 * (m - 1)), 3); }

// Reads FIELD as an integer the way an I edit does: blanks ignored, an optional sign, digits.
// False for any other character; an all-blank field is 0.
bool readInteger(std::string_view field, int& value) {
  long v = 0;
  bool negative = false, signSeen = false, digitSeen = false;
  for (char c : field) {
    if (c == ' ') continue;
    if ((c == '+' || c == '-') && !signSeen && !digitSeen) {
      signSeen = true;
      negative = (c == '-');
    } else if (c >= '0' && c <= '9') {
      digitSeen = true;
      v = v * 10 + (c - '0');
    } else {
      return false;
    }
  }
  value = static_cast<int>(negative ? -v : v);
  return true;
}

// Copies SRC into DST with blank padding (assignment of fixed-length texts).
void assignText(std::string& dst, std::string_view src) {
  const std::size_t n = std::min(src.size(), dst.size());
  std::memcpy(dst.data(), src.data(), n);
  std::fill(dst.begin() + static_cast<std::ptrdiff_t>(n), dst.end(), ' ');
}

// Length that fixes a date's form: up to its first blank after the first character, else
// its trimmed length. MIN_BLANK is the 0-based index from which a blank cuts the date.
std::size_t dateLength(std::string_view date, std::size_t minBlank) {
  const std::size_t b = date.find(' ', minBlank);
  if (b != std::string_view::npos) return b;
  return static_cast<std::size_t>(LENTRM(date));
}

// Current date as YYYYMMDD.
void currentShortDate(char out[9]) {
  const LocalDateTime now = clock().localNow();
  std::snprintf(out, 9, "%04d%02d%02d", std::clamp(now.year, 0, 9999),
                std::clamp(now.month, 0, 99), std::clamp(now.day, 0, 99));
}

// A date of DATOPS: year, month and day, and whether it was given in the long form.
struct ParsedDate {
  int year = 0, month = 0, day = 0;
  bool longForm = false;
};

// Parses DATE (upper-cased copy) in the long or short form; false when malformed.
bool parseDate(std::string_view date, ParsedDate& out) {
  char buf[64];
  std::string_view d = date;
  const std::size_t len = dateLength(d, 2);
  if (len != 11 && len != 8) return false;
  std::memcpy(buf, d.data(), len);
  UPCASE(buf, static_cast<int>(len));
  d = std::string_view(buf, len);
  if (len == 11) {
    out.longForm = true;
    out.month = monthNumber(d.substr(3, 3));
    if (!readInteger(d.substr(0, 2), out.day) || !readInteger(d.substr(7, 4), out.year))
      return false;
  } else {
    out.longForm = false;
    if (!readInteger(d.substr(0, 4), out.year) || !readInteger(d.substr(4, 2), out.month) ||
        !readInteger(d.substr(6, 2), out.day))
      return false;
  }
  return out.day >= 1 && out.day <= 31 && out.month >= 1 && out.month <= 12;
}

Int4 julianDay(const ParsedDate& p) {
  const long y = p.year, m = p.month, d = p.day;
  return static_cast<Int4>(d + (275 * m) / 9 + 367 * y - (7 * ((m + 9) / 12) + 7 * y) / 4 +
                           1721014);
}

}  // namespace

void resetWallClockOrigin() { wallClockOrigin = WallClockOrigin{}; }

void DATTIM(std::string& text) {
  char buf[9];
  currentShortDate(buf);
  assignText(text, std::string_view(buf, 8));
}

void DATGET(std::string& text) { DATTIM(text); }

void DATTXT(std::string& text) {
  std::string work(8, ' ');
  DATTIM(work);
  std::fill(text.begin(), text.end(), ' ');
  DATFRM(work, text);
}

void TIMTXT(std::string& text) {
  const LocalDateTime now = clock().localNow();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", std::clamp(now.hour, 0, 99),
                std::clamp(now.minute, 0, 99), std::clamp(now.second, 0, 99));
  assignText(text, std::string_view(buf, 8));
}

void DATFRM(std::string_view input, std::string& output) {
  const std::size_t len = dateLength(input, 1);
  char out[11];
  std::size_t n = 0;
  if (len == 11 || len == 9) {
    // DD-MMM-YYYY or DD-MMM-YY into YYYYMMDD or YYMMDD.
    n = (len == 11) ? 8 : 6;
    if (output.size() < n) return;
    const int m = monthNumber(input.substr(3, 3));
    if (m == 0) return;
    const std::size_t yearDigits = len - 7;
    std::memcpy(out, input.data() + 7, yearDigits);
    out[yearDigits] = static_cast<char>('0' + m / 10);
    out[yearDigits + 1] = static_cast<char>('0' + m % 10);
    out[yearDigits + 2] = input[0] == ' ' ? '0' : input[0];
    out[yearDigits + 3] = input[1];
  } else if (len == 8 || len == 6) {
    // YYYYMMDD or YYMMDD into DD-MMM-YYYY or DD-MMM-YY.
    n = (len == 8) ? 11 : 9;
    if (output.size() < n) return;
    const std::size_t yearDigits = len - 4;
    int m = 0;
    if (!readInteger(input.substr(yearDigits, 2), m) || m < 1 || m > 12) return;
    std::memcpy(out, input.data() + yearDigits + 2, 2);
    out[2] = '-';
    std::memcpy(out + 3, monthAbbrev(m).data(), 3);
    out[6] = '-';
    std::memcpy(out + 7, input.data(), yearDigits);
  } else {
    return;
  }
  assignText(output, std::string_view(out, n));
}

void DATOPS(std::string_view operation, std::string_view date, std::string& output,
            Int4& result) {
  result = -1;
  // The operation in upper case; none of the operations is longer than six letters.
  char opBuf[6] = {};
  const std::size_t opLen = static_cast<std::size_t>(LENTRM(operation));
  if (opLen <= sizeof opBuf) {
    std::memcpy(opBuf, operation.data(), opLen);
    UPCASE(opBuf, static_cast<int>(opLen));
  }
  const std::string_view op(opBuf, opLen <= sizeof opBuf ? opLen : 0);

  ParsedDate first;
  if (!parseDate(date, first)) return;

  if (op == "FORMAT") {
    result = first.longForm ? 2 : 1;
  } else if (op == "LONG") {
    if (output.size() <= 10) return;
    char day[16], year[16];
    std::snprintf(day, sizeof day, "%02d", first.day);
    std::snprintf(year, sizeof year, "%04d", first.year);
    char buf[11];
    std::memcpy(buf, day, 2);
    buf[2] = '-';
    std::memcpy(buf + 3, monthAbbrev(first.month).data(), 3);
    buf[6] = '-';
    std::memcpy(buf + 7, year, 4);
    assignText(output, std::string_view(buf, 11));
    result = 0;
  } else if (op == "SHORT") {
    if (output.size() < 8) return;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", first.year, first.month, first.day);
    assignText(output, std::string_view(buf, 8));
    result = 0;
  } else if (op == "DIF") {
    ParsedDate second;
    if (!parseDate(output, second)) return;
    result = julianDay(first) - julianDay(second);
  } else if (op == "JULIAN") {
    result = julianDay(first);
  }
}

void CPUHUN(Int4& value) {
  const Real4 seconds = static_cast<Real4>(clock().cpuSeconds());
  const Real4 hundredths = seconds * 100.0f;
  // Cut to an integer; a reading beyond the 32-bit range is held at its end.
  Int h = 0;
  if (std::isfinite(hundredths))
    h = static_cast<Int>(std::clamp(hundredths, -2147483648.0f, 2147483520.0f));
  value = static_cast<Int4>(h - static_cast<Int>(value));
}

void WallTimeDelta(Int4& value) {
  const Int now = static_cast<Int>(std::floor(clock().wallSeconds()));
  if (!wallClockOrigin.set) {
    wallClockOrigin.set = true;
    wallClockOrigin.seconds = now;
  }
  // 32-bit arithmetic, wrapping as the stored counts do.
  const auto elapsed = static_cast<std::uint32_t>(100 * (now - wallClockOrigin.seconds));
  value = static_cast<Int4>(elapsed - static_cast<std::uint32_t>(value));
}

}  // namespace pelmox
