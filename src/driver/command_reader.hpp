// Command reader of the analysis input: MADI81 reads the cards that the pre-scan holds and
// then the rest of the input file (and the assembly file "S<n>.FEM" of the top superelement
// named by ITOP), prints every card, recognises each command in the command tables, reads its
// numbers in fixed columns and stores the commands, two passes over a scratch area, as one
// contiguous area per command on the command data file with a directory of triples in
// control-data array 56. MADT81 reads the IDTY blocks of superelement types into arrays 72 and
// 73, MADN81 the name commands that set /FNAMES/, PSOP81 adjusts SAVE and REST in split and
// matrix runs. Also the field reading of a card, shared with the working-file set-up.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "control/file_names.hpp"
#include "platform/types.hpp"

namespace pelmox {

inline constexpr Int kScratchWords = 1000000;   // scratch area of the first pass
inline constexpr Int kScratchRecord = 13;       // words of a scratch record
inline constexpr Int kClosingRecord = 99999;    // word 1 of the record that ends the area

// Codes of MADI81 and MADT81 beyond those of the data handling system.
inline constexpr Int kReaderDataHandling = -1;   // a data-handling service failed
inline constexpr Int kReaderBlocks = -2;         // MADT81 failed
inline constexpr Int kReaderUnknown = -3;        // a command name that is not in the table
inline constexpr Int kReaderContinuation = -4;   // a continuation card that continues nothing
inline constexpr Int kReaderMisplaced = -5;      // a card failed the position check
inline constexpr Int kReaderOpen = -6;           // the continuation file cannot be opened
inline constexpr Int kReaderRead = -7;           // a card or a value field cannot be read
inline constexpr Int kReaderFull = -8;           // more cards than the scratch area holds
inline constexpr Int kReaderIdty = -9;           // a second IDTY block of a type, or set

// Reads the values of a card of NW values (8 or 12, or 15 for DUMP) from columns 6-80 into
// VALUES with (F5.0,7E10.2), (9F5.0,3E10.2) or (15F5.0); 0 or the read status (a value that
// is not a finite number, such as NaN or Inf, is an invalid number).
int readCardValues(std::string_view card, Int NW, Real* values);
// Writes NW values back in the format they were read with into LINE from column 8 on.
void writeCardValues(const Real* values, Int NW, std::string& line);

// Reads and stores the analysis commands. IPMADI receives the first word of the global
// command directory (1), INPREF (75 characters) the input-file prefix. NCARDS held cards CARDS
// come first, then unit 5. IPRINT 0 prints every card. IERR 0 or a code above.
void MADI81(Int& IPMADI, std::string& INPREF, Int NCARDS, std::span<const std::string> CARDS,
            Int IPRINT, Int& IERR);
// Reads the IDTY blocks from the IDTY card CARD on to the end of the current file, storing
// their records from scratch address IPSCR on. NEXT is the next held card and IUNIT the unit
// of the current file. IERR 0, -1, -3, -4, -7, -8 or -9.
void MADT81(Int IPSCR, std::string& CARD, Int NCARDS, std::span<const std::string> CARDS,
            Int& NEXT, Int IUNIT, Int IPRINT, Int& IERR);
// Reads the name command CARD into NAME (prefix) and KIND (their lengths are the targets');
// IWARN 0, 1 name cut, 2 kind cut. Prints the card when IPRINT is 0.
void MADN81(std::string_view CARD, std::string& NAME, std::string& KIND, Int IPRINT,
            Int& IWARN);
// Replaces the stored SAVE and REST commands in split and matrix runs. IERR 0 or -1.
void PSOP81(Int& IERR);

}  // namespace pelmox
