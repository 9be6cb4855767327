// Explanation pages of the retracking print: a page headed OUTPUT EXPLANATION and STRESSES in
// block letters with the stress conventions of each element type, and a page headed RESIDUAL
// FORCES that explains the residual-force measure of the equilibrium check.
#pragma once

namespace pelmox {

// Prints the explanation pages on the print file under the sub-heading "RETRACKING MODULE"
// (which stays in force afterwards). Fixed text only; no failure of its own.
void PRRE78();

}  // namespace pelmox
