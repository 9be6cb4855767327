// Trace and error lines of the element library's kernels, written through the format engine.
#include "elements/zorvu/element_trace.hpp"

#include <string>
#include <vector>

#include "platform/format_engine.hpp"
#include "platform/units.hpp"

namespace pelmox::zorvu {

namespace {
// Tested before a unit number is cast to int and handed on, so unit 0, for example, drops the line
// silently instead of failing.
bool usable(Int unit) { return unit >= 1 && unit <= kMaxUnit; }
}  // namespace

std::string formatLine(std::string_view fmt, std::span<const FmtItem> items) {
  // Starts as 132 blanks for writeText to fill; the cut below then also takes blanks that ended
  // the text itself, and an all-blank line comes back empty.
  std::string line(132, ' ');
  writeText(fmt, items, line);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

void traceLine(Int unit, std::string_view line) {
  if (!usable(unit)) return;
  writeLine(static_cast<int>(unit), line);
}

void traceInt(Int unit, std::string_view label, Int value) {
  if (!usable(unit)) return;
  const std::string text(label);
  const FmtItem items[] = {FmtItem(text), FmtItem(value)};
  writeUnit(static_cast<int>(unit), "(A,I8)", items);
}

void traceReals(Int unit, std::string_view label, std::span<const Real> values) {
  if (!usable(unit)) return;
  const std::string text(label);
  std::vector<FmtItem> items;
  items.reserve(values.size() + 1);
  items.emplace_back(text);
  appendItems(items, values.data(), values.size());
  // The label and the first six values share a line; the inner group then repeats for the rest,
  // indented by ten. Eight values give two lines, the second with two numbers.
  writeUnit(static_cast<int>(unit), "(A,1P,6E14.6/(10X,1P,6E14.6))", items);
}

void elementErrorReport(Int unit, std::string_view name, Int IERR, Int IEL) {
  for (int i = 0; i < 3; ++i) traceLine(unit, "");
  traceLine(unit, " *** ERROR RETURN FROM " + std::string(name) + " ***");
  traceInt(unit, "     ERROR FLAG =", IERR);
  // The calls above test the unit themselves, but writeUnit below is called directly and needs its
  // own test.
  if (!usable(unit)) return;
  const std::string a("     ELEMENT "), b("   IN ERROR");
  const FmtItem items[] = {FmtItem(a), FmtItem(IEL), FmtItem(b)};
  writeUnit(static_cast<int>(unit), "(A,I8,A)", items);
}

}  // namespace pelmox::zorvu
