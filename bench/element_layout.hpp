// Superelement layout of the element-loop benchmarks: one first-level superelement whose basic
// elements, nodes and property records lie on matrix-data file 1, with the control data the
// element loop reads (element table, first freedoms, MLADI, MPLCD slots) and the reference index
// (control-data array 63: the 15-triplet directory, then lists of (reference number, address,
// record type)) that FREF80 searches.
#pragma once
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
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

// Node coordinates of BEAMS 3-node beams in a chain (2 BEAMS + 1 nodes, x, y, z each): end nodes at
// random points, beam e from node 2e - 1 over 2e to 2e + 1, the middle node off the chord by up to
// a tenth of its length.
inline std::vector<Real> threeNodeBeamPoints(Int beams) {
  const Int nodes = 2 * beams + 1;
  std::mt19937 gen(7);
  std::uniform_real_distribution<Real> u(-10.0, 10.0), v(-0.1, 0.1);
  std::vector<Real> xyz(static_cast<std::size_t>(3 * nodes));
  for (Int n = 0; n < nodes; n += 2)
    for (int c = 0; c < 3; ++c) xyz[static_cast<std::size_t>(3 * n + c)] = u(gen);
  for (Int n = 1; n < nodes; n += 2) {
    Real len = 0;
    for (int c = 0; c < 3; ++c) len += std::pow(xyz[static_cast<std::size_t>(3 * n + 3 + c)] - xyz[static_cast<std::size_t>(3 * n - 3 + c)], 2);
    len = std::sqrt(len);
    for (int c = 0; c < 3; ++c)
      xyz[static_cast<std::size_t>(3 * n + c)] =
          0.5 * (xyz[static_cast<std::size_t>(3 * n - 3 + c)] + xyz[static_cast<std::size_t>(3 * n + 3 + c)]) + v(gen) * len;
  }
  return xyz;
}

// Superelement 1 of the chain of BEAMS 3-node beams of type ELTYP on the nodes XYZ: the element
// table, GCOORD, GELMNT1 and the GELREF1 records GELREF(e) (group 8) on file 1, in file space
// of their own with room for EXTRA more words (so that stored matrices never reach them);
// returns the address behind the records.
template <class Gelref>
inline Int layOutBeamChain(Int beams, const std::vector<Real>& xyz, Real eltyp, Gelref gelref, Int extra) {
  const Int nodes = 2 * beams + 1;
  layOutSuperelement(beams, nodes, 6);
  std::vector<std::vector<Real>> coords, gelmnt, refs;
  for (Int n = 0; n < nodes; ++n) {
    const Real* x = xyz.data() + 3 * n;
    coords.push_back({Real(n + 1), x[0], x[1], x[2]});
  }
  for (Int e = 1; e <= beams; ++e) {
    gelmnt.push_back({Real(e), Real(e), eltyp, 0, Real(2 * e - 1), Real(2 * e), Real(2 * e + 1), 0});
    refs.push_back(gelref(e));
  }
  Int words = 5 * nodes + 9 * beams + extra;
  for (const auto& r : refs) words += static_cast<Int>(r.size()) + 1;
  Int file = 1;
  Int next = IAMD03(file, words);
  next = writeGroup(6, next, coords);
  next = writeGroup(7, next, gelmnt);
  return writeGroup(8, next, refs);
}

// Writes the GUNIVEC records AXES (group 56) from NEXT on (NEXT moves behind them) and appends
// their (reference number, address, record type) triplets to LIST, the index list of type 8.
inline void writeAxisRecords(Int& next, const std::vector<std::vector<Real>>& axes, std::vector<Int>& list) {
  const Int first = next;
  for (const auto& r : axes) {
    list.insert(list.end(), {static_cast<Int>(r[0]), next + 1, 56});
    next = writeGroup(56, next, {r});
  }
  put(57, 3 * 56 - 1, first);
  put(57, 3 * 56, next - first);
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
// (-1, MASS, 0, 0) (stiffness and, with MASS -1, the consistent mass of every element), ELEMENTS
// items an iteration.
inline void timeElementLoop(benchmark::State& state, Int elements, Int mass = -1) {
  Int ierr = 0;
  for (auto _ : state) {
    const Int lctr[4] = {-1, mass, 0, 0};
    Int ip = 1;
    NCDW01(60, ip, 4, lctr);
    EMAT80(1, 60, 1, 4, ierr);
    if (ierr != 0 || safe.IERR() < 0) return state.SkipWithError("EMAT80 failed");
  }
  state.SetItemsProcessed(state.iterations() * elements);
}

}  // namespace pelmox::bench
