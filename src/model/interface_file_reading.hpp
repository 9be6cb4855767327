// Reading of a superelement's input interface file (T-file) and load interface file into the
// data handling system (ALMD81). The first pass reads the cards in file order, sorts each one
// into its data group, counts the words of every group and appends items of five words (text
// lines and converted wave loads as their own items) to a work area that starts at 1,000,000
// words and doubles whenever the cards need more; the second pass allocates every non-empty group once, in its final
// size, on the 8-byte or the 4-byte interface-file data file, and copies the records into it.
// Formatted cards are an 8-character name and four numbers of 16 columns (E16.8), each read
// whole, and nothing after column 72; unformatted cards a record of the name and four 4-byte
// reals. Wave loads (BNWALO, BEWALO1) become BNLOAD and BELOAD1 records. Counts on cards that
// cannot be met, numbers that single precision cannot hold, fields that are not numbers and
// cards that the memory of the machine cannot hold are refused with a clear message.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// Reads the open T-file (unit IUT, form FORMT; IUT < 1: none) and load file (IUL, FORML;
// IUL < 1: none) of one superelement and stores their records. NEWLOA: only new loads for the
// existing superelement IELT (its MLADI is kept for the groups the files lack). Out: ISETYP
// (the type number of the last IDENT record read, 0 without one), LEVEL (the T-file's IDENT
// level; with NEWLOA and no T-file the level of IELT's IAS entry), IP57 (first word of MLADI in
// array 57), IFIN 0. IERR 0; -4 no table for NEWLOA; -6 a load file of another level; -7 read
// error (on a formatted card also a field that is not a number or characters after column 72,
// named with the record, field and line); -8 the memory cannot hold the cards' work area; -9 a
// count on a card that cannot be met, a wave load of an undefined kind, or a number that single
// precision cannot hold; -101..-124 data handling failures.
void ALMD81(Int IUT, std::string_view FORMT, Int IUL, std::string_view FORML, bool NEWLOA,
            Int IELT, Int& ISETYP, Int& LEVEL, Int& IP57, Int& IFIN, Int& IERR);

// Reads one E16.8 number field (implied decimals 8, blanks ignored, all blank reads 0) from
// FIELD, every column of it, into VALUE; 0, ios::kInvalidNumber for a character that is not
// part of a number, ios::kInputOverflow for a number that no real holds (beyond 1.8E+308, or
// not zero and below 4.9E-324).
int readCardNumber(std::string_view field, Real& value);

// Called by ALMD81 with the new size in words whenever its work area grows; a test throws
// std::bad_alloc from it to script memory running out. Empty: the area grows as it fills.
inline std::function<void(Int words)> almd81WorkAreaGrowth;

}  // namespace pelmox

namespace pelmox {

// Reads one card (name and four numbers) from UNIT in the given form: the read status (0, -1
// end of file, positive a read error). Used by the load-file form probe.
int readInterfaceCard(Int unit, bool formatted, std::string& name, Real* numbers);

}  // namespace pelmox
