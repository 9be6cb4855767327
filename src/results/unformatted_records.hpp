// Record forms of unformatted (ZUU) interface files: a first record holds the eight-character
// name and up to four values (4-byte reals, or 8-byte reals after "FORMAT24"); a continuation
// record of a counted record holds eight blanks and up to four values; the further values of a
// count-first record come in records of up to the slot's record size ("IRECSIZE", 1024 by
// default); every line or text of a text record is one record of characters.
#pragma once
#include <vector>

#include "results/sequential_records.hpp"

namespace pelmox {

// The record forms of one unformatted file slot (see SequentialForm for the routines).
class UnformattedRecords final : public SequentialForm {
 public:
  using SequentialForm::SequentialForm;
  bool formatted() const override { return false; }
  int writeFirst(std::string_view name, const Real* v, Int n, Int control) override;
  int writeContinuation(const Real* v, Int n) override;
  int writeChunk(const Real4* v, Int n) override;
  int writeChunk(const Real* v, Int n) override;
  int writeText(std::string_view text, bool group) override;
  int writeFormat24(const std::array<Real, 8>& def) override;
  int readFirst(std::string& name, std::array<Real, 4>& v, Int& count) override;
  int readCard(std::string& name, std::array<Real, 4>& v, Int& count) override;
  int readValues(Real4* dst, Int n) override;
  int readValues(Real* dst, Int n) override;
  int readChunk(Real4* dst, Int n) override;
  int readChunk(Real* dst, Int n) override;
  int readText(Int length, bool group, std::string& text) override;

 private:
  // Writes NAME (when given) and N values in the slot's width as one record.
  int writeNamed(const std::string* name, const Real* v, Int n);
  // N values of blank-named records of four into DST.
  template <class T>
  int readValuesOf(T* dst, Int n);
  // The record being built or read: one buffer for every slot's records, kept between calls
  // (a record form lives for one call of the layer), so that no record allocates.
  static std::vector<unsigned char>& recordBuffer();
  std::vector<unsigned char>& bytes_ = recordBuffer();
};

}  // namespace pelmox
