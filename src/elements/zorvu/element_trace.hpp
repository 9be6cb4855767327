// Trace and error lines of the element library's kernels: one ready-made line, a labelled value
// or row of values, and the three-line error report of an element routine. Everything goes
// through the format engine to a numbered unit; a unit outside 1..99 loses the line.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "platform/format_engine.hpp"
#include "platform/types.hpp"

namespace pelmox::zorvu {

// The rule lines of the kernels' trace tables.
inline const std::string kHyphens(100, '-');
inline const std::string kUnderscores(100, '_');

// ITEMS written by the format FMT into one line of at most 132 characters, trailing blanks cut.
std::string formatLine(std::string_view fmt, std::span<const FmtItem> items);
// Writes LINE on UNIT.
void traceLine(Int unit, std::string_view line);
// Writes LABEL followed by VALUE (integer, I8).
void traceInt(Int unit, std::string_view label, Int value);
// Writes LABEL followed by the VALUES (1P,E14.6 each, six a line).
void traceReals(Int unit, std::string_view label, std::span<const Real> values);
// The error report of an element routine, whatever the print level: three empty lines,
// " *** ERROR RETURN FROM NAME ***", "     ERROR FLAG =" with IERR and "     ELEMENT " with
// IEL and "   IN ERROR".
void elementErrorReport(Int unit, std::string_view name, Int IERR, Int IEL);

}  // namespace pelmox::zorvu
