// ETRU80 and EBES80. Node coordinates come from the GCOORD group (MLADI words 16-18), one
// 5-word record per internal node in node order; the truss's 6 x 6 kernel matrices are widened
// by EMBL80 to the freedoms its nodes have, the beam's matrices are computed and stored by
// EBBE81 from its 35-word data block. Both report failures on IW and the user's lines on the
// print file.
#include "elements/line_elements.hpp"

#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "shell/text_utilities.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "datahandling/work_arrays.hpp"
#include "elements/allocate_stiffness.hpp"
#include "elements/beam_hinges.hpp"
#include "elements/beam_section_axes.hpp"
#include "elements/beam_with_hinges.hpp"
#include "elements/control_words.hpp"
#include "elements/element_warnings.hpp"
#include "elements/freedom_blocks.hpp"
#include "elements/group_reader.hpp"
#include "elements/beam_element_loads.hpp"
#include "elements/element_load_drivers.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/membrane_material.hpp"
#include "elements/property_lookup.hpp"
#include "elements/solid_section_beam_properties.hpp"
#include "elements/three_node_beam_properties.hpp"
#include "elements/zorvu/three_node_beam.hpp"
#include "elements/zorvu/solid_section_beam.hpp"
#include "elements/zorvu/truss.hpp"
#include "loads/load_record_walk.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

// Drives the stiffness, mass and load work of two- and three-node line elements, one element a
// call. Each driver checks GELM, finds the node coordinates through the control words, gathers
// section and material data, and then does the parts that negative LCTR words ask for: word 1
// stiffness, word 2 mass, word 4 loads. Three of them compute in the shared WORK and IWORK arrays
// and store a matrix before the next one overwrites it. Inside a LineElementGeometryScope the same
// three reuse the superelement's positions; EBES80 reads them anew and takes its section data from
// a sequential block file instead.
constexpr Int kGbeamg = 10, kMisosel = 18;
constexpr Int kBeamBlock = 35;

// Word K (1-based) of GELM, 0 beyond NGELM.
Real gelmWord(const Real* GELM, Int NGELM, Int k) {
  // The drivers take the external element number through this before they have checked NGELM, so
  // that a failure on a short GELM can still name the element.
  return k >= 1 && k <= NGELM ? GELM[k - 1] : 0.0;
}

// Reads the GCOORD record of internal node N from the group GCOORD (file, address, words):
// false when the record lies outside the group or a read fails (FAILED set then).
bool nodeRecord(const std::array<Int, 3>& gcoord, Int N, std::array<Real, 5>& rec, bool& failed) {
  // A negative result is a read failure and sets failed; a positive one returns false with failed
  // untouched. Callers use that difference to choose between flag -1 and a wrong-input flag.
  const Int got = nodeCoordinateRecord(gcoord, N, rec);
  if (got < 0) failed = true;
  return got == 0;
}

// The GCOORD triplet (file, address, words) of superelement IELT; IPMPLC its MPLCD start.
std::array<Int, 3> coordinateGroup(Int IELT, Int& ipmplc, bool& failed) {
  // A chain of addresses: fourteen words a superelement in file 11, so IELT 2 reads word 14 + 13 =
  // 27, then word 57 of its MPLCD block, then three words of file 57. The steps are not tested one
  // by one, so the caller must test failed before it uses the triplet.
  ipmplc = elements::readControlWord(11, 14 * (IELT - 1) + 13, failed);
  const Int ip57 = elements::readControlWord(12, ipmplc + 56, failed);
  std::array<Int, 3> gcoord{};
  for (Int k = 0; k < 3; ++k)
    gcoord[static_cast<std::size_t>(k)] = elements::readControlWord(57, ip57 + 15 + k, failed);
  return gcoord;
}

// The error-return lines of a line-element routine NAME on IW with its input line and GELM.
void errorReturnLines(std::string_view name, Int IERR, Int IELT, Int ISE, const Real* GELM, Int NGELM,
                      Int IFILE) {
  writeMessageBlanks(1);
  writeMessage(std::string(" *** ERROR RETURN FROM ") + std::string(name));
  writeMessage("     ERROR FLAG =" + intField(IERR, 5));
  writeMessage("     WITH INPUT PARAMETERS: ");
  writeMessage("     IELT =" + intField(IELT, 4) + "   ISE =" + intField(ISE, 5) + "   NGELM =" +
               intField(NGELM, 3));
  writeMessage("     IFILE =" + intField(IFILE, 3));
  if (NGELM > 0) PRRM30(GELM, 1, NGELM, "GELM", ISE);
}

// The entering lines of a line-element routine NAME on IW: the name above trace level 2, the
// input parameters and GELM above 3.
void enteringLines(std::string_view name, Int IELT, Int ISE, const Real* GELM, Int NGELM, Int IFILE) {
  const Int trace = safe.IPSW08();
  if (trace > 2) {
    writeMessageBlanks(1);
    writeMessage(std::string(" ENTERING ") + std::string(name));
  }
  if (trace > 3) {
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IELT =" + intField(IELT, 4) + "   ISE =" + intField(ISE, 5) + "   NGELM =" +
                 intField(NGELM, 3) + "   IFILE =" + intField(IFILE, 3));
    PRRM30(GELM, 1, NGELM, "GELM", ISE);
  }
}

// Warning 20 (mass density zero) of element ISE (external number IEX) of IELT.
void zeroDensityWarning(Int ISE, Int IELT, Int IEX) {
  // The two warning routines get different numbers: CWAR80 the internal element and superelement,
  // LWAR80 the external number the user knows.
  const Int ival[2] = {ISE, IELT};
  Int e = 0;
  CWAR80(20, ival, safe.IW(), e);
  const Int lval[1] = {IEX};
  const Real rval[1] = {0.0};
  LWAR80(20, 1, lval, rval);
}

// The GCOORD triplet of IELT and ELEMENT, the element-table number of its basic element ISE
// (word ISE of its MSETN block).
std::array<Int, 3> elementGeometry(Int IELT, Int ISE, Int& element, bool& failed) {
  Int ipmplc = 0;
  const std::array<Int, 3> gcoord = coordinateGroup(IELT, ipmplc, failed);
  const Int ip14 = elements::readControlWord(12, ipmplc + 13, failed);
  // ISE counts within the superelement; the element number read here is the one the matrices are
  // stored under.
  element = elements::readControlWord(14, ip14 + ISE - 1, failed);
  return gcoord;
}

// What ETRU80, EBTS80 and ESSE80 keep of their superelement while the element loop runs
// (LineElementGeometryScope).
struct KeptGeometry {
  // While this is false, the kept functions below read everything afresh through elementGeometry
  // and nodeRecord.
  bool on = false;
  Int ielt = 0;  // the superelement kept (0 none)
  std::array<Int, 3> gcoord{};
  Int ip14 = 0;
  GroupReader coordinates;
};
// One copy shared by the drivers, so that elements of different types in the same loop use the
// same positions.
KeptGeometry keptGeometry;

// elementGeometry and nodeRecord through what is kept: the positions are read once per
// superelement, the node records through the window of the coordinate group.
std::array<Int, 3> keptElementGeometry(Int IELT, Int ISE, Int& element, bool& failed) {
  KeptGeometry& k = keptGeometry;
  if (!k.on) return elementGeometry(IELT, ISE, element, failed);
  if (k.ielt != IELT) {
    Int ipmplc = 0;
    // A local flag, because failed may be set on entry and must not be mistaken for a failure of
    // these reads.
    bool bad = false;
    const std::array<Int, 3> gcoord = coordinateGroup(IELT, ipmplc, bad);
    const Int ip14 = elements::readControlWord(12, ipmplc + 13, bad);
    if (bad) {
      failed = true;
      // Forgets the kept superelement, so that the next call reads the positions again instead of
      // using a half-read set.
      k.ielt = 0;
      return gcoord;
    }
    // Set only after all positions were read: a matching ielt means that gcoord, ip14 and the
    // reader belong together.
    k.ielt = IELT;
    k.gcoord = gcoord;
    k.ip14 = ip14;
    k.coordinates = GroupReader(gcoord[0], gcoord[1], gcoord[2]);
  }
  // This word depends on ISE and is therefore read on every call, unlike the positions.
  element = elements::readControlWord(14, k.ip14 + ISE - 1, failed);
  return k.gcoord;
}
bool keptNodeRecord(const std::array<Int, 3>& gcoord, Int N, std::array<Real, 5>& rec,
                    bool& failed) {
  KeptGeometry& k = keptGeometry;
  // The window serves just the group it was built for; with another triplet, or with nothing kept,
  // the record is read directly.
  if (!k.on || k.ielt == 0 || gcoord != k.gcoord) return nodeRecord(gcoord, N, rec, failed);
  // The group length bounds N: 20 words hold nodes 1 to 4, and node 5 would need 25. Such a number
  // gives false without setting failed, so the caller reports wrong input and not a read error.
  if (N < 1 || 5 * N > gcoord[2]) return false;
  // Records are five words each, so node 3 starts 10 words after the group's first address.
  if (!k.coordinates.read(gcoord[1] + 5 * (N - 1), 5, rec.data())) {
    failed = true;
    return false;
  }
  return true;
}

// A line on the print file (after one empty line when FIRST) and on IW.
void userLine(std::string_view text, bool first) {
  if (first) CHGLIN(1);
  WRLINE(text);
  writeMessage(text);
}

}  // namespace

// Starts from an empty state, so no positions of an earlier loop are taken over even if the
// superelement number is the same. Keep one scope at a time: the end of an inner scope would also
// switch keeping off for the outer one.
LineElementGeometryScope::LineElementGeometryScope() {
  keptGeometry = KeptGeometry{};
  keptGeometry.on = true;
}
LineElementGeometryScope::~LineElementGeometryScope() { keptGeometry = KeptGeometry{}; }

// Truss element. IERR is 0, or -1 for a failed read, -2 for a failed matrix, storing or load step,
// -3 for geometry, -4 for material, -5 for different geometry numbers at the ends, -6 for an
// unknown mass option and -7 for a GELM or node number that does not fit. Matrices stored before a
// later step fails stay stored.
void ETRU80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM,
            Int IFILE, Int& IERR) {
  const Int trace = safe.IPSW08();
  const Int iw = safe.IW();
  const Int iex = elements::nearestInteger(gelmWord(GELM, NGELM, 1));
  // Captured by fail, which prints it; it holds first the geometry and then the material number,
  // so the message names the record being looked up when the error came.
  Int reference = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    errorReturnLines("ETRU80", IERR, IELT, ISE, GELM, NGELM, IFILE);
    if (flag == -3 || flag == -4 || flag == -5) {
      userLine(" *** ERROR in input on T-file (.FEM) for element" + intField(iex, 7), true);
      if (flag == -5)
        userLine("     Different geometry numbers (in GELREF1) at the two ends of a truss element are not allowed.", false);
      if (flag == -3) userLine("     Input of geometry data is wrong.", false);
      if (flag == -4) userLine("     Input of material data is wrong.", false);
      if (flag != -5) userLine("     The reference number in GELREF1 is" + intField(reference, 7), false);
    }
  };
  enteringLines("ETRU80", IELT, ISE, GELM, NGELM, IFILE);
  IERR = 0;
  bool failed = false;
  Int element = 0;
  const std::array<Int, 3> gcoord = keptElementGeometry(IELT, ISE, element, failed);
  if (failed) return fail(-1);
  // Word 2 of GELM must repeat ISE, which catches a GELM record that belongs to another element.
  if (NGELM < 20 || elements::nearestInteger(GELM[1]) != ISE) return fail(-7);
  Int nodes[2] = {elements::nearestInteger(GELM[4]), elements::nearestInteger(GELM[5])};
  Real X[2], Y[2], Z[2];
  for (int k = 0; k < 2; ++k) {
    std::array<Real, 5> rec{};
    if (!keptNodeRecord(gcoord, nodes[k], rec, failed)) return fail(failed ? -1 : -7);
    X[k] = rec[2];
    Y[k] = rec[3];
    Z[k] = rec[4];
  }

  // Geometry: the GBEAMG record gives the area (word 3).
  reference = elements::nearestInteger(GELM[16]);
  // A negative number means that each end has its own. The two must agree because a single area is
  // handed to the matrix and load routines: 7 and 7 pass as 7, while 7 and 8 give -5.
  if (reference < 0) {
    // Per-node numbers follow from GELREF1 word 13 on (GELM words 21, 22).
    if (NGELM < 22) return fail(-3);
    reference = elements::nearestInteger(GELM[20]);
    if (reference != elements::nearestInteger(GELM[21])) return fail(-5);
  }
  std::array<Real, 20> rec{};
  Int idtype = 0, e = 0;
  FREF80(IELT, 12, reference, 20, rec, idtype, e);
  // The record type is tested as well as the read, since rec[2] is an area only in a GBEAMG
  // record.
  if (e < 0 || idtype != kGbeamg) return fail(-3);
  const Real area = rec[2];
  if (area < 0.0) return fail(-3);

  // Material: MISOSEL modulus (word 2), density (word 4), expansion coefficient (word 6).
  reference = elements::nearestInteger(GELM[9]);
  if (reference == 0) return fail(-4);
  std::array<Real, 12> mat{};
  FREF80(IELT, 1, reference, 12, mat, idtype, e);
  if (e < 0 || idtype != kMisosel || mat[1] < 0.0) return fail(-4);
  // matdat is shared and refilled for each element. It must be set before TESS31, which is given
  // its word 3 as the modulus.
  matdat.word(1) = static_cast<Real>(reference);
  matdat.word(3) = mat[1];
  matdat.word(9) = mat[5];
  const Real rho = mat[3];
  // A vanishing density gives a warning and no more: if a mass matrix is asked for, it is still
  // formed and stored below.
  if (std::fabs(rho) < 1.0e-20) {
    zeroDensityWarning(ISE, IELT, iex);
  }

  Real* work = WORK();
  Int* iwork = IWORK();
  constexpr Int kOut = 144;  // the widened matrix: at most 12 x 12
  // Layout of WORK: words 0-35 the 6 x 6 kernel matrix, 36-179 the widened one, from 180 on
  // scratch for the storing routines. A larger kOut moves the scratch start with it.
  Real* out = work + 36;
  Real* scratch = work + 36 + kOut;
  if (LCTR[0] < 0) {
    TESS31(work, X, Y, Z, matdat.word(3), area, ISE, iw, safe.IPSW03(), e);
    if (e < 0) return fail(-2);
    // Sizes of the kernel matrix on entry to EMBL80; the sizes printed and stored afterwards are
    // those it leaves here, so they must be set again before the mass matrix.
    Int nrow = 6, ncol = 6;
    EMBL80(IELT, work, out, kOut, 2, nodes, ISE, 2, nrow, ncol, 1, e);
    if (e < 0) return fail(-2);
    if (trace > 4) PRRM30(out, nrow, nrow, " EK ", ISE);
    ALLK83(element, out, nrow, IFILE, iwork, scratch, e);
    // Comes before the general test of e, so that the user's line with the external number is
    // printed before the error return.
    if (e == kStiffnessNotFinite) userLine("     for element" + intField(iex, 8) + " (truss).", false);
    if (e < 0) return fail(-2);
  }
  if (NLCTR >= 2 && LCTR[1] < 0) {
    // Option -1 gives the full 6 x 6 matrix; -2 and -3 give the diagonal alone, held as one column
    // of 6 and therefore widened with another EMBL80 option and stored by ALDM83. Any other
    // negative value is refused before anything is computed.
    Int lump = 0;
    if (LCTR[1] == -1) lump = 0;
    else if (LCTR[1] == -2 || LCTR[1] == -3) lump = 1;
    else return fail(-6);
    TESS35(work, X, Y, Z, rho, area, lump, ISE, iw, safe.IPSW03(), e);
    if (e < 0) return fail(-2);
    Int nrow = 6, ncol = lump == 0 ? 6 : 1;
    EMBL80(IELT, work, out, kOut, 2, nodes, ISE, 2, nrow, ncol, lump == 0 ? 1 : 3, e);
    if (e < 0) return fail(-2);
    if (trace > 4) PRRM30(out, nrow, ncol, lump == 0 ? " EM " : " EMD", ISE);
    if (lump == 0) ALLM83(element, IFILE, nrow, out, iwork, scratch, e);
    else ALDM83(element, IFILE, nrow, out, iwork, scratch, e);
    if (e < 0) return fail(-2);
  }
  // The load step needs neither matrix, so loads can be asked for alone.
  if (NLCTR >= 4 && LCTR[3] < 0) {
    ELTU80(IELT, ISE, IFILE, 2, nodes, X, Y, Z, area, e);
    if (e < 0) return fail(-2);
  }
  if (trace > 2) writeMessage(" LEAVING ETRU80 ");
}

// Two-node beam whose section data come from a block file read in element order. IADEC(1) is the
// file and IADEC(2) the address of this element's block, moved on for the next call, so elements
// must be passed in the order their blocks were written. IERR is 0, or -1 for a failed read, -2
// for a failed computation, -3 to -6 for node, freedom and GELM checks, -7 for the unsymmetric
// section and -8 for a block outside those written.
void EBES80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM,
            Int IFILE, Int* IADEC, Int& IERR) {
  const Int trace = safe.IPSW08();
  const Int iex = elements::nearestInteger(gelmWord(GELM, NGELM, 1));
  // A copy padded with zeros, so that the trace and error lines can print four words even when
  // NLCTR is smaller.
  std::array<Int, 4> lctr{};
  for (Int i = 0; i < NLCTR && i < 4; ++i) lctr[static_cast<std::size_t>(i)] = LCTR[i];
  auto inputLines = [&] {
    writeMessage("     IELT =" + intField(IELT, 4) + "  ISE =" + intField(ISE, 5));
    std::string l = "     LCTR =";
    for (Int v : lctr) l += intField(v, 3);
    writeMessage(l + "  NLCTR =" + intField(NLCTR, 3) + "  NGELM =" + intField(NGELM, 3) +
                 "  IFILE =" + intField(IFILE, 3));
    writeMessage("     IADEC =" + intField(IADEC[0], 5) + intField(IADEC[1], 5) + intField(IADEC[2], 5));
  };
  // Captured by fail, which picks the wording for flag -7 from it: -3 gives the text on equal
  // inertias, otherwise the one on a zero moment of inertia.
  Int usym = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    if (flag == -7) {
      userLine(" *** ERROR for unsymmetric cross section ***", true);
      if (usym == -3) {
        userLine("     The product of inertia Iyz is equal to one of ", false);
        userLine("     the moments of inertia Iyy or Izz.", false);
      } else {
        userLine("     Moment of inertia, Iyy or Izz, is zero", false);
        userLine("     and the product of inertia Iyz is different from zero.", false);
      }
    }
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM EBES80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS: ");
    inputLines();
    if (NGELM > 0) PRRM30(GELM, 1, NGELM, "GELM", ISE);
    userLine(" *** ERROR *** for element no." + intField(iex, 8) + "  2-n beam (BEAS)", true);
  };
  if (trace > 2) {
    writeMessageBlanks(1);
    writeMessage(" ENTERING EBES80");
  }
  if (trace > 3) {
    writeMessage("     WITH INPUT PARAMETERS: ");
    inputLines();
    PRRM30(GELM, 1, NGELM, "GELM", ISE);
  }
  IERR = 0;
  bool failed = false;
  Int ipmplc = 0;
  const std::array<Int, 3> gcoord = coordinateGroup(IELT, ipmplc, failed);
  const Int ip15 = elements::readControlWord(12, ipmplc + 14, failed);
  const Int ip67 = elements::readControlWord(12, ipmplc + 66, failed);
  if (failed) return fail(-1);
  if (NGELM < 8 || elements::nearestInteger(GELM[1]) != ISE) return fail(-6);
  const Int nodes[2] = {elements::nearestInteger(GELM[4]), elements::nearestInteger(GELM[5])};
  std::array<Real, 6> coord{};  // X1, Y1, Z1, X2, Y2, Z2
  for (int k = 0; k < 2; ++k) {
    std::array<Real, 5> rec{};
    if (!nodeRecord(gcoord, nodes[k], rec, failed)) return fail(failed ? -1 : -3);
    // The record repeats its internal node number in word 2; a mismatch shows that the record read
    // is not that of the node wanted.
    if (elements::nearestInteger(rec[1]) != nodes[k]) return fail(-4);
    for (int c = 0; c < 3; ++c) coord[static_cast<std::size_t>(3 * k + c)] = rec[static_cast<std::size_t>(2 + c)];
    // The table holds the first freedom of each node, so the difference of neighbouring entries is
    // the node's count: 13 and 19 give 6. The last node needs an entry after it. The beam accepts
    // six freedoms a node and nothing else.
    const Int first = elements::readControlWord(15, ip15 + nodes[k] - 1, failed);
    const Int next = elements::readControlWord(15, ip15 + nodes[k], failed);
    if (failed) return fail(-1);
    if (next - first != 6) return fail(-5);
  }

  // The element's data block; the address moves on whatever LCTR asks. A block that would run
  // past the blocks written for the superelement is refused.
  std::array<Int, 3> written{};
  if (ip67 > 0) {
    Int ip = ip67;
    NCDR01(67, ip, 3, written.data());
    if (safe.IERR() < 0) return fail(-1);
  }
  // With a start of 101 and a length of 70, blocks at 101 and 136 pass, as 136 + 35 = 171 is just
  // the end; one at 171 is refused.
  if (IADEC[1] < written[1] || IADEC[1] + kBeamBlock > written[1] + written[2]) return fail(-8);
  std::array<Real, kBeamBlock> ec{};
  Int p = IADEC[1];
  MARD02(IADEC[0], p, kBeamBlock, ec.data());
  if (safe.IERR() < 0) return fail(-1);
  // Done after a successful read and before the property work, so that the address is right for
  // the next element even if this one asks for no matrix. A failure before this point leaves it
  // where it was.
  IADEC[1] += kBeamBlock;

  // Word 33 counts as zero when it is within 1.0e-4 of the sum of words 18 and 19: with 0.5 in
  // each of these, the limit is 1.0e-4. The strict comparison also makes an all-zero section
  // symmetric.
  const bool unsymmetric = std::fabs(ec[32]) > 1.0e-4 * (ec[17] + ec[18]);
  std::array<Real, 18> tran{};
  Int ifix = 0, e = 0;
  HING81(IELT, ISE, GELM, NGELM, ec.data(), kBeamBlock, tran.data(), 18, ifix, e);
  if (e < 0) return fail(-2);
  int warning = 0;  // 1 unsymmetric section, 2 line moment
  if (unsymmetric) {
    // Works on the same block ec that EBBE81 and ELBE81 are given, so it must stand before both.
    // Result 1 goes on with a warning, -3 and -4 end with the user's message, other negative
    // values with flag -2.
    USYM80(ec.data(), kBeamBlock, usym);
    if (usym == 1) warning = 1;
    if (usym == -3 || usym == -4) return fail(-7);
    if (usym < 0) return fail(-2);
  } else if (trace > 5) {
    PRRM30(ec.data(), 1, kBeamBlock, "EC", ISE);
  }
  const Int inostr = elements::nearestInteger(GELM[3]) == 1 ? 1 : 0;
  bool asked = false;
  for (Int i = 0; i < NLCTR && i < 3; ++i) asked = asked || LCTR[i] < 0;
  const bool loads = NLCTR >= 4 && LCTR[3] < 0;
  // EBBE81 also runs when loads alone are asked for but ifix, set by HING81, is not zero. tran and
  // ifix go to both routines, so this call has to stay ahead of ELBE81.
  if (asked || (loads && ifix != 0)) {
    EBBE81(IELT, ISE, LCTR, NLCTR, ec.data(), kBeamBlock, IFILE, tran.data(), 18, ifix, inostr, e);
    if (e < 0) return fail(-2);
  }
  if (loads) {
    ELBE81(IELT, ISE, IFILE, 2, nodes, coord.data(), kBeamBlock, ec.data(), tran.data(), 18, ifix, e);
    if (e < 0) return fail(-2);
    // Replaces an earlier warning for the section: one text is printed per element, and the line
    // moment takes precedence.
    if (e == 1) warning = 2;
  }
  if (warning != 0) {
    userLine(" *** WARNING *** for element no." + intField(iex, 8) + "  2-n beam (BEAS)", true);
    if (warning == 2) {
      userLine("     Line moment is given.", false);
      userLine("     This is not implemented for the 2-n beam and will give zero load.", false);
    } else {
      userLine(" *** WARNING for unsymmetric cross section ***", false);
      userLine("     Input of moments (Iyy, Izz) or product of inertia (Iyz) is wrong.", false);
      userLine("     Negative moment of inertia Iyy or Izz was computed in principal system.", false);
    }
  }
  if (trace > 2) writeMessage(" LEAVING EBES80 ");
}

// Three-node beam with 18 x 18 matrices. IERR is 0, or -1 for a failed read, -2 for failed
// storing, -3 for a GELM or node number that does not fit, -4 for properties, element computation
// or mass option, and -5 when WORK is too small. Each failure also prints the element number and
// type for the user.
void EBTS80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM,
            Int IFILE, Int& IERR) {
  const Int trace = safe.IPSW08();
  const Int iw = safe.IW();
  const Int iex = elements::nearestInteger(gelmWord(GELM, NGELM, 1));
  auto fail = [&](Int flag) {
    IERR = flag;
    errorReturnLines("EBTS80", IERR, IELT, ISE, GELM, NGELM, IFILE);
    PRIM80(LCTR, 1, NLCTR, "LCTR", ISE);
    CHGLIN(1);
    if (flag == -4) {
      const std::string l = " *** ERROR occured for element number" + intField(iex, 7);
      WRLINE(std::string_view(l));
      PRTTXT(static_cast<int>(iw), l);
    }
    const std::string l = " *** ERROR *** The run terminated for element number" + intField(iex, 8);
    WRLINE(std::string_view(l));
    PRTTXT(static_cast<int>(iw), l);
    WRLINE("               Element type =" + intField(23, 4) + " (BTSS, 3-n beam)");
  };
  if (trace > 2) {
    writeMessageBlanks(1);
    writeMessage(" ENTERING EBTS80");
  }
  IERR = 0;
  bool failed = false;
  Int element = 0;
  const std::array<Int, 3> gcoord = keptElementGeometry(IELT, ISE, element, failed);
  if (failed) return fail(-1);
  // Header, three nodes and the 13 property words: 20 words when no per-node list follows.
  if (NGELM < 20 || elements::nearestInteger(GELM[1]) != ISE) return fail(-3);
  const Int nodes[3] = {elements::nearestInteger(GELM[4]), elements::nearestInteger(GELM[5]),
                        elements::nearestInteger(GELM[6])};
  std::array<Real, 9> coord{};  // x, y, z of each node in turn
  for (int k = 0; k < 3; ++k) {
    std::array<Real, 5> rec{};
    if (!keptNodeRecord(gcoord, nodes[k], rec, failed)) return fail(failed ? -1 : -3);
    for (int c = 0; c < 3; ++c) coord[static_cast<std::size_t>(3 * k + c)] = rec[static_cast<std::size_t>(2 + c)];
  }
  std::array<Real, 100> arr{};
  std::array<Real, 4> epm{};
  std::array<Real, 9> epc{}, ecc{}, xp{};
  Int e = 0;
  // Must come before the matrix and load steps, which all take their properties from epm, epc, ecc
  // and xp.
  BTIN80(IELT, GELM, NGELM, 3, arr.data(), 100, epm.data(), 4, epc.data(), 9, ecc.data(), xp.data(), e);
  if (e < 0) return fail(-4);
  const Int maxsub2 = safe.MAXSUB() * safe.MAXSUB();
  // The 324 words of the 18 x 18 matrix come first and scratch of MAXSUB squared follows. With
  // MAXSUB 30 the test asks for 900 + 325 = 1225 words.
  if (safe.NWORK() < maxsub2 + 325) return fail(-5);
  Real* work = WORK();
  Int* iwork = IWORK();
  if (LCTR[0] < 0) {
    BTSS31(work, epm.data(), epc.data(), coord.data(), ecc.data(), xp.data(), work + 324, maxsub2, ISE, iw,
           safe.IPSW03(), e);
    if (e < 0) return fail(-4);
    if (trace > 4) PRRM30(work, 18, 18, " EK ", ISE);
    ALLK83(element, work, 18, IFILE, iwork, work + 324, e);
    if (e < 0) return fail(-2);
  }
  if (NLCTR >= 2 && LCTR[1] < 0) {
    if (LCTR[1] < -3) return fail(-4);
    // With a vanishing density the mass matrix is neither formed nor stored, and the warning takes
    // its place; loads are still handled.
    if (std::fabs(epm[2]) >= 1.0e-20) {
      // Option -2 gives the diagonal mass; -1 and -3 give the full matrix. In ETRU80 and ESSE80,
      // -3 selects the diagonal.
      const Int kind = LCTR[1] == -2 ? 2 : 0;
      BTSS35(kind, work, epm.data(), epc.data(), coord.data(), ecc.data(), 3, xp.data(), work + 324, maxsub2,
             ISE, iw, safe.IPSW03(), e);
      if (e < 0) return fail(-4);
      if (kind == 0) ALLM83(element, IFILE, 18, work, iwork, work + 324, e);
      else ALDM83(element, IFILE, 18, work, iwork, work + 324, e);
      if (e < 0) return fail(-2);
    } else {
      zeroDensityWarning(ISE, IELT, iex);
    }
  }
  if (NLCTR >= 4 && LCTR[3] < 0) {
    ELBT80(IELT, ISE, IFILE, epm.data(), 4, epc.data(), 9, nodes, coord.data(), ecc.data(), xp.data(), e);
    if (e < 0) return fail(-4);
  }
  if (trace > 3) writeMessage(" LEAVING EBTS80 ");
}

// Three-node element with 18 x 18 matrices and section properties from secbProperties, whose
// negative result is passed on unchanged as IERR. Of the flags set here, -1 is a failed read or
// too little work space, -2 a GELM or node that does not fit, -3 and -4 the integration record, -5
// stiffness, -6 mass, -7 storing and -8 loads.
void ESSE80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM,
            Int IFILE, Int& IERR) {
  const Int trace = safe.IPSW08();
  const Int iw = safe.IW();
  const Int iex = elements::nearestInteger(gelmWord(GELM, NGELM, 1));
  auto fail = [&](Int flag) {
    IERR = flag;
    errorReturnLines("ESSE80", IERR, IELT, ISE, GELM, NGELM, IFILE);
    PRIM80(LCTR, 1, NLCTR, "LCTR", ISE);
  };
  enteringLines("ESSE80", IELT, ISE, GELM, NGELM, IFILE);
  if (trace > 3) PRIM80(LCTR, 1, NLCTR, "LCTR", ISE);
  IERR = 0;
  bool failed = false;
  Int element = 0;
  const std::array<Int, 3> gcoord = keptElementGeometry(IELT, ISE, element, failed);
  if (failed) return fail(-1);
  if (NGELM < 20 || elements::nearestInteger(GELM[1]) != ISE) return fail(-2);
  const Int nodes[3] = {elements::nearestInteger(GELM[4]), elements::nearestInteger(GELM[5]),
                        elements::nearestInteger(GELM[6])};
  std::array<Real, 9> coord{};  // x, y, z of each node in turn
  // The same coordinates are kept twice: node by node in coord for the matrix routines, and by
  // direction for ELSE80.
  Real X[3], Y[3], Z[3];
  for (int k = 0; k < 3; ++k) {
    std::array<Real, 5> rec{};
    if (!keptNodeRecord(gcoord, nodes[k], rec, failed)) return fail(failed ? -1 : -2);
    for (int c = 0; c < 3; ++c) coord[static_cast<std::size_t>(3 * k + c)] = rec[static_cast<std::size_t>(2 + c)];
    X[k] = rec[2], Y[k] = rec[3], Z[k] = rec[4];
  }
  SecbProperties props;
  if (const Int f = secbProperties(IELT, GELM, NGELM, coord, props); f < 0) return fail(f);
  const auto& th = props.th;
  const auto& rex = props.rex;
  const auto& aid = props.aid;
  const Real E = props.E, NY = props.NY, RO = props.RO;
  const Real alfa[3] = {90.0, 90.0, 90.0};
  // Integration orders: GELINT with word 2 equal to 1 and word 3 equal to 2.
  Int orders[3] = {2, 2, 2};
  const Int integration = elements::nearestInteger(GELM[11]);
  // Number 0 means that no record is given and the orders stay 2, 2, 2.
  if (integration != 0) {
    std::array<Real, 8> rec{};
    Int idtype = 0, e = 0;
    FREF80(IELT, 3, integration, 8, std::span<Real>(rec.data(), rec.size()), idtype, e);
    if (e < 0) return fail(-3);
    if (idtype != 53) return fail(-4);
    if (elements::nearestInteger(rec[1]) != 1 || elements::nearestInteger(rec[2]) != 2) return fail(-4);
    // The orders are words 3 to 5 of the record. Word 3 has just been tested to be 2, so in effect
    // the record changes the second and third order.
    for (int k = 0; k < 3; ++k) orders[k] = elements::nearestInteger(rec[static_cast<std::size_t>(2 + k)]);
  }

  const Int maxsub2 = safe.MAXSUB() * safe.MAXSUB();
  // Two blocks of 324 words and MAXSUB squared: with MAXSUB 30, 648 + 900 = 1548 words.
  if (safe.NWORK() < 2 * 324 + maxsub2) return fail(-1);
  Real* work = WORK();
  Int* iwork = IWORK();
  Int e = 0;
  if (LCTR[0] < 0) {
    SECB31(work, coord.data(), aid.data(), alfa, th.data(), rex.data(), E, NY, ISE, iw, safe.IPSW03(), e,
           orders[0], orders[1], orders[2]);
    if (e < 0) return fail(-5);
    if (trace > 2) {
      writeMessage(" PRINTOUT OF STIFFNESS MATRIX ");
      PRRM30(work, 18, 18, " EK ", ISE);
    }
    ALLK83(element, work, 18, IFILE, iwork, work + 324, e);
    if (e == kStiffnessNotFinite) userLine("     for element" + intField(iex, 8) + ".", false);
    if (e < 0) return fail(-7);
  }
  if (NLCTR >= 2 && LCTR[1] < 0) {
    if (LCTR[1] < -3) return fail(-6);
    // The limit is scaled from DMCH00(1) and not fixed as in the other drivers. Below it no mass
    // matrix is stored and the warning is given.
    if (RO >= 100.0 * DMCH00(1)) {
      const Int imas = LCTR[1] == -1 ? 0 : 1;
      Real* em = work;
      Real* emd = work + 324;
      // The mass matrix uses orders 2, 2, 2 whatever the integration record says; that record acts
      // on the stiffness alone. The full matrix has words 0-323 of WORK, the diagonal 324-341, and
      // scratch starts at 324 + 18 = 342.
      SECB35(em, emd, coord.data(), aid.data(), alfa, th.data(), rex.data(), work + 342, ISE, 2, 2, 2, imas, RO,
             iw, safe.IPSW03(), e);
      if (e < 0) return fail(-6);
      if (trace > 2) {
        writeMessage(" PRINTOUT OF MASS MATRICES ");
        if (imas == 0) PRRM30(em, 18, 18, " EM ", ISE);
        else PRRM30(emd, 1, 18, " EMD", ISE);
      }
      // Scratch for the full matrix may start at 324, over the diagonal, which is not used in this
      // case. For the diagonal it must start at 342, or storing would overwrite the values being
      // stored.
      if (imas == 0) ALLM83(element, IFILE, 18, em, iwork, work + 324, e);
      else ALDM83(element, IFILE, 18, emd, iwork, work + 342, e);
      if (e < 0) return fail(-7);
    } else {
      zeroDensityWarning(ISE, IELT, iex);
    }
  }
  if (NLCTR >= 4 && LCTR[3] < 0) {
    ELSE80(IELT, ISE, IFILE, 3, nodes, X, Y, Z, e);
    if (e < 0) return fail(-8);
  }
  if (trace > 2) writeMessage(" LEAVING ESSE80 ");
}

}  // namespace pelmox
