// A cache of submatrices for readers of many small blocks of supermatrices that do not change
// meanwhile, and TRAM82's read through it.
#pragma once
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "platform/large_memory.hpp"
#include "platform/types.hpp"

namespace pelmox {

// Submatrices read once and kept for later reads, for a caller that reads many small blocks of
// supermatrices that do not change while it reads (the matrix interface file's writer takes
// each node pair of a reduced matrix in turn, so a row of submatrices serves many node pairs).
// They are kept in one area of LIMIT values (or of the largest submatrix asked for); a
// submatrix that does not fit in what is left empties the cache first.
class SubmatrixReadCache {
 public:
  explicit SubmatrixReadCache(Int limit = Int(1) << 20) : limit_(limit) {}
  // The WORDS values of matrix-data file FILE from ADDRESS, read on the first request; null
  // after a failed read (IERR of /SAFE/ negative).
  const Real* values(Int file, Int address, Int words);
  // The checked descriptor copy of the supermatrix at word IP of control-data array IA and its
  // file, kept from the first request (the matrices do not change while the cache lives); null
  // when there is none yet.
  const std::vector<Int>* descriptor(Int IA, Int IP, Int& file) const;
  // Keeps WORDS (a checked descriptor copy) and FILE for the supermatrix at IA, IP.
  void keepDescriptor(Int IA, Int IP, const std::vector<Int>& words, Int file);

 private:
  std::map<std::pair<Int, Int>, std::pair<std::vector<Int>, Int>> descriptors_;
  LargeReals arena_;  // from the large-area allocator: a kept area is reused, not faulted afresh
  std::map<std::pair<Int, Int>, std::pair<Int, Int>> index_;  // (file, address): (offset, words)
  Int limit_ = 0, size_ = 0, used_ = 0;
};

// TRAM82 reading (IOP -1) through CACHE: the same block, each submatrix read from its file
// only the first time the cache is asked for it.
void TRAM82(Real* A, Int MDIB, Int IPMDIB, Int IROW, Int ICOL, Int NROW, Int NCOL,
            std::span<Real> WSUB, Int& IERR, SubmatrixReadCache& cache);

}  // namespace pelmox
