// Property records of a superelement as the element tests want them: each record is written on
// a matrix-data file (count word, then its data words) and listed in the superelement's
// reference index (control-data array 63 from word 1: the 15-triplet directory, then the lists)
// that FREF80 searches, as the index builder would leave them. Records are listed in the order
// they are added; the MLADI file word of each record type is set.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "platform/types.hpp"

namespace pelmox::testing {

struct PropertyRecord {
  Int IREFTY = 0;
  Int IREFNO = 0;  // the reference number under which the index lists the record
  Int IDTYPE = 0;
  std::vector<Real> words;  // data words; word 1 is normally the reference number
};

class PropertyIndex {
 public:
  // Adds R and lays the index out again for superelement IELT (MPCD word 13 names its MPLCD
  // block and slot 57 its MLADI; either is placed at word 1 of its array when not yet set).
  void add(const PropertyRecord& r, Int ielt = 1) {
    records.push_back(r);
    install(ielt);
  }
  void clear() { records.clear(); }
  // Writes the records on FILE from word ADDRESS on and the index of superelement IELT.
  void install(Int ielt = 1) {
    const Int one[1] = {1};
    Int ipmplc = wordOrZero(11, 14 * (ielt - 1) + 13);
    Int ip = 0;
    if (ipmplc < 1) {  // no MPLCD block yet: one at word 1 of array 12
      ipmplc = 1;
      ip = 14 * (ielt - 1) + 13;
      NCDW01(11, ip, 1, one);
    }
    ip = ipmplc + 62;
    NCDW01(12, ip, 1, one);
    Int ip57 = wordOrZero(12, ipmplc + 56);
    if (ip57 < 1) {  // no MLADI yet: one at word 1 of array 57
      ip57 = 1;
      ip = ipmplc + 56;
      NCDW01(12, ip, 1, one);
    }
    Int next = address;
    std::vector<std::vector<Int>> lists(15);
    for (const auto& r : records) {
      const Real count = static_cast<Real>(r.words.size());
      Int p = next;
      MAWT02(file, p, 1, &count);
      if (!r.words.empty()) MAWT02(file, p, static_cast<Int>(r.words.size()), r.words.data());
      lists[static_cast<std::size_t>(r.IREFTY - 1)].insert(
          lists[static_cast<std::size_t>(r.IREFTY - 1)].end(), {r.IREFNO, next + 1, r.IDTYPE});
      Int q = ip57 + 3 * r.IDTYPE - 3;
      const Int f[1] = {file};
      NCDW01(57, q, 1, f);
      next = p;
    }
    std::vector<Int> index(45, 0);
    for (std::size_t t = 0; t < 15; ++t) {
      index[3 * t] = 63;
      index[3 * t + 1] = static_cast<Int>(index.size()) + 1;
      index[3 * t + 2] = static_cast<Int>(lists[t].size());
      index.insert(index.end(), lists[t].begin(), lists[t].end());
    }
    ip = 1;
    NCDW01(63, ip, static_cast<Int>(index.size()), index.data());
    ASSERT_GE(safe.IERR(), 0) << "property index";
  }

  // Word IP of array IA, 0 when it was never written.
  static Int wordOrZero(Int ia, Int ip) {
    const Int v = ICDR00(ia, ip);
    if (safe.IERR() < 0) {
      safe.IERR() = 0;
      return 0;
    }
    return v;
  }

  std::vector<PropertyRecord> records;
  Int file = 1;
  Int address = 900001;
};
inline PropertyIndex propertyIndex;

}  // namespace pelmox::testing
