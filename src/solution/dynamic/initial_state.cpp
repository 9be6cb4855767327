// MEIN80: see the header. The node walk follows the superelement's node list (array 22), its
// node-entry positions (array 23) and the equation range of each entry (array 21); rows of
// condensed equations are counted in the source matrices but not copied.
#include "solution/dynamic/initial_state.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/column_vectors.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_products.hpp"
#include "matrix/supermatrix_zeroing.hpp"
#include "solution/dynamic/dynamic_case_support.hpp"

namespace pelmox {

namespace {

// Builds two one-column vectors over the equations numbered above NINT, fills them node by node
// from column INCONR of the displacement and velocity matrices, and for every IOP except 4
// replaces both by their products with the mass matrix. MEIN80 first looks up the matrix handles,
// then allocates, zeroes, copies and multiplies, and its error exits go through one lambda that
// sets and prints the flag. initialConditionSets reads the same two slots without building
// anything, so a caller can learn the range of INCONR beforehand.
constexpr Int kMdi = 41, kMdfi = 58, kVectorFileWord = 17;
constexpr Int kRangesWord = 21, kNodesWord = 22, kEntriesWord = 23, kTemplateWord = 136;
constexpr Int kMassWord = 150, kDisplacementWord = 220, kVelocityWord = 221;

}  // namespace

void MEIN80(Int IELT, Int INCONR, Int IOP, Int& IPMX0, Int& IPMX0P, Int& IERR) {
  IERR = 0;
  IPMX0 = IPMX0P = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM MEIN80");
    writeMessage("     ERROR FLAG =" + intField(flag, 5));
    writeMessage("     IELT, INCONR, IOP =" + intField(IELT, 10) + intField(INCONR, 10) +
                 intField(IOP, 10));
  };
  const Int p = mplcdStart(IELT);
  if (p < 1 || dhsFailed()) return fail(-1);
  const Int M = readMplcdSlot(p, kMassWord);
  // The mass matrix is preferred as template so that the vectors conform to M in the product at
  // the end; word 136 serves only when there is no mass.
  const Int tmpl = M > 0 ? M : readMplcdSlot(p, kTemplateWord);
  const Int Q0 = readMplcdSlot(p, kDisplacementWord), Q1 = readMplcdSlot(p, kVelocityWord);
  const Int file = ICDR00(kMdfi, kVectorFileWord);
  if (dhsFailed()) return fail(-1);
  if (tmpl < 1) return fail(-8);
  // With INCONR 0, or with neither matrix given, the vectors stay zero and the product is skipped
  // as well, since M times zero is zero. Mass is therefore demanded only when there is something
  // to multiply.
  const bool present = INCONR > 0 && (Q0 > 0 || Q1 > 0);
  if (IOP != 4 && present && M < 1) return fail(-9);
  const Int column = newColumnTemplate(1);
  if (column < 1) return fail(-2);
  IPMX0 = newShapedMatrix(tmpl, column, 1, file);
  IPMX0P = IPMX0 > 0 ? newShapedMatrix(tmpl, column, 1, file) : 0;
  RESM03(kMdi, column);
  if (IPMX0 < 1 || IPMX0P < 1) return fail(-2);
  Int f = 0;
  // Zeroing has to come before the copy: if just one of the two matrices is given, the node walk
  // never writes the other vector.
  ZERO20(kMdi, IPMX0, f);
  if (f >= 0) ZERO20(kMdi, IPMX0P, f);
  if (f < 0 || dhsFailed()) return fail(-3);
  if (present) {
    const Int nrow = descriptorRows(IPMX0);
    for (const Int q : {Q0, Q1})
      if (q > 0 && descriptorColumns(q) < INCONR) {
        writeMessage("     INITIAL CONDITIONS NO." + intField(INCONR, 6) + " ARE NOT GIVEN");
        return fail(-4);
      }
    const Int ranges = readMplcdSlot(p, kRangesWord), nodes = readMplcdSlot(p, kNodesWord),
              entries = readMplcdSlot(p, kEntriesWord);
    const Int nEntries = readMpcdWord(p, 1), NINT = readMpcdWord(p, 13);
    if (dhsFailed()) return fail(-1);
    Real* W = WORK();
    Int source = 1;
    for (Int k = nodes; k < nodes + nEntries; ++k) {
      const Int a = ICDR00(22, k), b = ICDR00(22, k + 1);
      for (Int j = a; j < b; ++j) {
        const Int x = ICDR00(23, entries - 1 + j);
        // Array 21 holds start positions, so the entry owns equations c to d - 1. With NINT = 10,
        // c = 13 and d = 16, three values go to target rows 3 to 5.
        const Int c = ICDR00(21, ranges - 1 + x), d = ICDR00(21, ranges + x);
        if (dhsFailed()) return fail(-1);
        const Int n = d - c;
        if (n > 0 && c > NINT) {
          if (c - NINT + n - 1 > nrow || n > safe.NWORK()) return fail(-4);
          const Int qs[2] = {Q0, Q1}, to[2] = {IPMX0, IPMX0P};
          for (Int s = 0; s < 2; ++s) {
            if (qs[s] < 1) continue;
            const Int from[4] = {kMdi, qs[s], source, INCONR}, into[4] = {kMdi, to[s], c - NINT, 1};
            GCOL20(n, from, W, f);
            if (f < 0) return fail(s == 0 ? -4 : -6);
            PCOL20(n, into, W, f);
            if (f < 0) return fail(s == 0 ? -5 : -6);
          }
        }
        // The source row moves on for condensed entries too; otherwise later nodes would pick up
        // values belonging to earlier ones.
        source += std::max<Int>(n, 0);
      }
    }
  }
  if (IOP != 4 && present) {
    Int products[2] = {0, 0};
    for (Int s = 0; s < 2; ++s) {
      // A reference, so that storing the product's handle below changes the caller's output; the
      // unmultiplied vector is released first, while its handle is still known.
      Int& v = s == 0 ? IPMX0 : IPMX0P;
      products[s] = newShapedMatrix(M, v, 1, file);
      if (products[s] < 1) return fail(-7);
      MULT21(kMdi, M, kMdi, v, kMdi, products[s], 1, f);
      if (f < 0) return fail(-7);
      RESM03(kMdi, v);
      v = products[s];
    }
  }
  if (dhsFailed()) return fail(-1);
}

// Displacements with 2 columns and velocities with 3 give 3. MEIN80 wants the column in each
// matrix that is given, so it still answers set 3 with -4 in that case.
Int initialConditionSets(Int IELT) {
  const Int p = mplcdStart(IELT);
  if (p < 1 || dhsFailed()) return -1;
  const Int Q0 = readMplcdSlot(p, kDisplacementWord), Q1 = readMplcdSlot(p, kVelocityWord);
  if (dhsFailed()) return -1;
  Int sets = 0;
  for (const Int q : {Q0, Q1})
    if (q > 0) sets = std::max(sets, descriptorColumns(q));
  return dhsFailed() ? -1 : sets;
}

}  // namespace pelmox
