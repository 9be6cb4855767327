// Interpretation print of the analysis commands: the section "INTERPRETATION OF ANALYSIS
// CONTROL DATA" with the type of analysis the commands request, the values of CMAS and one
// block per given command, each parameter value with one explanation line. Every line goes to
// the print file and, trimmed, to the maintenance file. ACAR80 prints a command's input line
// and reads its card for the blocks.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// Prints the global section from the command directory at word IPMADI of array 56; stores
// CMAS value 12 as the shared EPSSOL when it is given. IERR 0, -1 a read failed, -2 a block
// failed, -3 input errors found (the whole section is still printed).
void PINP80(Int IPMADI, Int& IERR);

// Writes TEXT as one interpretation line: on the print file (132 characters) and, without
// trailing blanks, on the maintenance file.
void interpretationLine(const std::string& TEXT);
// TEXT blank-padded to 132 characters with VALUE right-aligned in columns A..B.
std::string withIntegerField(const std::string& TEXT, int A, int B, Int VALUE);
// TEXT blank-padded to 132 characters with the real VALUE (1PE15.7) in columns A..A+14.
std::string withRealField(const std::string& TEXT, int A, Real VALUE);

// Prints the input line of command NAME (directory words IADR: file, address, length) and
// reads its card into CARD (CARD[0] is word 1). IERR 0; 1 no words (nothing printed); -1 the
// read failed.
void ACAR80(std::string_view NAME, const Int* IADR, std::vector<Real>& CARD, Int& IERR);
// The card of command NAME for the block routine ROUTINE, from the command directory MADI
// (NMADI words) of LEVEL 0 (global) or a superelement's level: true when it was read; false
// when the command is not there (IERR 0) or the read failed (IERR -2, ROUTINE's error return).
bool commandBlockCard(std::string_view NAME, std::string_view ROUTINE, const Int* MADI, Int NMADI,
                      Int LEVEL, std::vector<Real>& CARD, Int& IERR);

}  // namespace pelmox
