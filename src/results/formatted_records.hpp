// Card forms of formatted (ZUF) interface files: a first card holds the record name in
// columns 1 to 8 and four numbers in fields of 16 (E16.8) or, after "FORMAT24", 24 (E24.16)
// columns; continuation cards leave columns 1 to 8 blank; control cards ("IEND", "FORMAT..")
// use F16.2 fields; DATE and TEXT lines are 72 characters, texts of text data groups follow
// eight blanks.
#pragma once
#include "results/sequential_records.hpp"

namespace pelmox {

// The card forms of one formatted file slot (see SequentialForm for the routines).
class FormattedCards final : public SequentialForm {
 public:
  using SequentialForm::SequentialForm;
  bool formatted() const override { return true; }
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
  // Reads one card and its name field, values and count in the slot's width.
  int readNamed(std::string& name, std::array<Real, 4>& v, Int& count);
};

}  // namespace pelmox
