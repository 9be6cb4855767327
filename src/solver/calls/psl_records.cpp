// The call layer's control record and data descriptor (see the header).
#include "solver/calls/psl_records.hpp"

#include <cstdint>

namespace pelmox {

Int4& PslRecord::word(Int k) {
  static Int4 scratch;
  if (k >= 1 && k <= 16) return words[std::size_t(k - 1)];
  scratch = 0;
  return scratch;
}

Int4 PslRecord::word(Int k) const { return k >= 1 && k <= 16 ? words[std::size_t(k - 1)] : 0; }

void packPslRecord(const PslRecord& record, Int* words8) {
  for (int k = 0; k < 8; ++k) {
    const std::uint64_t low = std::uint32_t(record.words[std::size_t(2 * k)]);
    const std::uint64_t high = std::uint32_t(record.words[std::size_t(2 * k + 1)]);
    words8[k] = Int(low | (high << 32));
  }
}

void unpackPslRecord(const Int* words8, PslRecord& record) {
  for (int k = 0; k < 8; ++k) {
    const std::uint64_t w = std::uint64_t(words8[k]);
    record.words[std::size_t(2 * k)] = Int4(std::uint32_t(w));
    record.words[std::size_t(2 * k + 1)] = Int4(std::uint32_t(w >> 32));
  }
}

}  // namespace pelmox
