// The host's providers as the solver's phases reach them: element data of the
// open superelement (QFXE58), reduced matrices and vectors handed back
// (QFXS68), blocks of the host's stores (QFXS28) and results of a subelement
// for retracking (QFXE72). One replaceable table, so that the solver runs on a
// fake host in its tests; the entries start empty, and a call through an empty
// entry fails with status -1 and a line on IW of /SAFE/, until the superelement
// layer points them at its routines. Integers are 8-byte; superelement 0 is the
// open superelement.
#pragma once
#include <functional>

#include "platform/types.hpp"

namespace pelmox {

struct QfxHostTable {
  // (superelement, kind, element count, element list, position pair, index
  // list, values,
  //  vector count, status)
  using ElementData = std::function<void(Int, Int, Int, Int*, Int*, Int*, Real*, Int&, Int&)>;
  ElementData QFXE58;  // element data for the solver
  ElementData QFXE72;  // subelement results for retracking
  // (superelement, code, option, block descriptor of six words, values, count,
  // status)
  std::function<void(Int, Int, Int, Int*, Real*, Int, Int&)> QFXS68;
  // (superelement, store identifier, 0, block descriptor of five words, buffer,
  // column count,
  //  status)
  std::function<void(Int, Int, Int, const Int*, Real*, Int4&, Int&)> QFXS28;
};
inline QfxHostTable qfxHost;

// Empties every entry.
void resetQfxHostTable();

// The calls of the phases: through the entry, or status -1 and a line when it
// is empty.
void callQFXE58(Int ISE, Int KIND, Int NEL, Int* ELEMENTS, Int* POS, Int* INDEX, Real* VALUES,
                Int& NVEC, Int& STATUS);
void callQFXE72(Int ISE, Int KIND, Int NEL, Int* ELEMENTS, Int* POS, Int* INDEX, Real* VALUES,
                Int& NVEC, Int& STATUS);
void callQFXS68(Int ISE, Int CODE, Int OPTION, Int* BLOCK, Real* VALUES, Int COUNT, Int& STATUS);
void callQFXS28(Int ISE, Int ID, Int ZERO, const Int* BLOCK, Real* BUFFER, Int4& NCOL, Int& STATUS);

}  // namespace pelmox
