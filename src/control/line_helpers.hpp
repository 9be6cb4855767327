// Small text helpers of the analysis driver: fixed-width number fields written with the
// program's edit descriptors, lines and blank lines on the message unit IW of /SAFE/ and on
// any numbered unit, blank-padded card texts and the rounding of stored values to integers.
#pragma once
#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// VALUE right-justified in WIDTH characters (Iw); asterisks when it does not fit.
std::string intField(Int value, int width);
// VALUE written with the one-item format FMT, e.g. "(F10.2)" or "(1PE10.2)"; the field is
// as wide as the format writes it (asterisks on overflow, as the format engine does).
std::string realField(std::string_view fmt, Real value);
// TEXT blank-padded or cut to WIDTH characters.
std::string padded(std::string_view text, std::size_t width);
// TEXT without its trailing blanks.
std::string_view trimmedRight(std::string_view text);
// TEXT with every control byte (codes 0-31 and 127) shown as "?", for echoes of input
// that must not carry raw control bytes into the print and maintenance files.
std::string printableText(std::string_view text);
// Whether TEXT holds nothing but blanks.
bool isBlankText(std::string_view text);

// Writes TEXT, without its trailing blanks, as one line on UNIT.
void writeUnitLine(Int unit, std::string_view text);
// Writes TEXT as one line on UNIT as it is, trailing blanks included: a line whose format fixes
// its width (the title and key of a Harwell-Boeing file).
void writeWholeLine(Int unit, std::string_view text);
// Writes N empty lines on UNIT.
void writeBlankLines(Int unit, int n);
// Writes TEXT as one line on the message unit IW of /SAFE/ (the maintenance file).
void writeMessage(std::string_view text);
// Writes N empty lines on the message unit IW.
void writeMessageBlanks(int n);

// VALUE rounded to the nearest integer, halves away from zero; values beyond the integer
// range (and NaN) give the nearest representable bound (0 for NaN), never undefined results.
Int nearestIntRounded(Real value);
// As nearestIntRounded; a whole number, as the integers held in record words are, converts in
// line.
inline Int nearestInt(Real value) {
  if (value >= -1.0e15 && value <= 1.0e15) {
    const auto whole = static_cast<Int>(value);
    if (static_cast<Real>(whole) == value) return whole;
  }
  return nearestIntRounded(value);
}

}  // namespace pelmox
