// Interim stand-in for WRPO01: see the header.
#include "parallel/interim_wrpo01.hpp"

#include <algorithm>

#include "control/interim_registry.hpp"

namespace pelmox {

void WRPO01(std::string_view MODE, Int /*IREC*/, Int NREC, Int* BUF) {
  constexpr Int kWordsPerRecord = 26;
  if (MODE == "R" && BUF != nullptr && NREC > 0) std::fill(BUF, BUF + NREC * kWordsPerRecord, 0);
  interimRefusal("WRPO01");
}

}  // namespace pelmox
