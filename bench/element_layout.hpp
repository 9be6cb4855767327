// Superelement 1 as the element-loop benchmarks lay it out in the control data: its MPLCD
// block, element table and node freedom table (three freedoms a node), the element and node
// record groups on matrix-data file 1 and the reference index of its property records.
#pragma once
#include <vector>

#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"

namespace pelmox::bench {

inline void putWord(Int ia, Int ip, Int value) { NCDW01(ia, ip, 1, &value); }

// Writes the records COUNT-prefixed from ADDRESS on file 1 and lists group G in MLADI (array 57
// from word 1); returns the address behind them.
inline Int writeGroup(Int g, Int address, const std::vector<std::vector<Real>>& records) {
  Int ip = address;
  for (const auto& r : records) {
    const Real n = static_cast<Real>(r.size());
    MAWT02(1, ip, 1, &n);
    MAWT02(1, ip, static_cast<Int>(r.size()), r.data());
  }
  putWord(57, 3 * g - 2, 1);
  putWord(57, 3 * g - 1, address);
  putWord(57, 3 * g, ip - address);
  return ip;
}

// Superelement 1 with NSE basic elements (element-table numbers 2..NSE+1) and NNODES nodes of
// three freedoms each; blocks of arrays 12, 56 and 57 cleared.
inline void layOutSuperelement(Int nse, Int nnodes) {
  const std::vector<Int> zeros(600, 0);
  Int ip = 1;
  NCDW01(12, ip, 80, zeros.data());
  ip = 1;
  NCDW01(56, ip, 240, zeros.data());
  ip = 1;
  NCDW01(57, ip, 600, zeros.data());
  ip = 1;
  NCDW01(11, ip, 14 * (nse + 1), std::vector<Int>(14 * (nse + 1), 0).data());
  safe.lastElementNumber() = nse + 1;
  putWord(11, 1, nse);
  putWord(11, 13, 1);
  for (Int slot : {14, 15, 57, 63, 74}) putWord(12, slot, 1);
  putWord(58, 3, 1);
  putWord(58, 48, 1);
  std::vector<Int> table(static_cast<std::size_t>(nse)), first(static_cast<std::size_t>(nnodes + 1));
  for (Int e = 0; e < nse; ++e) table[e] = e + 2;
  for (Int n = 0; n <= nnodes; ++n) first[n] = 1 + 3 * n;
  ip = 1;
  NCDW01(14, ip, nse, table.data());
  ip = 1;
  NCDW01(15, ip, nnodes + 1, first.data());
}

// The reference index of superelement 1 (array 63): the 15-triplet directory, then LISTS (one
// list of reference number, data address, record type triplets per reference type).
inline void writeReferenceIndex(const std::vector<std::vector<Int>>& lists) {
  std::vector<Int> index(45, 0);
  for (std::size_t t = 0; t < 15; ++t) {
    index[3 * t] = 63;
    index[3 * t + 1] = static_cast<Int>(index.size()) + 1;
    index[3 * t + 2] = static_cast<Int>(lists[t].size());
    index.insert(index.end(), lists[t].begin(), lists[t].end());
  }
  Int ip = 1;
  NCDW01(63, ip, static_cast<Int>(index.size()), index.data());
}

}  // namespace pelmox::bench
