// Input pre-scan and pool start of a run: PSCN85 keeps the first 500 cards of the input file
// in the card store with the three title lines of the HEAD cards and takes the run kind IPAR
// from the PARA card; POOL85 publishes the run kind and, for the run kinds of split and
// matrix runs, starts the parallel configuration and task pool.
#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

inline constexpr Int kHeldCards = 500;            // cards kept by the pre-scan
inline constexpr std::size_t kCardLength = 80;    // characters of a card
inline constexpr std::size_t kTitleLength = 75;   // characters of a title line
inline constexpr Int kTitleLines = 3;             // title lines of the run identification

// The card store: the first 500 cards of the input file, each blank-padded to 80 characters,
// and the three title lines of 75 characters. Read by the command reader, the working-file
// set-up and the parallel configuration scan.
struct CardStore {
  std::array<std::string, kHeldCards> cards;
  std::array<std::string, kHeldCards> pastCard;  // what each line held after column 80 ("" none)
  std::array<std::string, kTitleLines> titles;
  Int cardsRead = 0;  // cards of the file that the pre-scan read (the stored "Z" not counted
                      // when it stands for the end of the file)
  CardStore();
};
inline CardStore cardStore;

// Empties the card store: all cards "Z", blank titles.
void resetCardStore();

// Whether CARD ends the input: "Z" followed by three blanks in columns 1 to 4. The pre-scan,
// the command reader and the working-file set-up use this one rule.
bool isEndCard(std::string_view card);
// Whether the name of CARD (columns 1 to 4) is blank: a continuation card.
bool isContinuationCard(std::string_view card);
// One input line made a card: a trailing carriage return dropped, cut or blank-padded to 80.
std::string cardFromLine(std::string_view line);
// What LINE holds after column 80, where a card ends (a trailing carriage return and trailing
// blanks dropped); "" when nothing.
std::string textPastCard(std::string_view line);

// Reads up to MAXCRD (at most 500) cards from the input unit 5 into CARDS, fills the three
// title lines TITLE from the HEAD cards and sets IPAR from columns 6-10 of the PARA card
// (F5.0, rounded; 0 without PARA or when the field does not read). The end of the file is
// stored as a "Z" card. What each line held after column 80 goes to cardStore.pastCard. No
// flag.
void PSCN85(std::array<std::string, kTitleLines>& TITLE, Int& IPAR, Int MAXCRD,
            std::span<std::string> CARDS);

// Pre-scans the input and starts the pool for the pool mode MODE (the program passes 1);
// publishes the run kind as "PARCOM+IPAR1" and as the split mode. STATUS 0, or negative.
// Other run kinds scan the parallel configuration; a new split run (1 or 4) creates the task
// pool and its administration file and checks them (CHSP85); every failure is printed with its
// text. STATUS -2 (scan), -3 (pool), -4/-5 (administration file), -7 (a restarted split run,
// not available), -13 (checks after the pool), or CHSP85's class.
void POOL85(Int& STATUS);

}  // namespace pelmox
