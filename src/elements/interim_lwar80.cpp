// Interim stand-in for LWAR80 (see the header).
#include "elements/interim_lwar80.hpp"

#include <string>
#include <vector>

#include "elements/zorvu/element_trace.hpp"
#include "platform/format_engine.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

// Lays out one print line in the order the format reads it, so the element number IEX fills I8
// ahead of the warning number IWARN in I3, and VALUES follow as 4E12.3.
void LWAR80(Int IWARN, Int /*IFLAG*/, Int IEX, std::span<const Real> VALUES) {
  const std::string a(" *** WARNING Element no."), b(" warning"), c(" values");
  std::vector<FmtItem> items{FmtItem(a), FmtItem(IEX), FmtItem(b), FmtItem(IWARN), FmtItem(c)};
  appendItems(items, VALUES.data(), VALUES.size());
  WRLINE(std::string_view(zorvu::formatLine("(A,I8,A,I3,A,1P,4E12.3)", items)));
}

}  // namespace pelmox
