// The numbers of the beams' printed force lines: 1PE11.3 fields written directly, character for
// character as the edit engine writes them, so that the force table of a large beam model does
// not pass every number through the general edit loop; and their element, column and point
// numbers in I7.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Writes V as the edit "(1P,E11.3)" writes it into the 11 characters at F: its four correctly
// rounded significant digits "d.ddd", the exponent as E+xx, the sign of a negative value (or
// of -0) before them, right-justified. False, F untouched, for the values this short way does
// not decide (not finite, outside 1e-19..1e26 in magnitude but 0, or within a few ulps of a
// rounding midpoint): the caller writes those through the engine.
bool putForceField(char* F, Real V);

// Writes the N values V in 1PE11.3 fields at F, 11 characters each, as "(1P,9E11.3)" writes
// them: the decided ones through putForceField, the others one field at a time through the
// engine's compiled format.
void putForceFields(char* F, const Real* V, int N);

// Writes V in the 7 characters at F as putIntField(F, V, 7) writes it: digits right-justified,
// asterisks when it does not fit.
void putLineNumberField(char* F, Int V);

}  // namespace pelmox
