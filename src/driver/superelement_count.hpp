// /ISELTY/: the size record of the table IAS of the superelements of the run: the number of
// superelements NIAS, the words per IAS entry and the control-data array that holds IAS. The
// initialisation phase sets it to 0, 5, 51; data generation counts the superelements into it.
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

}  // namespace pelmox
