// Trace lines of the control record and data descriptor (see the header).
#include "solver/calls/psl_trace_lines.hpp"

#include <cstdio>
#include <string>

#include "platform/units.hpp"

namespace pelmox {
// Builds trace lines from integers in fixed-width columns, joining label and numbers into one
// string before writeLine, so each line goes out whole. rightAligned formats every number; its
// buffer holds 39 characters, so a larger WIDTH is cut.
std::string rightAligned(Int VALUE, int WIDTH) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%*lld", WIDTH, static_cast<long long>(VALUE));
  return buf;
}

void writeQfxLine(Int UNIT, std::string_view TEXT) {
  if (UNIT > 0) writeLine(int(UNIT), TEXT);
}

void writePslRecord(Int UNIT, std::string_view LABEL, const PslRecord& RECORD,
                    std::string_view SUFFIX) {
  if (UNIT < 1) return;
  std::string text(LABEL);
  const std::string indent(LABEL.size(), ' ');
  for (int k = 1; k <= 16; ++k) {
    text += rightAligned(RECORD.word(k), 7);
    // The sixteen words give two lines: 1 to 10 after the label, then 11 to 16 aligned below them,
    // because indent is as long as LABEL.
    if (k == 10) {
      writeLine(int(UNIT), text);
      text = indent;
    }
  }
  writeLine(int(UNIT), text + std::string(SUFFIX));
}

void writePslFlag(Int UNIT, Int IERR, int WIDTH) {
  if (UNIT > 0) writeLine(int(UNIT), "     IERR =" + rightAligned(IERR, WIDTH));
}

void writeValuesLine(Int UNIT, std::string_view TEXT, std::initializer_list<Int> VALUES,
                     int WIDTH) {
  if (UNIT < 1) return;
  std::string text(TEXT);
  for (Int v : VALUES) text += rightAligned(v, WIDTH);
  writeLine(int(UNIT), text);
}

}  // namespace pelmox
