// The ring element drivers (see the header). One routine runs the four types; a table row gives
// the type's node count, where its material, integration and stress-point numbers lie in GELM,
// its default and largest integration counts, and its kernels and load driver.
#include "elements/ring_elements.hpp"

#include <array>
#include <span>
#include <string>

#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "elements/allocate_stiffness.hpp"
#include "elements/axisymmetric_control.hpp"
#include "elements/control_words.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/membrane_material.hpp"
#include "elements/property_lookup.hpp"
#include "elements/ring_load_drivers.hpp"
#include "elements/solid_material.hpp"
#include "elements/zorvu/ring_matrices.hpp"
#include "loads/load_record_walk.hpp"

namespace pelmox {

namespace {

// Carries one ring element from its control data to stored stiffness, mass and loads, with a
// single routine for four element types. It first locates the element and its nodes, then prepares
// material and integration, and only then runs the parts that the control vector asks for. The
// order matters: the stiffness branch fills the material matrices, the point count and the station
// count on which later parts draw. Shared settings live in axma and matdat and outlast the call.
// Every failure leaves through one error block with its own flag, and parts stored before it stay
// stored.
constexpr Int kGelint = 53, kGelstrp = 59;

// A ring type: driver name, node count, GELM words of material, integration and stress-point
// numbers, default and largest integration count; quadrilaterals square their record's count.
struct RingDriver {
  // Node numbers start at GELM word 5, so eight nodes fill words 5 to 12; this is why the six- and
  // eight-node types have their other numbers four words further on.
  const char* name;
  Int nnod, material, integration, stressPoints, defaultPoints, maxPoints;
  bool quadrilateral;
};
constexpr RingDriver kAXCS{"AXCS80", 3, 10, 12, 16, 1, 4, false};
constexpr RingDriver kAXLQ{"AXLQ80", 4, 10, 12, 16, 4, 9, true};
// maxPoints is compared with the final count, after squaring for quadrilaterals.
constexpr RingDriver kAXLS{"AXLS80", 6, 14, 16, 20, 4, 7, false};
constexpr RingDriver kAXQQ{"AXQQ80", 8, 14, 16, 20, 9, 9, true};

// A word outside GELM reads as 0, which later means no node (an error), the default rule or no
// stress-point record, so short vectors need no tests of their own.
Int gelmInt(const Real* GELM, Int NGELM, Int k) {
  return elements::nearestInteger(k >= 1 && k <= NGELM ? GELM[k - 1] : 0.0);
}

std::string parameterLine(Int IELT, Int ISE, Int NGELM, Int IFILE) {
  return "   IELT =" + intField(IELT, 4) + "   ISE =" + intField(ISE, 5) + "   NGELM =" +
         intField(NGELM, 3) + "  IFILE =" + intField(IFILE, 3);
}

// Fetches record NUMBER of reference type IREFTY into REC: 0, -3 (not fetched) or -4 (not of
// type IDTYPE or its word 2 below 1).
Int referenceRecord(Int IELT, Int IREFTY, Int number, Int idtype, std::array<Real, 8>& rec) {
  // got stays 0 when no record exists, so a missing record is reported as -4 and not as -3.
  Int got = 0, e = 0;
  FREF80(IELT, IREFTY, number, 8, std::span<Real>(rec.data(), 8), got, e);
  if (e < 0) return -3;
  if (got != idtype || elements::nearestInteger(rec[1]) < 1) return -4;
  return 0;
}

void ringDriver(const RingDriver& f, Int IELT, Int ISE, Int NP, const Int* LCTR, Int NLCTR,
                const Real* GELM, Int NGELM, Int IFILE, Int& IERR) {
  const Int trace = safe.IPSW08(), iw = safe.IW(), ipsw = safe.IPSW03();
  const std::string name = f.name, parameters = parameterLine(IELT, ISE, NGELM, IFILE);
  // Words beyond NLCTR read as 0, and 0 requests nothing; a part runs when its word is negative.
  auto lctr = [&](Int k) { return k >= 1 && k <= NLCTR ? LCTR[k - 1] : 0; };
  auto leaving = [&] {
    if (trace >= 3) {
      writeMessageBlanks(1);
      writeMessage(" LEAVING  " + name + " FOR THE HARMONIC NO." + intField(axma.IHARM, 5));
    }
  };
  // Also writes the leaving line, so that the trace pairs each entry with an exit on failure as
  // well.
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage("   *** ERROR RETURN FROM " + name);
    writeMessage("    ERROR FLAG =" + intField(IERR, 5));
    writeMessage(" WITH INPUT PARAMETERS: ");
    writeMessage(parameters);
    leaving();
  };
  if (trace > 2) {
    writeMessageBlanks(1);
    writeMessage(" ENTERING " + name + " FOR THE HARMONIC NO." + intField(axma.IHARM, 5));
  }
  if (trace > 3) {
    writeMessage(" WITH INPUT PARAMETERS: ");
    writeMessage(parameters);
    PRRM30(GELM, 1, NGELM, "GELM", ISE);
    PRIM80(LCTR, 1, NLCTR, "LCTR", ISE);
  }
  IERR = 0;

  // Superelement data: node table and the element's own entry.
  bool failed = false;
  // Each superelement has 14 words in control array 11; for IELT 2 this reads word 27. The result
  // is the base from which the next two addresses are read.
  const Int ipmplc = elements::readControlWord(11, 14 * (IELT - 1) + 13, failed);
  const Int ip14 = elements::readControlWord(12, ipmplc + 13, failed);
  const Int ip57 = elements::readControlWord(12, ipmplc + 56, failed);
  std::array<Int, 3> gcoord{};
  // Three consecutive words that nodeCoordinateRecord needs to find a node; they are the same for
  // all nodes, so they are read once.
  for (Int k = 0; k < 3; ++k)
    gcoord[static_cast<std::size_t>(k)] = elements::readControlWord(57, ip57 + 15 + k, failed);
  // The entry under which stiffness and mass are stored; with ip14 100, element 3 has its entry in
  // word 102.
  const Int element = elements::readControlWord(14, ip14 + ISE - 1, failed);
  // One flag gathers the outcome of the whole chain of reads, so it is tested before any node is
  // looked up.
  if (failed || safe.IERR() < 0) return fail(-1);
  // Guards against a GELM vector that belongs to another element.
  if (gelmInt(GELM, NGELM, 2) != ISE) return fail(-2);
  const Int nnod = f.nnod, N = 3 * nnod;
  Int nodes[8];
  Real R[8], Z[8];
  for (Int i = 0; i < nnod; ++i) {
    nodes[i] = gelmInt(GELM, NGELM, 5 + i);
    if (nodes[i] < 1) return fail(-2);
    std::array<Real, 5> rec{};
    const Int got = nodeCoordinateRecord(gcoord, nodes[i], rec);
    // A negative answer is a data handling failure, a positive one a node number that the table
    // does not hold.
    if (got < 0) return fail(-1);
    if (got > 0) return fail(-2);
    R[i] = rec[2], Z[i] = rec[3];
  }

  // Material, integration and stress points; the harmonic loop always asks for stiffness.
  Real D[36] = {}, T[9] = {};
  Int NIPA = f.defaultPoints;
  const bool stiffness = lctr(1) < 0;
  if (stiffness) {
    const Int matno = gelmInt(GELM, NGELM, f.material);
    // The material number goes into the shared words before DMAT86 runs.
    matdat.word(1) = static_cast<Real>(matno);
    Int e = 0;
    DMAT86(D, T, IELT, ISE, matno, iw, trace, e);
    if (e < 0) return fail(-10);
    std::array<Real, 8> rec{};
    if (const Int number = gelmInt(GELM, NGELM, f.integration); number != 0) {
      if (const Int r = referenceRecord(IELT, 3, number, kGelint, rec); r < 0) return fail(r);
      // referenceRecord accepts any value from 1 up in word 2, but an integration rule must have
      // exactly 1.
      if (elements::nearestInteger(rec[1]) != 1) return fail(-4);
      const Int n = elements::nearestInteger(rec[2]);
      if (n < 1) return fail(-4);
      // Bounding the count first keeps the square small. A quadrilateral count of 3 gives 9 points
      // and passes, while 4 gives 16 and fails against maxPoints.
      if (n > 9) return fail(-5);
      NIPA = f.quadrilateral ? n * n : n;
      if (NIPA > f.maxPoints) return fail(-5);
    }
    if (const Int number = gelmInt(GELM, NGELM, f.stressPoints); number >= 1) {
      if (const Int r = referenceRecord(IELT, 11, number, kGelstrp, rec); r < 0) return fail(r);
      if (elements::nearestInteger(rec[2]) > 9) return fail(-5);
      axma.NSTPC = elements::nearestInteger(rec[3]);
    }
    // Checked with or without a record: when the element names none, the station count already in
    // axma is used and must be valid too.
    if (axma.NSTPC < 1 || axma.NSTPC > 8) return fail(-5);
  }
  // Taken after the material step, from the shared words and not from D.
  const Real rho = matdat.word(5);

  Real* work = WORK();
  Int* iwork = IWORK();
  // Room for eight nodes with three freedoms, but the matrix is packed with N rows: a three-node
  // element uses the first 81 words. The mass reuses the array, so the stiffness must be stored
  // first.
  std::array<Real, 24 * 24> EK{};
  if (stiffness) {
    Int e = 0;
    switch (nnod) {
      case 3: AXCS31(EK.data(), ISE, D, R, Z, NIPA, iw, ipsw, e); break;
      case 4: AXLQ31(EK.data(), ISE, D, R, Z, NIPA, iw, ipsw, e); break;
      case 6: AXLS31(EK.data(), ISE, NP, D, R, Z, NIPA, iw, ipsw, e); break;
      default: AXQQ31(EK.data(), ISE, D, R, Z, NIPA, iw, ipsw, e); break;
    }
    if (e < 0) return fail(-6);
    if (trace > 4) {
      writeMessage("  PRINTOUT OF STIFFNESS MATRIX ");
      PRRM30(EK.data(), N, N, "EK", ISE);
    }
    // The matrix goes to the file at once, under the entry found above, because the mass kernels
    // write to the same array.
    ALLK83(element, EK.data(), N, IFILE, iwork, work, e);
    if (e < 0) return fail(-8);
  }
  if (lctr(2) < 0) {
    // -1 asks for the consistent mass; any other negative word asks for the lumped one.
    const Int lump = lctr(2) == -1 ? 0 : 1;
    const Int mtrace = safe.IPSW08();
    Int e = 0;
    switch (nnod) {
      case 3: AXCS35(EK.data(), R, Z, rho, lump, iw, mtrace, e); break;
      case 4: AXLQ35(EK.data(), R, Z, rho, NIPA, lump, iw, mtrace, e); break;
      // The six-node mass uses 7 points whatever the stiffness rule is, and the three-node kernel
      // takes no count at all.
      case 6: AXLS35(EK.data(), NP, R, Z, rho, 7, lump, iw, mtrace, e); break;
      default: AXQQ35(EK.data(), R, Z, rho, NIPA, lump, iw, mtrace, e); break;
    }
    if (e < 0) return fail(-7);
    if (lump == 0) {
      if (trace > 4) {
        writeMessage("  PRINTOUT OF MASS MATRIX ");
        PRRM30(EK.data(), N, N, "EM", ISE);
      }
      ALLM83(element, IFILE, N, EK.data(), iwork, work, e);
    } else {
      // Gathers the diagonal into the first N words. Going upward is safe in place, since the
      // source j(N+1) lies beyond every word written so far: with N = 9, word 1 comes from word
      // 10.
      for (Int j = 0; j < N; ++j) EK[j] = EK[j + N * j];
      if (trace > 4) PRRM30(EK.data(), N, 1, "EM", ISE);
      ALDM83(element, IFILE, N, EK.data(), iwork, work, e);
    }
    if (e < 0) return fail(-8);
  }
  // Runs last because it takes D and T from the stiffness part.
  if (lctr(4) < 0) {
    Int e = 0;
    switch (nnod) {
      case 3: LDCS80(IELT, ISE, IFILE, nodes, R, Z, D, T, e); break;
      case 4: LDLQ80(IELT, ISE, IFILE, nodes, R, Z, D, T, e); break;
      case 6: LDLS80(IELT, ISE, NP, IFILE, nodes, R, Z, D, T, e); break;
      default: LDQQ80(IELT, ISE, IFILE, nodes, R, Z, D, T, e); break;
    }
    if (e < 0) return fail(-9);
  }
  // Catches a data handling error recorded in the shared flag that no call above returned through
  // e.
  if (safe.IERR() < 0) return fail(-1);
  leaving();
}

}  // namespace

void AXCS80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM, Int IFILE,
            Int& IERR) {
  // The 6 fills NP, which the switches hand to the six-node routines alone; AXLS80 passes its
  // caller's NNODE instead.
  ringDriver(kAXCS, IELT, ISE, 6, LCTR, NLCTR, GELM, NGELM, IFILE, IERR);
}
void AXLQ80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM, Int IFILE,
            Int& IERR) {
  ringDriver(kAXLQ, IELT, ISE, 6, LCTR, NLCTR, GELM, NGELM, IFILE, IERR);
}
void AXLS80(Int IELT, Int ISE, Int NNODE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM,
            Int IFILE, Int& IERR) {
  ringDriver(kAXLS, IELT, ISE, NNODE, LCTR, NLCTR, GELM, NGELM, IFILE, IERR);
}
void AXQQ80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM, Int IFILE,
            Int& IERR) {
  ringDriver(kAXQQ, IELT, ISE, 6, LCTR, NLCTR, GELM, NGELM, IFILE, IERR);
}

}  // namespace pelmox
