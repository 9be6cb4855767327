// Initialisation phase of the analysis (INIT91): the version table of the program's libraries
// and the banner (once per process), the parameters of the data handling system (DHSETP), its
// working files (INIT81), the default matrix-data file table MDFI (MDFI80), the page headings
// of data generation (PRDG80) and the reading of the analysis commands (MADI81). Also the two
// routines of the sibling program Kormin, which only report that they were entered.
#pragma once
#include <span>
#include <string>

#include "platform/types.hpp"
#include "retracking/program_identification.hpp"

namespace pelmox {

inline constexpr Int kMdfiWords = 48;  // words of the matrix-data file table MDFI

// Whether INIT91 has yet to print the version table and banner in this process.
struct InitialisationState {
  bool firstCall = true;
};
inline InitialisationState initialisationState;
// The state at process start (the next INIT91 prints the version table and banner).
void resetInitialisationState();

// The initialisation phase: IPMADI and the input-file prefix INPREF (75 characters) from the
// command reader. IERR 0, 1 a warning of the command reader, -1 MDFI80 failed (also after a
// failed set-up of the working files), -2 the command reader failed, -3 the program
// parameter block could not be read.
void INIT91(Int& IPMADI, std::string& INPREF, Int& IERR);
// Writes the version table of the libraries and the run identification of the title lines
// TITLE (75 characters each) on UNIT.
void PRLV91(Int UNIT, std::span<const std::string> TITLE);
// Checks the work-area sizes and sets the parameters of the data handling system and
// /ISELTY/, printing them on unit 7; stops with status 1 when the work areas are too small.
void DHSETP();
// Writes the default MDFI table into control-data array 58 unless it is there. IERR 0 or -1.
void MDFI80(Int& IERR);
// Sets the main and sub headings of the data generation module.
void PRDG80();
// Kormin input: writes " *** DUMMY KORMIN ROUTINE ENTERED !!! INPUTM ***" on IW; IERR -1.
void INPUTM(Int& IERR);

}  // namespace pelmox
