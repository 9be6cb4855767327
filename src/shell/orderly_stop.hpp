// Orderly stop of the program with an exit status, the walk-back block written before a
// fatal stop, and the wind-up flag of the interface-file toolkit.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The wind-up flag: 0 at start, -1 while the interface-file toolkit winds up.
struct WindUpFlag {
  Int flag = 0;
};
inline WindUpFlag windUpFlag;
// Clears the wind-up flag (the state at start).
void resetWindUpFlag();

// Ends the program with the low 32 bits of STATUS as its exit status: throws ProgramStop,
// which main catches to close every unit and exit. Does not return.
[[noreturn]] void PGSTOP(Int status);

// Writes the six records of the walk-back block on the print unit of UNITST.
void WALK();

// FLAG = the wind-up flag.
void GETWUF(Int& flag);
// Sets the wind-up flag to -1.
void SETWUF();
// Clears the wind-up flag to 0.
void CLRWUF();

}  // namespace pelmox
