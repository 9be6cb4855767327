// Edit-descriptor format engine: a format text such as "(1P,6E22.14)" or "(A8,4E16.8)" is
// compiled once and then writes items into records (lines) and reads items from records.
// Descriptors: Iw[.m], Fw.d, Ew.d[Ee], Dw.d, Gw.d, A[w], nX, Tc, TLn, TRn, kP, "/", ":",
// quoted literals (doubled quotes inside), nH literals, nested repeat groups, format
// reversion to the last top-level group (the scale factor stays in force), and termination
// when the items run out. Output follows the conventions of the program's files: upper-case
// exponent letters, no "+" before positive numbers, exponents beyond 99 written as a signed
// three-digit exponent without the letter, a field that cannot hold a value filled with
// asterisks, correct rounding of the exact binary value. Input ignores blanks, reads an
// all-blank field as 0, applies d implied decimals to a field without a decimal point, and
// takes exponents with E, D, e, d or a bare sign.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// One item of a formatted transfer: a reference to the caller's variable (read into it, or
// written from it). Text items are fixed-width: their width is the variable's length.
struct FmtItem {
  enum class Kind { Int32, Int64, Real32, Real64, Text };
  Kind kind;
  void* ptr;
  std::size_t len;  // width of a text item

  FmtItem(const Int4& v) : kind(Kind::Int32), ptr(const_cast<Int4*>(&v)), len(0) {}
  FmtItem(const Int& v) : kind(Kind::Int64), ptr(const_cast<Int*>(&v)), len(0) {}
  FmtItem(const Real4& v) : kind(Kind::Real32), ptr(const_cast<Real4*>(&v)), len(0) {}
  FmtItem(const Real& v) : kind(Kind::Real64), ptr(const_cast<Real*>(&v)), len(0) {}
  FmtItem(const std::string& s) : kind(Kind::Text), ptr(const_cast<char*>(s.data())), len(s.size()) {}
  FmtItem(const char* p, std::size_t n) : kind(Kind::Text), ptr(const_cast<char*>(p)), len(n) {}
};

// Appends COUNT consecutive values starting at P to ITEMS (arrays in an item list).
void appendItems(std::vector<FmtItem>& items, const Real* p, std::size_t count);
void appendItems(std::vector<FmtItem>& items, const Real4* p, std::size_t count);
void appendItems(std::vector<FmtItem>& items, const Int* p, std::size_t count);
void appendItems(std::vector<FmtItem>& items, const Int4* p, std::size_t count);

// E and D fields of up to nine significant digits take their digits from one scaling by an
// exact power of ten where that decides them (the same digits as the exact conversion); tests
// turn this off to compare with the exact conversion alone.
inline bool exponentialDigitsFast = true;
// The SIG (1 to 9) correctly rounded significant digits of the finite A >= 0 at DIGITS and the
// decimal exponent X of the first, where one scaling by an exact power of ten decides them (the
// E and D fields' way); false, nothing written, where it does not (near a midpoint, or beyond
// the exact powers): the caller then takes another way.
bool significantDigits(double a, int sig, char* digits, int& x);

struct FormatProgram;  // the compiled descriptors

class Format {
 public:
  Format();
  ~Format();
  Format(Format&&) noexcept;
  Format& operator=(Format&&) noexcept;

  // Compiles TEXT; 0, or ios::kFormatSyntax when the text is not a valid format (also when it
  // nests more than 20 brackets, has a count or width over 100000, or needs more than ten
  // million steps for one pass).
  int compile(std::string_view text);
  // Writes ITEMS; every record produced is appended to OUT. 0, or an output status
  // (ios::kFormatTypeMismatch when an item meets a descriptor of another kind; records completed
  // before the failing item stay in OUT).
  int write(std::span<const FmtItem> items, std::vector<std::string>& out) const;
  // Reads ITEMS from records that NEXT supplies one at a time (NEXT returns false at the end
  // of the file). 0; ios::kEndOfFile when the records end; ios::kInvalidNumber for a character
  // that is not part of a number; ios::kInputOverflow for a value out of the item's range.
  int read(const std::function<bool(std::string&)>& next, std::span<const FmtItem> items) const;
  // Compile status: 0, or ios::kFormatSyntax (also for a format that was never compiled).
  int status() const;
  // Writes ITEMS into the one record TEXT of LEN characters (filled with blanks first); 0, or
  // ios::kRecordOverflow when the output needs a second record or more than LEN characters.
  int writeRecord(std::span<const FmtItem> items, char* text, std::size_t len) const;
  // Reads ITEMS from the one record TEXT; ios::kEndOfFile when the format asks for another.
  int readRecord(std::string_view text, std::span<const FmtItem> items) const;

 private:
  std::unique_ptr<FormatProgram> program_;
};

// The compiled format of TEXT, compiled on first use and kept for the run. STATUS (when
// given) receives the compile status; an invalid text yields a format that writes nothing
// and reports ios::kFormatSyntax on every use.
const Format& cachedFormat(std::string_view text, int* status = nullptr);

// Writes ITEMS with the format FMT into the internal record TEXT (LEN characters, filled with
// blanks first; for the string form LEN is the string's present length, which is kept). 0, or ios::kRecordOverflow when the output needs more than one record or
// more than LEN characters, or another output status.
int writeText(std::string_view fmt, std::span<const FmtItem> items, char* text, std::size_t len);
int writeText(std::string_view fmt, std::span<const FmtItem> items, std::string& text);
// Reads ITEMS with the format FMT from the internal record TEXT; statuses as Format::read
// (reading beyond the record gives ios::kEndOfFile).
int readText(std::string_view fmt, std::string_view text, std::span<const FmtItem> items);

}  // namespace pelmox
