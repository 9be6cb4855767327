// Interim stand-in for RMAR03: see the header.
#include "solution/interim_rmar03.hpp"

#include <vector>

#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"

namespace pelmox {

void RMAR03(Int IP, Int& IERR) {
  IERR = 0;
  const Int n = safe.NMPMAR(), count = safe.NMARS();
  if (n < 1 || IP < 1 || (IP - 1) % n != 0 || (IP - 1) / n >= count) {
    IERR = -2;
    return;
  }
  const Int entry = (IP - 1) / n + 1;
  const Int later = (count - entry) * n;
  if (later > 0) {
    std::vector<Int> words(static_cast<std::size_t>(later));
    Int ip = IP + n;
    NCDR01(38, ip, later, words.data());
    ip = IP;
    if (safe.IERR() >= 0) NCDW01(38, ip, later, words.data());
  }
  if (safe.IERR() < 0) {
    IERR = -1;
    return;
  }
  // The freed last entry is cleared so that no stale words remain behind the array's end.
  std::vector<Int> zeros(static_cast<std::size_t>(n), 0);
  Int ip = (count - 1) * n + 1;
  NCDW01(38, ip, n, zeros.data());
  safe.NMARS() = count - 1;
}

}  // namespace pelmox
