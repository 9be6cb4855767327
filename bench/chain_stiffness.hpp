// The stiffness of a chain of n unit springs, tridiag(-1, 2, -1), as a symmetric supermatrix in
// partitions of kSub holding only its diagonal and first off-diagonal blocks, on MD file 1: the
// operator of the eigen solver benchmarks.
#pragma once
#include <algorithm>
#include <vector>

#include "bench_supermatrix.hpp"
#include "datahandling/control_data.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"

namespace pelmox::bench {

// The chain's K as a symmetric supermatrix holding only its band blocks, on file 1.
inline Int chainStiffness(Int n, Int kSub) {
  const Int ip = MCDE03(4, n, n, kSub, kSub, kMdi, kMa);
  std::vector<Int> w;
  readMdi(kMdi, ip, w);
  const MdiCopy m{w.data()};
  const Int nrp = m.NRP();
  std::vector<Int> entries;
  for (Int l = 1; l <= nrp; ++l)
    for (Int r = 1; r <= l; ++r) entries.push_back(r == l || r == l - 1 ? -1 : 0);
  Int at = m.IPMA() + 2;
  NCDW01(m.IAMA(), at, static_cast<Int>(entries.size()), entries.data());
  Int file = 1;
  ALSM03(kMdi, ip, file);
  std::vector<Real> block(static_cast<std::size_t>(kSub * kSub)), wsub(block.size());
  for (Int l = 1; l <= nrp; ++l) {
    const Int r0 = m.rowStart(l), b = m.rows(l);
    std::fill(block.begin(), block.end(), 0.0);
    for (Int i = 0; i < b; ++i) {
      block[i + i * b] = 2.0;
      if (i + 1 < b) block[i + (i + 1) * b] = block[i + 1 + i * b] = -1.0;
    }
    Int ierr = 0;
    TRAM82(block.data(), kMdi, ip, r0, r0, b, b, wsub, 1, ierr);
    if (l > 1) {
      const Int a = m.rows(l - 1);
      std::fill(block.begin(), block.end(), 0.0);
      block[a - 1] = -1.0;  // (last row of block l-1, first column of block l)
      TRAM82(block.data(), kMdi, ip, m.rowStart(l - 1), r0, a, b, wsub, 1, ierr);
    }
  }
  return ip;
}

}  // namespace pelmox::bench
