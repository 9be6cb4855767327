// The table of superelements of the run (IAS), kept in a control-data array described by its
// size record /ISELTY/ (the number of superelements NIAS, the words per IAS entry and the
// control-data array that holds IAS; the initialisation phase sets it to 0, 5, 51 and data
// generation counts the superelements into it), and the superelement number lookup in it.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

struct ISELTY {
  Int NIAS = 0;   // superelements in IAS
  Int NWIAS = 5;  // words per IAS entry
  Int IAIAS = 51; // control-data array of IAS
};
inline ISELTY iselty;

// Returns /ISELTY/ to 0, 5, 51.
void resetIselty();

// OPTION "S": ELEMENT becomes the internal element number of superelement type TYPE; "N":
// TYPE becomes the superelement type number of internal element ELEMENT. The result is 0 when
// the search fails, with the error text on unit IW; a failed control-data read leaves IERR as
// the read set it.
void NSNO00(char OPTION, Int& TYPE, Int& ELEMENT);

}  // namespace pelmox
