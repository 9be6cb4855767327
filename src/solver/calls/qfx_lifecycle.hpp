// Life of a solver instance of the multifrontal solver QFX: QFX_INIT starts it,
// QFX_EndMap runs the symbolic phase once the structure has arrived, QFX_Save
// parks the state of one superelement in control-data array 45 (with the
// partition headers of its factor), QFX_Restore brings a parked state back, and
// QFX_EndSolve discards the state and writes the measured speeds back to the
// parameter file. The registers of the data exchange live here too, since they
// belong to the state that is parked and brought back.
#pragma once
#include <exception>
#include <string>
#include <vector>

#include "platform/types.hpp"
#include "solver/calls/psl_records.hpp"
#include "solver/calls/qfx_traceback.hpp"

namespace pelmox {

// Registers of the structure and numerical data exchange (one set per process).
struct QfxExchangeRegisters {
  Int requestCounter = 0;    // QFX_WHAT2SEND calls that chose a new code
  Int itemsReceived = 0;     // QFX_SendIdata calls since that choice
  Int elementsReceived = 0;  // element node lists stored in npc
  Int nodes = 0, freedoms = 0;
  Int specifiedCount = 0;    // 700 (and 701)
  Int retainedCount = 0;     // 300
  Int constrainedCount = 0;  // dependent freedoms of the 333 equations
  Int equationFill = 0;      // constraint equations stored in xceq
  Int termFill = 0;          // constraint terms stored in ceq and tcc
  Int constraintCount = 0;   // 333 equations
  Int sendVectorCount = 0, receiveVectorCount = 0, columnCount = 0, externalVectorCount = 0;
  std::string failureName;  // name of what failed in the current call
  QfxTraceback sendTrace, receiveTrace;
  std::vector<Int4> equationList;  // retained equations of a layout-4 receive
};
inline QfxExchangeRegisters qfxExchange;

// Empties the registers.
void resetQfxExchange();

// Starts an instance (configurations 1001-1010): resets the state, reads the
// parameter file, status 1. IERR is not changed.
void QFX_INIT(PslControl& INST, Int& IERR);
// Symbolic phase: IERR 0, -1 (a phase failed) or -2 (memory); status 3, or -1
// on failure.
void QFX_EndMap(PslControl& INST, Int& IERR);
// Parks the state in array 45 (address into INST word 9, status 1); IERR -4 on
// failure.
void QFX_Save(PslControl& INST, Int& IERR);
// Brings back the state parked at INST word 9 (status 1); IERR -4 memory, -5
// partition headers, -6 data handling or a damaged block.
void QFX_Restore(PslControl& INST, Int& IERR);
// Discards the state, clears the partition store, writes the parameter file;
// IERR 0, status 1.
void QFX_EndSolve(PslControl& INST, Int& IERR);

// Gives VECTOR N entries (none for N below 1) of VALUE; false, and VECTOR empty, when the
// memory cannot be had.
template <class T>
bool qfxAllocate(std::vector<T>& vector, Int n, T value = T{}) {
  try {
    vector.assign(std::size_t(n > 0 ? n : 0), value);
    return true;
  } catch (const std::exception&) {
    vector = std::vector<T>();
    return false;
  }
}

// Words of the scalar state that QFX_Save writes (the first word of a parked
// block).
Int qfxScalarStateWords();

}  // namespace pelmox
