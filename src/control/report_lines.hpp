// Messages of the analysis control data that go to both files: each message is a group of
// consecutive lines on the print file (after one reserved blank line) and the same lines on the
// message unit IW of /SAFE/ (the maintenance file).
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace pelmox {

// Writes LINES as one message on the print file, after a blank line, and on unit IW.
void reportBoth(std::initializer_list<std::string> LINES);
// Writes LINES on the print file only, after a blank line.
void reportPrint(std::initializer_list<std::string> LINES);

}  // namespace pelmox
