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
// intField(VALUE, WIDTH) written over the WIDTH characters from TEXT.
void putIntField(char* text, Int value, int width);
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

// The largest magnitude an integer word of a record or card holds: node, element, type and
// reference numbers and counts are 4-byte integers in the interface files and the solver, so
// that sums and products of two such words never leave the 8-byte range.
inline constexpr Int kIntegerWordLimit = 2147483647;

// The first value this run read into an integer word that cannot hold it (beyond
// kIntegerWordLimit in magnitude, or not a number), and how many such values were read.
struct IntegerWordFault {
  Int count = 0;
  Real value = 0.0;
};
inline IntegerWordFault integerWordFault;
// Forgets the faults of the run (the state at start).
void resetIntegerWordFault();

// VALUE of a record or card word (or a count formed from them) refused as an integer word:
// the first such value of the run is named on the print file and on IW, and the result is
// the limit with VALUE's sign (0 for NaN), so that the reader's own checks refuse the word,
// naming its record or card, without any integer overflow. The main driver ends the run
// with its error box (status 2) after the phase in which a value was refused.
Int refusedIntegerWord(Real value);
// VALUE rounded to the nearest integer, halves away from zero: the checked conversion of every
// real read into an integer word (see refusedIntegerWord for values beyond the range).
Int nearestIntRounded(Real value);
// As nearestIntRounded; a whole number, as the integers held in record words are, converts in
// line.
inline Int nearestInt(Real value) {
  if (value >= -static_cast<Real>(kIntegerWordLimit) && value <= static_cast<Real>(kIntegerWordLimit)) {
    const auto whole = static_cast<Int>(value);
    if (static_cast<Real>(whole) == value) return whole;
  }
  return nearestIntRounded(value);
}
// VALUE's whole part (towards zero), checked as nearestInt: for counts formed from reals.
inline Int truncatedInt(Real value) {
  if (value > -static_cast<Real>(kIntegerWordLimit) - 1.0 && value < static_cast<Real>(kIntegerWordLimit) + 1.0)
    return static_cast<Int>(value);
  return refusedIntegerWord(value);
}

}  // namespace pelmox
