// Data generation phase of the analysis (INTF80, "INTERFACE MODULE"): checks and interprets the
// analysis commands as a whole, takes restart data back, has the input interface files read for
// each superelement type of ITOP, and generates every superelement of the run level by level
// from the bottom up (topology, loads and mass sums, computation control, element matrices,
// solver preparation, save of the generated data). It decides the order, the conditions and the
// error handling of the steps; the steps themselves belong to the subsystems that own them.
#pragma once
#include <string>

#include "platform/types.hpp"

namespace pelmox {

// Runs data generation with the global command directory IPMADI and the input-file prefix
// INPREF; ICHECK receives the data-check value of CMAS (above 0: stop after data generation).
// IERR 0, 1 a step warned, -1 data handling, -2 a step failed, -3 input errors or nothing to
// generate, -4 a negative KCTR pointer, -6 program parameter, -7 steering data, -8 a
// superelement of ITOP not found.
void INTF80(Int IPMADI, const std::string& INPREF, Int& ICHECK, Int& IERR);

// Step ai of a superelement IELT at LEVEL: the estimated sizes of its stiffness (PRSE50) into
// SIZES, with the print switch IPSW05 raised to 1 while it runs when it is below 1, no
// superelement has gone to the solver (SOLVERUSED false) and LEVEL is 1; above level 1 size
// word 2 equals word 1. Returns PRSE50's flag, which the phase tests before going on.
Int estimateSuperelementSizes(Int IELT, Int LEVEL, bool SOLVERUSED, Int* SIZES);

}  // namespace pelmox
