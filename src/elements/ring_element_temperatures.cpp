// ISLQ80, ISLS80, ISCS80, ISQQ80 (see the header).
#include "elements/ring_element_temperatures.hpp"

#include <array>
#include <span>
#include <string>

#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/axisymmetric_control.hpp"
#include "elements/control_words.hpp"
#include "elements/element_load_fetch.hpp"
#include "elements/element_load_steps.hpp"
#include "elements/initial_strain_axes.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/membrane_material.hpp"
#include "elements/property_lookup.hpp"
#include "elements/zorvu/ring_temperature_loads.hpp"

namespace pelmox {

namespace {

using elements::addToColumn;
using elements::nearestInteger;

// Turns the temperature records of one ring element into initial strains and equivalent nodal
// forces, with one routine serving four element types. Each pass reads a record, settles its
// integration rule, forms the nodal strains, adds them to the work file, then runs the kernel and
// adds its forces. The material words in matdat and the harmonic settings in axma are shared state
// that must be set before the call. Additions are made record by record, so a failure leaves those
// already made in the file.
constexpr Int kTemperatureGroup = 63, kRecordWords = 128, kGelint = 53, kBatch = 40;

// The node count does more than size the arrays: it selects the kernel, the meaning of the
// record's point count and the counts accepted.
struct RingTemperatureFamily {
  const char* name;
  Int nnod;
  Int defaultPoints;
};

// NP reaches the six-node kernel alone; R, Z, D and T are the caller's geometry, material matrix
// and axes, passed on unchanged.
void temperatures(const RingTemperatureFamily& f, Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, Int NP,
                  const Real* R, const Real* Z, const Real* D, const Real* T, Int IFILE, Int IPEL,
                  Int IPEPS, Int& IERR) {
  IERR = 0;
  const Int trace = safe.IPSW08(), iw = safe.IW(), ipsw = safe.IPSW03();
  const std::string name = f.name;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM " + name);
    writeMessage("     ERROR FLAG =" + intField(flag, 5));
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("      IELT=" + intField(IELT, 6) + "    ISE=" + intField(ISE, 6) + "  IPLCOP =" +
                 intField(IPLCOP, 8) + "  IPLOAD =" + intField(IPLOAD, 8));
  };
  if (trace > 2) writeMessage(" ENTERING " + name + " FOR HARMONIC NO." + intField(axma.NFH, 5));
  const Int nnod = f.nnod, nedof = 3 * nnod, nstrain = 6 * nnod;
  const bool ownAxes = nearestInteger(matdat.word(2)) >= 1;
  // Read once ahead of the loop, so all records of the element use the same three coefficients.
  const Real alpha[3] = {matdat.word(9), matdat.word(10), matdat.word(11)};
  std::array<Real, kRecordWords> buffer{};
  // nlise starts at 1 so that the first record is asked for; FILI80 takes it as an argument, and
  // the loop tests it again after each pass. A batch reference of -1 makes a first record with
  // reference 0 set up the default rule.
  Int nlise = 1, batchReference = -1, inBatch = 0, nipa = 0, nipc = 0;
  for (Int ilise = 1; ilise <= nlise; ++ilise) {
    Int ilt1 = 0, ilt2 = 0, e = 0;
    buffer.fill(0.0);
    FILI80(ISE, kTemperatureGroup, ilise, IPLCOP, IPLOAD, kRecordWords, ilt1, ilt2, nlise, buffer.data(), trace, e);
    if (e < 0) return fail(-2);
    // Tested before anything is added, since ilt1 selects the column that both additions go to.
    if (ilt1 < 1) return fail(-7);
    // A new reference or a full batch fetches the rule.
    const Int reference = nearestInteger(buffer[6]);
    // With 41 records of one reference, the rule is set up at the first and again at the 41st.
    if (reference != batchReference || inBatch == kBatch) {
      batchReference = reference, inBatch = 0;
      if (reference == 0) {
        nipa = f.defaultPoints;
        nipc = axma.LD == 1 ? 1 : 4;
      } else {
        std::array<Real, 20> rec{};
        Int idtype = 0;
        FREF80(IELT, 3, reference, 20, rec, idtype, e);
        if (e < 0) return fail(-3);
        if (idtype != kGelint || nearestInteger(rec[1]) != 1) return fail(-4);
        const Int n = nearestInteger(rec[2]);
        // Triangles take the count as it stands, while quadrilaterals use it in each direction: 3
        // becomes 9 points.
        nipa = nnod == 3 || nnod == 6 ? n : n * n;
        nipc = nearestInteger(rec[3]);
        // Quadrilaterals accept 4 or 9 points, the six-node triangle 3 or 4, the three-node one 1,
        // 3 or 4. A quadrilateral record with count 1 therefore fails with -4.
        const bool held = nnod == 4 || nnod == 8 ? (nipa == 4 || nipa == 9)
                          : nnod == 6           ? (nipa == 3 || nipa == 4)
                                                : (nipa == 1 || nipa == 3 || nipa == 4);
        if (!held) return fail(-4);
      }
    }
    ++inBatch;
    // Nodal initial strains of the record.
    std::array<Real, 48> eps{};
    const bool one = nearestInteger(buffer[3]) == 1;
    for (Int j = 0; j < nnod; ++j) {
      // Word 4 equal to 1 means that word 8 holds for the whole element; otherwise words 8 onward
      // give one temperature per node.
      const Real t = one ? buffer[7] : buffer[static_cast<std::size_t>(7 + j)];
      // A coefficient of 0.00001 and a temperature of 100 give a strain of 0.001.
      for (int c = 0; c < 3; ++c) eps[static_cast<std::size_t>(6 * j + c)] = alpha[c] * t;
    }
    // Done before the strains are stored or used, so that the column and the kernel see the same
    // axes.
    if (ownAxes) {
      TVIN86(eps.data(), nnod, T, iw, ipsw, e);
      if (e < 0) return fail(-8);
    }
    // The strain column is updated ahead of the kernel, so flag -5 comes after this record's
    // strains were added.
    if (!addToColumn(IFILE, IPEPS, nstrain, ilt1, eps.data())) return fail(-1);
    std::array<Real, 24> PTL{};
    // Cleared because an earlier call may have left a positive value, which the tests above let
    // pass.
    e = 0;
    switch (nnod) {
      case 4: AXLQ34(PTL.data(), R, Z, D, eps.data(), nipa, nipc, ISE, iw, ipsw, e); break;
      case 6: AXLS34(PTL.data(), NP, R, Z, D, eps.data(), nipa, nipc, ISE, iw, ipsw, e); break;
      case 3: AXCS34(PTL.data(), R, Z, D, eps.data(), nipa, nipc, ISE, iw, ipsw, e); break;
      default: AXQQ34(PTL.data(), R, Z, D, eps.data(), nipa, nipc, ISE, iw, ipsw, e); break;
    }
    if (e < 0) return fail(-5);
    if (trace > 4) PRRM30(PTL.data(), nedof, 1, "PTL ", ISE);
    if (!addToColumn(IFILE, IPEL, nedof, ilt1, PTL.data())) return fail(-1);
  }
  if (trace > 2) writeMessage(" LEAVING " + name + " FOR HARMONIC NO." + intField(axma.NFH, 5));
}

// The last number is the point count for reference 0; it does not pass through the check on
// accepted counts.
constexpr RingTemperatureFamily kISLQ{"ISLQ80", 4, 4}, kISLS{"ISLS80", 6, 4}, kISCS{"ISCS80", 3, 1},
    kISQQ{"ISQQ80", 8, 4};

}  // namespace

void ISLQ80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* R, const Real* Z,
            const Real* D, const Real* T, Int IFILE, Int IPEL, Int IPEPS, Int& IERR) {
  // The 3 merely fills NP, which this type's kernel does not receive; the same holds for the other
  // two wrappers that pass it.
  temperatures(kISLQ, IELT, ISE, IPLCOP, IPLOAD, 3, R, Z, D, T, IFILE, IPEL, IPEPS, IERR);
}
void ISLS80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, Int NP, const Real* R, const Real* Z,
            const Real* D, const Real* T, Int IFILE, Int IPEL, Int IPEPS, Int& IERR) {
  temperatures(kISLS, IELT, ISE, IPLCOP, IPLOAD, NP, R, Z, D, T, IFILE, IPEL, IPEPS, IERR);
}
void ISCS80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* R, const Real* Z,
            const Real* D, const Real* T, Int IFILE, Int IPEL, Int IPEPS, Int& IERR) {
  temperatures(kISCS, IELT, ISE, IPLCOP, IPLOAD, 3, R, Z, D, T, IFILE, IPEL, IPEPS, IERR);
}
void ISQQ80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* R, const Real* Z,
            const Real* D, const Real* T, Int IFILE, Int IPEL, Int IPEPS, Int& IERR) {
  temperatures(kISQQ, IELT, ISE, IPLCOP, IPLOAD, 3, R, Z, D, T, IFILE, IPEL, IPEPS, IERR);
}

}  // namespace pelmox
