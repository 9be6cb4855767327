// Message output of the matrix algebra library: formatted records on the unit IW of /SAFE/.
#include "matrix/matrix_messages.hpp"

#include <string>
#include <vector>

#include "datahandling/safe_parameters.hpp"
#include "platform/units.hpp"

namespace pelmox {

namespace {

// The unit number of IW: its low 32 bits; 0 when that is no unit.
int printUnit() {
  const auto unit = static_cast<Int4>(static_cast<std::uint64_t>(safe.IW()) & 0xffffffffU);
  return (unit >= 1 && unit <= kMaxUnit) ? unit : 0;
}

}  // namespace

void writeIW(std::string_view fmt, std::initializer_list<FmtItem> items) {
  writeIWItems(fmt, std::span<const FmtItem>(items.begin(), items.size()));
}

void writeIWItems(std::string_view fmt, std::span<const FmtItem> items) {
  const int unit = printUnit();
  if (unit == 0) return;
  writeUnit(unit, fmt, items);
}

void writeIWLine(std::string_view text) {
  const int unit = printUnit();
  if (unit == 0) return;
  writeLine(unit, text);
}

void writeKernelError(std::string_view text, std::string_view flagText, Int flag) {
  const std::string t(text), f(flagText);
  writeIW("(/,1X,A,/,5X,A,I4,/)", {t, f, flag});
}

void writeKernelTrace(std::string_view entering, std::string_view with,
                      std::initializer_list<Int> values) {
  const std::string e(entering), w(with);
  std::vector<FmtItem> items{FmtItem(e), FmtItem(w)};
  for (const Int& v : values) items.emplace_back(v);
  const std::string fmt = "(/,1X,A,A," + std::to_string(values.size()) + "I5,/)";
  writeIWItems(fmt, items);
}

void writeKernelLeaving(std::string_view text) {
  const std::string t(text);
  writeIW("(/,1X,A,/)", {t});
}

}  // namespace pelmox
