// The words of a vector of reals as their bit patterns, for tests that compare two ways of
// forming the same words bitwise (a -0.0 differs from a +0.0, a NaN equals itself).
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/types.hpp"

namespace pelmox::testing {

inline std::vector<std::uint64_t> bitsOf(const std::vector<Real>& v) {
  std::vector<std::uint64_t> b(v.size());
  if (!v.empty()) std::memcpy(b.data(), v.data(), v.size() * sizeof(Real));
  return b;
}

}  // namespace pelmox::testing
