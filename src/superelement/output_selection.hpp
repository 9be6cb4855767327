// Output selection: the ten ODIS switches (which generated and reduced matrices and results the
// run keeps and writes) and the OTYP list of superelement types. ODIS80 completes the stored
// global ODIS with its defaults and turns the OTYP types into element numbers; ODIR80 reads the
// switches of a superelement (its type's own ODIS card, else the global one).
#pragma once
#include <array>

#include "platform/types.hpp"

namespace pelmox {

// The output-type list: word 0 the first OTYP value, words 1 to 50 the element numbers of the
// types named by the further values (0 where the value was 0 or the type not found).
struct OutputTypeList {
  std::array<Int, 51> words{};
  Int filled = 0;  // words 1..filled were set from OTYP
};
inline OutputTypeList outputTypeList;
// Clears the output-type list.
void resetOutputTypeList();

// Completes the global ODIS switches with their defaults and writes them back into the stored
// command (creating it when the input had none). IERUS 1 when an OTYP type was not found.
// IERR 0, -1 data handling, -2 program parameter, -3 a stored command longer than NWORK, -4
// OTYP longer than 50 words.
void ODIS80(Int& IERUS, Int& IERR);
// The ODIS switches of IELT (the global ones for IELT 0 or below) into ICARD(1..NCARD), rounded,
// at most 16; the rest 0. IERR 0, -1, -5 more than 16 values asked for and present, -6 no ODIS.
void ODIR80(Int IELT, Int NCARD, Int* ICARD, Int& IERR);
// ODIR80 served from the element loop's kept switches while its caches are on: switches are kept
// only when ODIR80 gave flag 0 with its trace off (a call that writes nothing), so that a kept
// answer is exactly what the call would give; anything else is asked of ODIR80 every time.
void elementOutputSelection(Int IELT, Int NCARD, Int* ICARD, Int& IERR);

}  // namespace pelmox
