// The cards of the SELN and SELE commands, which choose the nodes and elements whose results a
// superelement writes. Each card is an 8-value list card: value 3 is its kind, 1 a list of
// numbers from value 4 on (the first field of every continuation card, columns 6-10, is left
// out), 2 a range of first, step and last in values 4, 5 and 6 (a step of 0 or less counts as
// 1); values 1 and 2 are not read. The input check and the retracking read them alike here.
#pragma once
#include <vector>

#include "control/stored_commands.hpp"
#include "platform/types.hpp"

namespace pelmox {

// The numbers of the cards stored in T (instances of a count N and N values), in card order.
struct SelectionCards {
  Int flag = 0;               // 0; -1 data handling; -2 a card that is neither a list nor a
                              // range card, or a range with a negative first value; -3 a
                              // range of more than LIMIT numbers
  std::vector<Real> numbers;  // the numbers, trailing zeros of a list card dropped
  std::vector<Real> card;     // the values of the card that failed
};

// Reads every card of the selection command stored in T; a range may give at most LIMIT
// numbers (the superelement's count of nodes or elements).
SelectionCards selectionNumbers(const CommandTriple& T, Int LIMIT);

}  // namespace pelmox
