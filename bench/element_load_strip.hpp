// Superelement of the element-load benchmarks: superelement 1 of ELEMENTS basic elements
// (entries 2 .. ELEMENTS + 1, each with an MPLCD block of its own) on NODES nodes of FREEDOMS
// freedoms (three unless given), CASES real load cases, its load sums and an output block on file 1, and the
// element-load copy table of the record groups a benchmark writes: per element and load case
// one record of each group, stored count-prefixed on file 1.
#pragma once
#include <array>
#include <utility>
#include <vector>

#include "bench_storage.hpp"
#include "datahandling/matrix_data_transfers.hpp"

namespace pelmox::bench {

struct ElementLoadStrip {
  Int elements, cases;
  Int sums = 0, out = 0;
  // The address of each record, element by element and case by case, per group position.
  std::vector<std::vector<Int>> at = std::vector<std::vector<Int>>(6);

  // RECORD(p, b, c) gives the record of group position P (1 BEUSLO, 4 BELLO2, 6 BEISTE of the
  // copy table) for element B (0-based) and load case C (1-based), without its count word.
  template <class Record>
  ElementLoadStrip(Int ELEMENTS, Int NODES, Int CASES, Int OUTROWS, const std::vector<Int>& POSITIONS,
                   Record record, Int FREEDOMS = 3)
      : elements(ELEMENTS), cases(CASES) {
    const Int E = words(12, std::vector<Int>(120, 0));
    std::vector<Int> entries(static_cast<std::size_t>(14 * (elements + 1)), 0);
    entries[0] = elements, entries[4] = cases, entries[12] = E, entries[13] = 120;
    const Int blocks = words(12, std::vector<Int>(static_cast<std::size_t>(10 * elements), 0));
    for (Int b = 0; b < elements; ++b) entries[static_cast<std::size_t>(14 * (b + 1) + 12)] = blocks + 10 * b;
    words(11, entries);
    std::vector<Int> list(static_cast<std::size_t>(elements)), first(static_cast<std::size_t>(NODES + 1));
    for (Int b = 0; b < elements; ++b) list[static_cast<std::size_t>(b)] = b + 2;
    for (Int n = 0; n <= NODES; ++n) first[static_cast<std::size_t>(n)] = 1 + FREEDOMS * n;
    const Int p14 = words(14, list), p15 = words(15, first);
    const Int p13 = words(13, {NODES});
    const Int p57 = words(57, std::vector<Int>(400, 0));
    const Int p61 = words(61, {cases, 0, 0, 0, 0});
    words(58, std::vector<Int>(48, 1));
    Int file = 1;
    sums = IAMD03(file, 9 * cases);
    Int ip = sums;
    MDAC02(1, ip, 9 * cases, 0.0);
    out = IAMD03(file, OUTROWS * cases);
    std::vector<Int> dir(33, 0);
    dir[3] = 1, dir[4] = sums, dir[5] = 9 * cases;
    const Int p67 = words(67, dir);
    // The records, count word first.
    std::vector<Real> records;
    for (Int b = 0; b < elements; ++b)
      for (Int c = 1; c <= cases; ++c)
        for (Int p : POSITIONS) {
          const std::vector<Real> r = record(p, b, c);
          at[static_cast<std::size_t>(p - 1)].push_back(Int(records.size()));
          records.push_back(Real(r.size()));
          records.insert(records.end(), r.begin(), r.end());
        }
    const Int n = Int(records.size());
    const Int base = IAMD03(file, n);
    for (auto& group : at)
      for (Int& a : group) a += base;
    ip = base;
    MAWT02(1, ip, n, records.data());
    // The copy table: one list of CASES records per element and group.
    const Int lcop = words(68, {0, 0, 0, 0, 0, 0});
    for (Int p : POSITIONS) {
      const std::vector<Int>& addresses = at[static_cast<std::size_t>(p - 1)];
      std::vector<Int> group(static_cast<std::size_t>(elements + 1), 0);
      group[0] = 1;
      const Int D = words(68, group);
      for (Int b = 0; b < elements; ++b) {
        std::vector<Int> l{cases};
        for (Int c = 0; c < cases; ++c) l.push_back(addresses[static_cast<std::size_t>(cases * b + c)]);
        const Int L = words(68, l);
        Int w = D + b + 1;
        SCDW00(68, w, L);
      }
      Int w = lcop + p - 1;
      SCDW00(68, w, D);
    }
    for (auto [slot, value] : {std::pair<Int, Int>{13, p13}, {14, p14}, {15, p15}, {57, p57},
                               {61, p61}, {67, p67}, {68, lcop}}) {
      Int s = E + slot - 1;
      SCDW00(12, s, value);
    }
  }
  // The address of element B's record of case C (1-based) in group position P.
  Int record(Int p, Int b, Int c) const {
    return at[static_cast<std::size_t>(p - 1)][static_cast<std::size_t>(cases * b + c - 1)];
  }
};

}  // namespace pelmox::bench
