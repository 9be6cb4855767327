// What the formatted (ZUF) and unformatted (ZUU) interface-file forms share: the layout a
// record takes on a sequential file by its name and record type, the bounded packing and
// unpacking of the texts of text records inside a caller's record array, the data-group
// definition record that stands in for a pointer table, and the cut-record state kept with a
// file slot.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "platform/types.hpp"
#include "results/record_layer_state.hpp"

namespace pelmox {

// How a record is laid out on a sequential file.
enum class SequentialLayout {
  CountFirst,  // record types 0 and 1, unknown names, control records: REC(1) on
  Counted,     // types 2, 3, 5 (and 4 with two or more references): REC(2) on
  DateText,    // DATE and TEXT: four numbers, then lines of 72 characters
  TextGroup,   // text data groups (code 41): four numbers, then name texts and lines
  None,        // type 4 with another number of references: nothing is written
};

// The layout of a record of NAME with record type IREC and NREF reference values; ALLOW_
// COUNTED_TEXT makes type 4 with two or more references a counted record (unformatted files).
SequentialLayout sequentialLayout(std::string_view NAME, Int IREC, Int NREF,
                                  bool allowCountedText);
// Whether NAME begins with "FORMAT".
bool isFormatName(std::string_view NAME);

// Unpacks the packed text at word K of REC (NREC words usable) into TEXT (its length kept);
// returns the words the text occupies, or 0 when its header lies beyond NREC, is damaged or
// claims words beyond NREC (TEXT is then blank).
// REC holds 4-byte or 8-byte words; in 8-byte words the packed 4-byte words follow one another
// from the first byte of word K, and the text still counts as many record words as it has
// packed words.
template <class T>
Int unpackFromRecord(const T* REC, Int NREC, Int K, std::string& TEXT);
// Packs TEXT (at most 80 characters) into REC from word K; returns the words used, or 0 when
// they would pass word MAXW (nothing is stored then).
template <class T>
Int packIntoRecord(T* REC, Int MAXW, Int K, std::string_view TEXT);

// The words of the definition record of a data group with type code NTAB and sizes ITAB
// (three values) into WORDS (room for 8); returns their number NW.
Int definitionRecord(Int NTAB, const Int* ITAB, std::array<Real, 8>& WORDS);

// The cut-record state of a slot: the words still to come of a count-first record, and the
// next and last line and the line length (0: 72) of a text record.
inline Int pendingCount(const ResultsFileSlot& s) { return nearest(s.pendingValues[0]); }
inline void setPendingCount(ResultsFileSlot& s, Int n) { s.pendingValues[0] = static_cast<Real4>(n); }
void setPendingText(ResultsFileSlot& s, Int next, Int last, Int length);
void getPendingText(const ResultsFileSlot& s, Int& next, Int& last, Int& length);

// Stores V as word I of REC when I lies within 1..MAXW.
template <class T>
inline void putWord(T* REC, Int MAXW, Int I, T V) {
  if (I >= 1 && I <= MAXW) REC[I - 1] = V;
}
// Word I of REC when it lies within 1..NREC, else 0.
template <class T>
inline Real getWord(const T* REC, Int NREC, Int I) {
  return (I >= 1 && I <= NREC) ? static_cast<Real>(REC[I - 1]) : 0.0;
}

// The card and record forms of one sequential file slot, as the shared algorithms below use
// them. Values travel as doubles; the form writes and reads them in the slot's field width
// (16: E16.8 fields or 4-byte values; 24: E24.16 fields or 8-byte values). Every routine
// returns 0, -1 at the end of the file, or a positive I/O status.
class SequentialForm {
 public:
  explicit SequentialForm(ResultsFileSlot& slot) : slot_(slot) {}
  virtual ~SequentialForm() = default;
  ResultsFileSlot& slot() { return slot_; }
  int unit() const { return static_cast<int>(slot_.file); }
  bool wide() const { return slot_.fieldWidth == 24; }
  virtual bool formatted() const = 0;

  // First card of a record: NAME and N (0..4) values; CONTROL selects the fixed-point form of
  // the control cards on formatted files (1: eight blanks and F8.2 per value, the single-
  // precision writer's; 2: F16.8, the double-precision writer's; 0: the number fields).
  virtual int writeFirst(std::string_view name, const Real* v, Int n, Int control) = 0;
  // A continuation card or record of N (1..4) values without a name.
  virtual int writeContinuation(const Real* v, Int n) = 0;
  // A record of N values (unformatted files: count-first records after their first record).
  virtual int writeChunk(const Real4* v, Int n) = 0;
  virtual int writeChunk(const Real* v, Int n) = 0;
  // One text: a line of a DATE or TEXT record (72 characters), or a text of a text data
  // group (GROUP: eight blanks and the text on formatted files).
  virtual int writeText(std::string_view text, bool group) = 0;
  // The "FORMAT24" record that follows a double-precision definition record DEF.
  virtual int writeFormat24(const std::array<Real, 8>& def) = 0;

  // First card: NAME, four values (absent ones 0) and how many were present.
  virtual int readFirst(std::string& name, std::array<Real, 4>& v, Int& count) = 0;
  // A card that may continue a record: its name field, four values, how many were present.
  virtual int readCard(std::string& name, std::array<Real, 4>& v, Int& count) = 0;
  // N values of unnamed continuation cards (or blank-named records) into DST.
  virtual int readValues(Real4* dst, Int n) = 0;
  virtual int readValues(Real* dst, Int n) = 0;
  // One record of N values into DST (unformatted files).
  virtual int readChunk(Real4* dst, Int n) = 0;
  virtual int readChunk(Real* dst, Int n) = 0;
  // One text of LENGTH characters (72 for lines) into TEXT.
  virtual int readText(Int length, bool group, std::string& text) = 0;

 private:
  ResultsFileSlot& slot_;
};

// The record writer on a sequential output slot (PRES73 of that form); the Real overloads are
// the double-precision twins'.
void writeSequentialRecord(SequentialForm& f, std::string_view NAME, Int NWG, Real4* REC,
                           Int& NREC, Int& ISTAT);
void writeSequentialRecord(SequentialForm& f, std::string_view NAME, Int NWG, Real* REC,
                           Int& NREC, Int& ISTAT);
// The rest of a record cut by the writer (PREM73 of that form).
void continueSequentialRecord(SequentialForm& f, std::string_view NAME, Int NWG, Real4* REC,
                              Int& NREC, Int& ISTAT);
void continueSequentialRecord(SequentialForm& f, std::string_view NAME, Int NWG, Real* REC,
                              Int& NREC, Int& ISTAT);
// The definition record of a data group (PTAB73 on a sequential output slot); ISTAT is left
// unchanged unless the write fails.
void writeSequentialDefinition(SequentialForm& f, std::string_view NAME, const Int* ITAB,
                               Int NTAB, Int& ISTAT);
// The next record of a sequential input slot (GREC73 of that form).
void readSequentialRecord(SequentialForm& f, std::string& NAME, Int& NWG, Real4* REC, Int& MAXW,
                          Int& ISTAT);
void readSequentialRecord(SequentialForm& f, std::string& NAME, Int& NWG, Real* REC, Int& MAXW,
                          Int& ISTAT);
// The rest of a record the reader cut (GREM73 of that form).
void readSequentialRest(SequentialForm& f, std::string_view NAME, Int& NWG, Int IPNT, Real4* REC,
                        Int& MAXW, Int& ISTAT);
void readSequentialRest(SequentialForm& f, std::string_view NAME, Int& NWG, Int IPNT, Real* REC,
                        Int& MAXW, Int& ISTAT);

// The I/O error lines of the sequential writers and readers: TEXT, then "     Fortran I/O
// Status value:" with STATUS.
void printIoError(std::string_view text, int status);

}  // namespace pelmox
