// Text records of the interface files: DATE and TEXT records (type code 40: text type and
// subtype, lines of one length) and the records of the text data groups such as TDRESREF and
// TDLOAD (type code 41: one reference value, a name text and lines), their texts packed four
// characters to a word. PTXT73 writes one to the current output file in any form; GTXT73
// reads one back from a direct-access input file.
#pragma once
#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// Writes the text record of data group NAME with reference values IREF(1..NIREF), NT (0 or 1)
// name texts TNAME and NL lines LINES (all of the length of LINES[0]). ISTAT 0, the statuses of
// the record writer, or -7301 (not a text data group) / -7308.
void PTXT73(std::string_view NAME, const Int* IREF, Int NIREF, std::string_view TNAME, Int NT,
            const std::string* LINES, Int NL, Int& ISTAT);
// Reads the text record of NAME with references IREF(1..NREF) from the direct-access input
// file: the name text into TNAME (NT 0 or 1) and at most MAXLIN lines into LINES (NLINE
// delivered), each blank-padded or cut to its present length. ISTAT 0, 7305, 7306, 7309 or an
// error (-7301, -7308, -7325, -7335, or one of the reader's).
void GTXT73(std::string_view NAME, const Int* IREF, Int NREF, std::string& TNAME, Int& NT,
            Int MAXLIN, std::string* LINES, Int& NLINE, Int& ISTAT);

}  // namespace pelmox
