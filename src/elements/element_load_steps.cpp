// Shared steps of the element load routines (see the header).
#include "elements/element_load_steps.hpp"

#include <cstring>
#include <utility>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "shell/print_module.hpp"

namespace pelmox::elements {

[[gnu::hot]] void clearWords(Real* V, Int N) {
  if (N > 0) std::memset(V, 0, static_cast<std::size_t>(N) * sizeof(Real));
}

[[gnu::hot]] void addWords(Real* COLUMN, const Real* V, Int N) {
  // Each word gets the one addition it would get alone: pairs of the compiler's vector type
  // only move two of them at once.
  Int m = 0;
  for (; m + 4 <= N; m += 4) {
    RealPair a, b, c, d;
    std::memcpy(&a, COLUMN + m, sizeof a);
    std::memcpy(&b, COLUMN + m + 2, sizeof b);
    std::memcpy(&c, V + m, sizeof c);
    std::memcpy(&d, V + m + 2, sizeof d);
    a += c;
    b += d;
    std::memcpy(COLUMN + m, &a, sizeof a);
    std::memcpy(COLUMN + m + 2, &b, sizeof b);
  }
  for (; m < N; ++m) COLUMN[m] += V[m];
}

[[gnu::hot]] void setWords(Real* COLUMN, const Real* V, Int N) {
  // 0.0 + v, as an addition into a cleared word gives it (a -0.0 turns into +0.0).
  const RealPair zero = {0.0, 0.0};
  Int m = 0;
  for (; m + 4 <= N; m += 4) {
    RealPair c, d;
    std::memcpy(&c, V + m, sizeof c);
    std::memcpy(&d, V + m + 2, sizeof d);
    c = zero + c;
    d = zero + d;
    std::memcpy(COLUMN + m, &c, sizeof c);
    std::memcpy(COLUMN + m + 2, &d, sizeof d);
  }
  for (; m < N; ++m) COLUMN[m] = 0.0 + V[m];
}

void addMappedWords(Real* COLUMN, const Real* V, const Int* MAP, Int N) {
  Int m = 0;
  for (; m + 4 <= N; m += 4) {
    COLUMN[MAP[m] - 1] += V[m];
    COLUMN[MAP[m + 1] - 1] += V[m + 1];
    COLUMN[MAP[m + 2] - 1] += V[m + 2];
    COLUMN[MAP[m + 3] - 1] += V[m + 3];
  }
  for (; m < N; ++m) COLUMN[MAP[m] - 1] += V[m];
}

bool addToColumn(Int IFILE, Int BASE, Int NB, Int J, const Real* V) {
  if (NB <= 0) return true;
  // The driver holds the element's load block in memory: added there in place, or set where
  // the column's words are still unused zeros.
  if (Real* unset = heldItemsToSet(IFILE, BASE + (J - 1) * NB, NB)) {
    setWords(unset, V, NB);
    return true;
  }
  if (Real* held = heldItems(IFILE, BASE + (J - 1) * NB, NB)) {
    addWords(held, V, NB);
    return true;
  }
  static thread_local std::vector<Real> column;
  column.assign(static_cast<std::size_t>(NB), 0.0);
  Int ip = BASE + (J - 1) * NB;
  MARD02(IFILE, ip, NB, column.data());
  if (safe.IERR() < 0) return false;
  for (Int r = 0; r < NB; ++r) column[static_cast<std::size_t>(r)] += V[r];
  ip = BASE + (J - 1) * NB;
  MAWT02(IFILE, ip, NB, column.data());
  return safe.IERR() >= 0;
}

[[gnu::hot]] RoutineTrace::RoutineTrace(std::string_view n, Int ielt, Int ise) : name(n), IELT(ielt), ISE(ise) {
  const Int trace = safe.IPSW08();
  if (trace > 2) writeMessage(" ENTERING " + std::string(name));
  if (trace > 3) inputs();
}

void RoutineTrace::inputs() const {
  writeMessage("     WITH INPUT PARAMETERS:");
  writeMessage("     IELT =" + intField(IELT, 6) + "   ISE =" + intField(ISE, 8));
}

[[gnu::hot]] void RoutineTrace::leave() const {
  if (safe.IPSW08() > 2) writeMessage(" LEAVING " + std::string(name));
}

void RoutineTrace::fail(Int& IERR, Int flag) const {
  IERR = flag;
  writeMessageBlanks(1);
  writeMessage(" *** ERROR RETURN FROM " + std::string(name));
  writeMessage("     ERROR FLAG =" + intField(IERR, 5));
  inputs();
}

void recordDump(std::string_view name, Int ISE, const Real* buffer) {
  writeMessage("     ERROR IN LOAD INPUT IN " + std::string(name) + " FOR ISE =" + intField(ISE, 8));
  writeMessage("     " + std::string(name));
  for (int line = 0; line < 2; ++line) {
    std::string l = "    ";
    for (int k = 0; k < 8; ++k) l += realField("(1PE14.6)", buffer[8 * line + k]);
    writeMessage(l);
  }
}

}  // namespace pelmox::elements
