// Message output of the matrix algebra library: every trace, error report and print of the
// library goes to the unit IW of /SAFE/ (its low 32 bits), read afresh for every record, and
// is written with a format text through the platform's format engine. A unit that is not
// usable loses the lines, as a print on an unusable unit does.
#pragma once
#include <initializer_list>
#include <span>
#include <string_view>

#include "platform/format_engine.hpp"
#include "platform/types.hpp"

namespace pelmox {

// Writes ITEMS with the format FMT on unit IW of /SAFE/ (one or more records).
void writeIW(std::string_view fmt, std::initializer_list<FmtItem> items = {});
// Writes the items of a list built at run time with the format FMT on unit IW.
void writeIWItems(std::string_view fmt, std::span<const FmtItem> items);
// Writes TEXT as one line on unit IW.
void writeIWLine(std::string_view text);

// Messages of the in-core kernels ("KELDAT ROUTINE" texts), on unit IW whatever the switches:
// the error record (/,1X,TEXT,/,5X,FLAGTEXT,I4,/) with the flag value;
void writeKernelError(std::string_view text, std::string_view flagText, Int flag);
// the trace record (/,1X,ENTERING,WITH,nI5,/) with the n values;
void writeKernelTrace(std::string_view entering, std::string_view with,
                      std::initializer_list<Int> values);
// the leaving record (/,1X,TEXT,/).
void writeKernelLeaving(std::string_view text);

// The low 32 bits of V as the 32-bit value that the in-core kernels evaluate, and whether V
// lies in the 32-bit range (values outside it are refused by those kernels).
inline bool fitsInt32(Int v) { return v >= -2147483647LL - 1 && v <= 2147483647LL; }

}  // namespace pelmox
