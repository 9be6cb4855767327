// Control-data words and integer record words for the element routines (see the header).
#include "elements/control_words.hpp"

#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"

namespace pelmox::elements {

Int readControlWord(Int IA, Int IP, bool& failed) {
  if (failed) return 0;
  if (safe.IERR() < 0 || IP < 1) {
    failed = true;
    return 0;
  }
  const Int v = ICDR00(IA, IP);
  if (safe.IERR() < 0) failed = true;
  return v;
}

}  // namespace pelmox::elements
