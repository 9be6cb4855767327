// Byte-order repair of packed texts read from files of the other byte order.
#include "datahandling/packed_text_order.hpp"

#include "datahandling/low_level_files.hpp"

namespace pelmox {

Int BSWP73(Int IFILE, Int4* IBUF, Int NBUF) {
  if (ISWP00(0, IFILE) <= 0) return 0;
  return swapPackedTextWords(IBUF, NBUF);
}

}  // namespace pelmox
