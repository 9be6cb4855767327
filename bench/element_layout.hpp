// Superelement layout of the element-loop benchmarks: one first-level superelement whose basic
// elements, nodes and property records lie on matrix-data file 1, with the control data the
// element loop reads (element table, first freedoms, MLADI, MPLCD slots) and the reference index
// (control-data array 63: the 15-triplet directory, then lists of (reference number, address,
// record type)) that FREF80 searches.
#pragma once
#include <benchmark/benchmark.h>

#include <vector>

#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/element_loop.hpp"
#include "platform/types.hpp"

namespace pelmox::bench {

inline void put(Int ia, Int ip, Int value) { NCDW01(ia, ip, 1, &value); }

// Writes the records COUNT-prefixed from ADDRESS on file 1 and lists group G in MLADI (array 57
// from word 1) from ADDRESS on; returns the address behind them.
inline Int writeGroup(Int g, Int address, const std::vector<std::vector<Real>>& records) {
  Int ip = address;
  for (const auto& r : records) {
    const Real n = static_cast<Real>(r.size());
    MAWT02(1, ip, 1, &n);
    MAWT02(1, ip, static_cast<Int>(r.size()), r.data());
  }
  put(57, 3 * g - 2, 1);
  put(57, 3 * g - 1, address);
  put(57, 3 * g, ip - address);
  return ip;
}

// Control data of superelement 1 with ELEMENTS basic elements (numbers 2..ELEMENTS+1) and NODES
// nodes of FREEDOMS freedoms each.
inline void layOutSuperelement(Int elements, Int nodes, Int freedoms) {
  const std::vector<Int> zeros(600, 0);
  Int ip = 1;
  NCDW01(12, ip, 80, zeros.data());
  ip = 1;
  NCDW01(56, ip, 240, zeros.data());
  ip = 1;
  NCDW01(57, ip, 600, zeros.data());
  ip = 1;
  NCDW01(11, ip, 14 * (elements + 1), std::vector<Int>(14 * (elements + 1), 0).data());
  safe.lastElementNumber() = elements + 1;
  put(11, 1, elements);
  put(11, 13, 1);
  for (Int slot : {14, 15, 57, 63, 74}) put(12, slot, 1);
  put(58, 3, 1);
  put(58, 48, 1);
  std::vector<Int> table(static_cast<std::size_t>(elements)), first(static_cast<std::size_t>(nodes + 1));
  for (Int e = 0; e < elements; ++e) table[static_cast<std::size_t>(e)] = e + 2;
  for (Int n = 0; n <= nodes; ++n) first[static_cast<std::size_t>(n)] = 1 + freedoms * n;
  ip = 1;
  NCDW01(14, ip, elements, table.data());
  ip = 1;
  NCDW01(15, ip, nodes + 1, first.data());
}

// The reference index from LISTS (list t of reference type t + 1: triplets of reference number,
// data address, record type).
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

// The timed loop of an element-loop benchmark on the laid-out superelement: EMAT80 with LCTR
// (-1, -1, 0, 0) (stiffness and consistent mass of every element), ELEMENTS items an iteration.
inline void timeElementLoop(benchmark::State& state, Int elements) {
  Int ierr = 0;
  for (auto _ : state) {
    const Int lctr[4] = {-1, -1, 0, 0};
    Int ip = 1;
    NCDW01(60, ip, 4, lctr);
    EMAT80(1, 60, 1, 4, ierr);
    if (ierr != 0 || safe.IERR() < 0) return state.SkipWithError("EMAT80 failed");
  }
  state.SetItemsProcessed(state.iterations() * elements);
}

}  // namespace pelmox::bench
