// Highest load case and imaginary load cases of a superelement. A complex load case keeps its
// real part under the user's number; its imaginary part gets an internal load case numbered
// after the highest user load case IHLC, in ascending order of the user load cases. The load
// control array (control-data array 61, MPLCD word 61) holds IHLC, then per user load case the
// internal load case of its imaginary part or 0; the highest internal load case IHLT becomes
// element-entry word 5. On higher levels a load combination (BSELL) that takes complex load
// cases of a subelement gets an imaginary part too: its imaginary records, (combination,
// subelement, two words, pairs of internal load case and factor padded to an even count), are
// kept as a derived load group (MGLADI triplet 8).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The highest load case number a load record may give: the analysis input names load cases in
// five-column fields.
inline constexpr Int kHighestLoadCase = 99999;

// Builds the load control array and IHLT of superelement IELT from all its load records. Its
// lines go to IW whatever IPSW08. IERR 0; -1 data handling; -2 IBSS80 or IBSE80 failed; -3 a
// load record with a load case outside 1..kHighestLoadCase, a count below 1 or reaching past
// its group (the record named on the print file).
void FHLO80(Int IELT, Int& IERR);
// Writes the imaginary records of the BSELL records of IELT to the scratch file (array 58 word
// 41) from address 1 and flags their combinations in control-data array IASCRA (flag of load
// case j at word IPSCRA+j-1). IFMD, IPMD, NWMD: file, address and words written (0: none). IERR
// 0; 1 pairs above a subelement's IHLC ignored; -1 data handling; -3 an imaginary load case
// above the subelement's NLT; -4 a bad record (subelement outside 1..NSE, combination below 1,
// count below 4 or reaching past the group).
void IBSS80(Int IELT, Int IASCRA, Int IPSCRA, Int& IFMD, Int& IPMD, Int& NWMD, Int& IERR);
// Copies the NWMD words of imaginary records from (IFMD, IPMD) to the file of array 58 word 2,
// each combination replaced by the internal load case of its imaginary part, and records the
// copy in MGLADI words 22-24. IERR 0, -1 data handling or a bad record.
void IBSE80(Int IELT, Int IFMD, Int IPMD, Int NWMD, Int& IERR);

}  // namespace pelmox
