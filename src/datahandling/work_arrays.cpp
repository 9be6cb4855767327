// The common work arrays WORK and IWORK, sized from NWORK and NIWORK of /SAFE/ when IDHS00 sets
// them and grown to the limits at each use.
#include "datahandling/work_arrays.hpp"

#include <algorithm>

#include "datahandling/safe_parameters.hpp"

namespace pelmox {

void resetWorkArrays() {
  ZeroedWords<Real>().swap(workArrays.WORK);
  ZeroedWords<Int>().swap(workArrays.IWORK);
}

void sizeWorkArrays() {
  WORK();
  IWORK();
}

Real* WORK() {
  const auto need = static_cast<std::size_t>(std::max<Int>(safe.NWORK(), 1));
  if (workArrays.WORK.size() < need) workArrays.WORK.resize(need);
  return workArrays.WORK.data();
}

Int* IWORK() {
  const auto need = static_cast<std::size_t>(std::max<Int>(safe.NIWORK(), 1));
  if (workArrays.IWORK.size() < need) workArrays.IWORK.resize(need);
  return workArrays.IWORK.data();
}

Int& iworkWordGrowing(Int K) {
  static Int scratch = 0;
  IWORK();
  if (K >= 1 && K <= static_cast<Int>(workArrays.IWORK.size())) return workArrays.IWORK[K - 1];
  scratch = 0;
  return scratch;
}

}  // namespace pelmox
