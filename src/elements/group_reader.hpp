// Reads of one stored group (file, first word, words) served from a window of the group read in
// one transfer: the element loop reads the element, reference and coordinate records a few
// words at a time, mostly in order, so that one transfer serves many elements. A read reaching
// outside the group goes to the file as it is. The groups do not change while a reader lives.
// A long window (at least DIRTRA words) is read mostly past the buffer frames, so that a group
// read once from end to end does not push other data out of them.
#pragma once
#include <algorithm>
#include <vector>

#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "platform/types.hpp"

namespace pelmox {

class GroupReader {
 public:
  GroupReader() = default;
  // WINDOW words are read at a time (at least 1).
  GroupReader(Int file, Int first, Int words, Int window = 256)
      : file_(file), first_(first), end_(first + words), window_words_(std::max<Int>(window, 1)) {}
  // Reads N words from ADDRESS into OUT; false when the data handling system failed.
  bool read(Int address, Int n, Real* out) {
    if (n <= 0) return true;
    if (address < first_ || address + n > end_ || n > window_words_) {
      Int p = address;
      MARD02(file_, p, n, out);
      return safe.IERR() >= 0;
    }
    if (address < from_ || address + n > from_ + filled_) {
      if (window_.empty()) window_.resize(static_cast<std::size_t>(window_words_));
      from_ = address;
      filled_ = std::min(window_words_, end_ - address);
      Int p = address;
      MARD02(file_, p, filled_, window_.data());
      if (safe.IERR() < 0) {
        filled_ = 0;
        return false;
      }
    }
    std::copy_n(window_.data() + (address - from_), n, out);
    return true;
  }

 private:
  Int file_ = 0, first_ = 0, end_ = 0, window_words_ = 256;
  Int from_ = 0, filled_ = 0;
  std::vector<Real> window_;
};

}  // namespace pelmox
