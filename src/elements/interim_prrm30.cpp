// Interim stand-in for PRRM30: heading line, then the matrix through PRM630's block print.
#include "elements/interim_prrm30.hpp"

#include <string>

#include "datahandling/safe_parameters.hpp"
#include "elements/interim_prm630.hpp"
#include "platform/format_engine.hpp"
#include "platform/units.hpp"

namespace pelmox {

void PRRM30(const Real* A, Int NROW, Int NCOL, std::string_view NAME, Int NUMBER) {
  const Int unit = safe.IW();
  if (unit < 1 || unit > kMaxUnit) return;
  const std::string a(" MATRIX: "), name(NAME), b(" NUMBER: ");
  const FmtItem items[] = {FmtItem(a), FmtItem(name), FmtItem(b), FmtItem(NUMBER)};
  writeUnit(static_cast<int>(unit), "(/,A,A,A,I8)", items);
  PRM630(A, NROW, NCOL, unit);
}

}  // namespace pelmox
