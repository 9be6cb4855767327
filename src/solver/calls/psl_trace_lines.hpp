// The lines in which the call layer and the solver's entry routines show a
// control record or a data descriptor: a label, then the 16 words ten to a line
// in seven characters each.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/types.hpp"
#include "solver/calls/psl_records.hpp"

namespace pelmox {

// VALUE right-aligned in WIDTH characters (wider when it needs more).
std::string rightAligned(Int VALUE, int WIDTH);
// Writes TEXT as one line on UNIT (nothing for a unit below 1).
void writeQfxLine(Int UNIT, std::string_view TEXT);
// Writes LABEL followed by the record's words on UNIT (nothing for a unit below 1); SUFFIX
// ends the last line.
void writePslRecord(Int UNIT, std::string_view LABEL, const PslRecord& RECORD,
                    std::string_view SUFFIX = {});
// Writes "     IERR =" and the flag right-aligned in WIDTH characters.
void writePslFlag(Int UNIT, Int IERR, int WIDTH = 4);
// One line of TEXT followed by the VALUES right-aligned in WIDTH characters
// each.
void writeValuesLine(Int UNIT, std::string_view TEXT, std::initializer_list<Int> VALUES,
                     int WIDTH = 12);

}  // namespace pelmox
