// The stiffness of a chain of n unit springs, tridiag(-1, 2, -1), as a symmetric supermatrix in
// partitions of kSub holding only its diagonal and first off-diagonal blocks, on MD file 1: the
// operator of the eigen solver benchmarks; its unit mass, and the parameters of the Lanczos
// methods for the lowest modes of the pair.
#pragma once
#include <algorithm>
#include <vector>

#include "bench_supermatrix.hpp"
#include "datahandling/control_data.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "solution/eigen/eigen_parameters.hpp"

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

// M = I as a diagonal vector on file 1.
inline Int unitMass(Int n, Int kSub) {
  const Int m = MCDE03(2, n, n, kSub, kSub, kMdi, kMa);
  Int file = 1, ierr = 0;
  ALSM03(kMdi, m, file);
  std::vector<Real> ones(static_cast<std::size_t>(n), 1.0), wsub(static_cast<std::size_t>(kSub * kSub));
  TRAM82(ones.data(), kMdi, m, 1, 1, n, 1, wsub, 1, ierr);
  return m;
}

// The parameters of the Lanczos methods (LANZ25, EIGA25) for the MODES lowest modes of the chain,
// posed as the eigenvalue step poses it (B the mass, C the stiffness), blocks of NBLOCK, 8 figures.
inline EigenParameters lanczosParameters(Int b, Int c, Int nblock, Int modes) {
  EigenParameters p;
  p.jpar(1) = 1;
  p.jpar(2) = p.jpar(4) = p.jpar(7) = p.jpar(11) = p.jpar(21) = kMdi;
  p.jpar(9) = p.jpar(13) = p.jpar(22) = kMa;
  p.jpar(3) = b;
  p.jpar(5) = c;
  p.jpar(6) = 1;
  p.jpar(10) = p.jpar(14) = p.jpar(23) = 2;
  p.jpar(24) = modes;
  p.jpar(25) = modes;
  p.jpar(27) = 50;
  p.jpar(29) = nblock;
  p.jpar(30) = 8;
  p.cnst(1) = 2.220446049250313e-16;
  p.cnst(2) = 2.2250738585072014e-308;
  p.cnst(5) = 50.0 * p.cnst(1);
  return p;
}

}  // namespace pelmox::bench
