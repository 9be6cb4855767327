// Small text routines shared by the routine registry, the argument parser and the window
// layer: blank trimming and padding of fixed-length fields, case-blind comparisons, matching of
// abbreviated names and keyword values, and strict reading of numbers from texts.
// Texts next to the operating system end at their first null character; callers cut them
// with upToNul before handing them on.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace pelmox {

// The part of TEXT before its first null character (all of it when it holds none).
std::string_view upToNul(std::string_view text);
// True for the white-space characters blank, tab, line feed, vertical tab, form feed, return.
bool isWhite(char c);

// Copy of a blank-padded field without its trailing blanks; the first character always stays,
// so an all-blank field gives one blank and an empty field an empty text.
std::string TrimCopy(std::string_view text);
// Fills FIELD (its size is the declared length) with blanks, then copies TEXT into it from the
// left; returns 1 when TEXT was longer than the field and was cut, else 0.
int PadCopy(std::string_view text, std::string& field);

// Upper-case copy of TEXT (letters a to z only).
std::string StrUpper(std::string_view text);
// 1 when TEXT is empty or white space only, else 0.
int StrIsBlank(std::string_view text);
// 1 when A and B are equal without regard to letter case, else 0.
int StrEqualNoCase(std::string_view a, std::string_view b);
// 1 when the first N characters of A and B are equal without regard to letter case (or both
// end together before N characters), else 0.
int StrNEqualNoCase(std::string_view a, std::string_view b, std::size_t n);

// Matches the GIVEN (possibly abbreviated) text against CANDIDATE without regard to letter
// case; a "-" after the first given character stands for the rest of a hyphen-separated part
// of a candidate without blanks. Gives -1 for an exact match, the candidate's length for an
// abbreviation, 0 for no match ("EXIT" is never abbreviated; an empty given text never matches).
int KeyMatch(std::string_view candidate, std::string_view given);

// Looks GIVEN up in LIST (any range of texts) with KeyMatch: the 0-based position of the one
// exact match, else of the one abbreviation match; -1 when ambiguous, -2 when nothing matches.
template <typename List>
int KeyLookup(const List& list, std::string_view given) {
  int exact = -2;
  int abbreviation = -2;
  int position = 0;
  for (const auto& entry : list) {
    const int match = KeyMatch(entry, given);
    if (match == -1) {
      exact = (exact == -2) ? position : -1;
    } else if (match > 0) {
      abbreviation = (abbreviation == -2) ? position : -1;
    }
    ++position;
  }
  return exact != -2 ? exact : abbreviation;
}

// Reads TEXT as a decimal real ("d" or "D" may mark the exponent); it must begin with one of
// "0123456789.+-", only white space may follow, and the value must lie strictly inside the
// double range. Returns 1 with VALUE set, else 0 (VALUE untouched).
int TextToReal(std::string_view text, double& value);
// As TextToReal, and the value must have no fractional part and lie strictly between
// -2147483647 and 2147483647. Returns 1 with VALUE set, else 0 (VALUE untouched).
int TextToInt(std::string_view text, int& value);

}  // namespace pelmox
