// Steps the element load routines share: adding a vector into one column of an element's load
// or initial-strain block, the entering, leaving and error-return lines of a routine, and the
// dump of a load record that a routine refuses.
#pragma once
#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox::elements {

// Adds the NB values V into column J of the block at BASE of file IFILE (read, add, write back
// to the same words); false when the data handling failed.
bool addToColumn(Int IFILE, Int BASE, Int NB, Int J, const Real* V);

// Sets the N words of V to 0.0. Out of line, so that the few words a load routine clears per
// record are cleared by the library's memset rather than an inline string store, whose start-up
// costs more than the clearing.
void clearWords(Real* V, Int N);

// COLUMN[m] += V[m] for m < N, in that order (COLUMN and V apart), two words at a time.
void addWords(Real* COLUMN, const Real* V, Int N);
// COLUMN[m] = 0.0 + V[m] for m < N: addWords into a cleared COLUMN, without reading it.
void setWords(Real* COLUMN, const Real* V, Int N);
// COLUMN[MAP[m] - 1] += V[m] for m < N, in that order (rows 1-based, each within COLUMN).
void addMappedWords(Real* COLUMN, const Real* V, const Int* MAP, Int N);

// Entering and leaving lines of load routine NAME at the element trace level (IPSW08), and its
// error return on IW.
// NAME must outlive the object (the routines pass their names as literals).
struct RoutineTrace {
  std::string_view name;
  Int IELT, ISE;
  RoutineTrace(std::string_view n, Int ielt, Int ise);
  // "     WITH INPUT PARAMETERS:" and IELT, ISE.
  void inputs() const;
  void leave() const;
  // IERR := FLAG with " *** ERROR RETURN FROM", "     ERROR FLAG =" and the inputs. Cold: the
  // routines' common ways stay short around the calls.
  [[gnu::cold]] void fail(Int& IERR, Int flag) const;
};

// The record's first 16 words under the label "     NAME" on IW (an input error).
void recordDump(std::string_view name, Int ISE, const Real* buffer);

}  // namespace pelmox::elements
