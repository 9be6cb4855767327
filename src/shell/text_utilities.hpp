// Text and number conversion utilities over fixed-length, blank-padded texts: trimmed
// lengths, first and last non-blank positions, case conversion and in-place editing, the
// n-th word of a text, integers and reals written into texts and fields, texts read as
// integers and reals with status codes, and one trimmed line written to a unit.
// A text's declared length is the size of its std::string; positions are 1-based.
#pragma once
#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// Position of the last character of TEXT that is neither blank nor NUL; 0 when none.
int LENTRM(std::string_view text);
// As LENTRM over the first LENGTH characters of TEXT (LENGTH is limited to the text).
int LSTNBL(std::string_view text, int length);
// Position of the first character among the first LENGTH that is neither blank nor NUL;
// LENGTH + 1 when there is none.
int FSTNBL(std::string_view text, int length);

// Converts a to z into A to Z in the first LENGTH characters of TEXT (limited to the text).
void UPCASE(char* text, int length);
void UPCASE(std::string& text, int length);
// Converts a to z into A to Z in the whole of TEXT.
void UPCASE(std::string& text);

// Edits TEXT in place as its first two characters (upper-cased) say: C centre (seventh
// character L: odd spare blank in front), I initial capitals, LO lower case, LE left-justify,
// R right-justify, U upper case, +H blanks to "-", -H "-" to blanks, -T tabs to blanks,
// X: remove every character given after "X:". Any other command leaves the text unchanged.
void TXTEDT(std::string& text, std::string_view command);

// The N-th word of TEXT, words separated by DELIMITER (runs of it count as one), into WORD
// (truncated or blank-padded). STATUS 0, or -1 when there are fewer than N words.
void NTHWRD(std::string_view text, Int4 N, std::string_view delimiter, std::string& word,
            Int4& status);

// VALUE as decimal text in TEXT justified by the first character of MODE: "C" centred and
// "R" right-justified in NW positions, "Z" zero-filled to NW positions with the sign first,
// anything else left-justified. COUNT = characters used (NW, or the number's length when
// left-justified). A number that does not fit fills the field with asterisks.
void INTTXT(Int4 value, std::string_view mode, std::string& text, Int4 NW, Int4& count);

// VALUE right-justified in positions FIRST..LAST of TEXT; asterisks when it does not fit.
// A field outside the text is left alone.
void FMTINT(std::string& text, int first, int last, Int4 value);
// VALUE in positions FIRST..LAST of TEXT: fixed form with DECIMALS decimals (TYPE "F") or the
// scaled form of the edit letter TYPE (one digit before the point); falls back to a scaled
// E form, then to asterisks. A field outside the text is left alone.
void FMTREA(std::string& text, int first, int last, std::string_view type, int decimals,
            Real4 value);

// Integer of the first LENGTH characters of TEXT (default: all). STATUS 0; -1 out of the
// 32-bit range (result +-2147483647); -2 fraction cut off; -3 no digit; > 0 read status.
Int4 TXTINT(std::string_view text, Int4& status, int length);
Int4 TXTINT(std::string_view text, Int4& status);
// Single-precision real of the first LENGTH characters of TEXT; STATUS 0, -3 no digit, or the
// positive status of the failed read (value 0). A blank text is 0 with status 0.
Real4 TXTREA(std::string_view text, Int4& status, int length);
Real4 TXTREA(std::string_view text, Int4& status);
// Double-precision real of TEXT; statuses as TXTREA.
Real TXTDBL(std::string_view text, Int4& status, int length);
Real TXTDBL(std::string_view text, Int4& status);

// TEXT without its trailing blanks.
std::string_view withoutTrailingBlanks(std::string_view text);
// Blanks TEXT, then copies VALUE into it from the left (cut to TEXT's length).
void assignPadded(std::string& text, std::string_view value);

// Writes positions 1..max(LENTRM(TEXT), 1) of TEXT as one record on UNIT (a blank text
// gives a record of one blank). The write status is not reported.
void PRTTXT(int unit, std::string_view text);

}  // namespace pelmox
