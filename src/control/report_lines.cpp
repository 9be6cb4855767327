// Messages on the print file and the message unit (see the header).
#include "control/report_lines.hpp"

#include "control/line_helpers.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

void reportPrint(std::initializer_list<std::string> LINES) {
  CHGLIN(1);
  for (const std::string& line : LINES) WRLINE(std::string_view(line));
}

void reportBoth(std::initializer_list<std::string> LINES) {
  reportPrint(LINES);
  for (const std::string& line : LINES) writeMessage(line);
}

}  // namespace pelmox
