// AXIS80, AXDA80, GSPR80, GDAM80, GMAS80 and SHIM80. The element matrix is built in a fixed
// area of the routine (10 x 10 for one node, 12 x 12 for two); the property record is fetched
// into a local area first filled with NaN, so that a record shorter than its packed matrix is
// seen (its missing words stay NaN) and refused instead of read past its end. The store
// routines get IWORK and WORK as their scratch space.
#include "elements/discrete_elements.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "elements/allocate_stiffness.hpp"
#include "elements/axial_springs.hpp"
#include "elements/control_words.hpp"
#include "elements/element_warnings.hpp"
#include "elements/mass_element_loads.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/property_lookup.hpp"
#include "elements/zorvu/beam_axes.hpp"
#include "elements/zorvu/nodal_matrices.hpp"
#include "loads/load_record_walk.hpp"
#include "matrix/incore_block_operations.hpp"
#include "matrix/incore_products.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

// Type numbers that FREF80 hands back in idtype. Each fetched record's idtype is compared with one
// of these before any of its words is used, so a reference number that leads to another kind of
// record ends in an error flag and is not read as a matrix.
constexpr Int kMaxspr = 26, kMaxdmp = 27, kMgsprng = 28, kMgdamp = 29, kMgmass = 86;
constexpr Int kMshglsp = 83, kMglmass = 84, kMgldamp = 85, kBntrcos = 40, kGeccen = 55;

Real gelmWord(const Real* GELM, Int NGELM, Int k) {
  // A word outside 1..NGELM reads as 0, so a short GELM behaves as if its optional references
  // (words 19 and 20) were not given. A missing node number also becomes 0, which
  // Setting::freedoms turns into a failure.
  return k >= 1 && k <= NGELM ? GELM[k - 1] : 0.0;
}
Int gelmInt(const Real* GELM, Int NGELM, Int k) {
  return elements::nearestInteger(gelmWord(GELM, NGELM, k));
}

// TEXT with VALUE written right-aligned into columns FIRST..LAST (1-based).
std::string placeNumber(std::string text, std::size_t first, std::size_t last, Int value) {
  // For columns 35 to 40 the width is 6, so a value of 123 lands in columns 38 to 40. The text is
  // padded with blanks up to LAST first, because replace needs the start column to exist; text
  // after LAST is kept.
  const std::size_t width = last - first + 1;
  if (text.size() < last) text.resize(last, ' ');
  text.replace(first - 1, width, intField(value, static_cast<int>(width)));
  return text;
}

// A line of a user message on the print file (after an empty line when FIRST) and on IW.
void userLine(std::string_view text, bool first = false) {
  if (first) CHGLIN(1);
  WRLINE(text);
  writeMessage(text);
}

// What the routines read of their superelement and element.
struct Setting {
  Int ipmplc = 0, p15 = 0;
  Int element = 0;  // the basic element's element-table number
  Int nlc = 0;
  bool failed = false;
  // Freedoms of internal node N (0 after a failure).
  Int freedoms(Int N) {
    // Node numbers are 1-based, and 0 is what gelmInt gives for a missing word. The failure is
    // remembered in the Setting, so callers ask for both nodes first and test failed once.
    if (N < 1) {
      failed = true;
      return 0;
    }
    // The table holds the start position of each node's freedoms, and the count is the distance to
    // the next start: entries 13 and 19 give 6 freedoms. The last node therefore needs one more
    // entry behind it.
    const Int first = elements::readControlWord(15, p15 + N - 1, failed);
    const Int next = elements::readControlWord(15, p15 + N, failed);
    return next - first;
  }
};

Setting readSetting(Int IELT, Int ISE) {
  Setting s;
  // The table has 14 words for each superelement type, so word 13 of type 2 is at 14 * 1 + 13 =
  // 27. The reads after it build on ipmplc. Nothing is reported here: the caller must test failed
  // before it uses the result.
  s.ipmplc = elements::readControlWord(11, 14 * (IELT - 1) + 13, s.failed);
  s.nlc = elements::readControlWord(11, 14 * (IELT - 1) + 5, s.failed);
  const Int p14 = elements::readControlWord(12, s.ipmplc + 13, s.failed);
  s.p15 = elements::readControlWord(12, s.ipmplc + 14, s.failed);
  // The store routines and LGMA80 take this number as the element; ISE itself serves the table
  // lookups and the messages.
  s.element = elements::readControlWord(14, p14 + ISE - 1, s.failed);
  return s;
}

// Entering and error-return lines of the element routine NAME.
struct Frame {
  std::string name;
  Int IELT, ISE, NGELM, IFILE;
  const Real* GELM;
  bool alsoAtMatrixLevel;  // the ENTERING line also at IPSW08 < 3 when IPSW03 >= 2
  void enter(std::string_view suffix = {}) const {
    // The parameter list needs a level above 3 whatever alsoAtMatrixLevel says. With that switch
    // alone only the ENTERING line appears, since leave() also wants IPSW08 above 2.
    const Int trace = safe.IPSW08();
    if (trace > 2 || (alsoAtMatrixLevel && safe.IPSW03() >= 2)) {
      writeMessageBlanks(1);
      writeMessage(" ENTERING " + name + std::string(suffix));
    }
    if (trace > 3) {
      writeMessage("     WITH INPUT PARAMETERS:");
      parameters();
    }
  }
  void parameters() const {
    writeMessage("     IELT =" + intField(IELT, 4) + "   ISE =" + intField(ISE, 5) + "   NGELM =" +
                 intField(NGELM, 3) + "   IFILE =" + intField(IFILE, 3));
    if (NGELM > 0) PRRM30(GELM, 1, NGELM, "GELM", ISE);
  }
  void errorReturn(Int flag) const {
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM " + name);
    writeMessage("     ERROR FLAG =" + intField(flag, 5));
    writeMessage("     WITH INPUT PARAMETERS:");
    parameters();
  }
  void leave() const {
    if (safe.IPSW08() > 2) writeMessage(" LEAVING " + name + " ");
  }
  // The failing return with FLAG.
  void fail(Int& IERR, Int flag) const {
    // IERR is set before anything is printed, and the LEAVING line follows the error lines, so a
    // traced run shows a matching pair on failing returns too. Callers write "return fail(...)",
    // which ends the routine at once.
    IERR = flag;
    errorReturn(flag);
    leave();
  }
};

// A property record of WORDS words: the words not delivered stay NaN.
struct Record {
  std::vector<Real> w;
  Int idtype = 0;
  explicit Record(Int words)
      : w(static_cast<std::size_t>(std::max<Int>(words, 1)), std::numeric_limits<Real>::quiet_NaN()) {}
  // A position outside the record gives 0.0, while a position inside it that was not delivered
  // gives NaN. Callers therefore ask holds() before they compute with a word.
  Real word(Int k) const { return k >= 1 && k <= static_cast<Int>(w.size()) ? w[static_cast<std::size_t>(k - 1)] : 0.0; }
  // Whether words FIRST..LAST were all delivered.
  bool holds(Int first, Int last) const {
    // A range that runs past the local area is refused before the loop, so the index stays in
    // bounds. A word delivered as NaN counts as missing too.
    if (last > static_cast<Int>(w.size())) return false;
    for (Int k = first; k <= last; ++k)
      if (std::isnan(w[static_cast<std::size_t>(k - 1)])) return false;
    return true;
  }
};

// FREF80 into R; false when the lookup failed (flag negative).
bool fetch(Int IELT, Int IREFTY, Int IREFNO, Record& R) {
  Int e = 0;
  // The size of the local area goes along as the length limit. IREFTY picks the kind of record:
  // this code uses 1 for material, 7 for eccentricity and 10 for transformation. A true result
  // says nothing about the type, so callers still compare idtype.
  FREF80(IELT, IREFTY, IREFNO, static_cast<Int>(R.w.size()), R.w, R.idtype, e);
  return e >= 0;
}

// The 3 x 3 transformation of a BNTRCOS record (words 2..10, column by column).
std::array<Real, 9> transformation(const Record& R) {
  std::array<Real, 9> T{};
  // T is column-major: the term in row 1, column 2 is T[3] and comes from word 5.
  for (Int k = 0; k < 9; ++k) T[static_cast<std::size_t>(k)] = R.word(2 + k);
  return T;
}

// The external element number of ISE from the superelement's table (MPLCD slot 76).
Int externalNumber(const Setting& s, Int ISE) {
  bool failed = false;
  // When a read fails the internal number ISE is returned, so a message can still name an element.
  // When the superelement has no such table the result is 0. The local flag keeps a failure here
  // from changing the routine's own error flag.
  const Int p76 = elements::readControlWord(12, s.ipmplc + 75, failed);
  const Int number = p76 > 0 ? elements::readControlWord(76, p76 + ISE - 1, failed) : 0;
  return failed ? ISE : number;
}

// The axial spring (DAMPER false) or damper.
void axialElement(bool damper, Int IELT, Int ISE, const Real* GELM, Int NGELM, Int IFILE,
                  Int& IERR) {
  const Frame frame{damper ? "AXDA80" : "AXIS80", IELT, ISE, NGELM, IFILE, GELM, false};
  const Int iex = gelmInt(GELM, NGELM, 1);
  auto fail = [&](Int flag) { frame.fail(IERR, flag); };
  IERR = 0;
  frame.enter(" FOR ELEMENT" + intField(ISE, 8));
  Setting s = readSetting(IELT, ISE);
  const Int nodes[2] = {gelmInt(GELM, NGELM, 5), gelmInt(GELM, NGELM, 6)};
  // Both counts are read before the single test of s.failed. That test must come before the
  // comparison below, or a failed read would be reported as a user error about the nodes.
  const Int n1 = s.freedoms(nodes[0]), n2 = s.freedoms(nodes[1]);
  if (s.failed) return fail(-1);
  // The kernels give matrices of two and three freedoms per node (six: the translations);
  // other counts would give a matrix of the wrong order.
  if (n1 != n2 || (n1 != 2 && n1 != 3 && n1 != 6)) {
    writeMessage("     USER ERROR MESSAGE PRINTED");
    userLine(damper ? " *** ERROR ***    for the two noded axial damper element"
                    : " *** ERROR ***    for the two noded axial spring element",
             true);
    userLine(placeNumber("     with external element no. ", 35, 40, iex));
    if (n1 != n2)
      userLine("     The two nodes must have the same no. of dofs.");
    else
      userLine(placeNumber("     The nodes have    dofs; only 2, 3 or 6 are allowed.", 20, 22, n1));
    return fail(-3);
  }
  // The order is 4, 6 or 12 for nodes of 2, 3 or 6 freedoms, so the matrix fits the 12 x 12 area.
  const Int n = 2 * n1;
  const Int reference = gelmInt(GELM, NGELM, 10);
  Record rec(4);
  if (!fetch(IELT, 1, reference, rec)) return fail(-2);
  const Int wanted = damper ? kMaxdmp : kMaxspr;
  // Only word 2, the coefficient, is needed. A record of the right type without that word is
  // refused with the same flag as a record of the wrong type.
  if (rec.idtype != wanted || !rec.holds(2, 2)) {
    FRCH80(ISE, iex, damper ? 17 : 16, damper ? "AXDA" : "AXIS", 1, reference, rec.idtype);
    return fail(-5);
  }
  const Real coefficient = rec.word(2);
  bool failed = false;
  const Int p57 = elements::readControlWord(12, s.ipmplc + 56, failed);
  std::array<Int, 3> gcoord{};
  for (Int k = 0; k < 3; ++k)
    gcoord[static_cast<std::size_t>(k)] = elements::readControlWord(57, p57 + 15 + k, failed);
  if (failed) return fail(-1);
  // Word 2 of the element record must repeat the internal element number; a GELM that belongs to
  // another element stops here with -6 before any coordinates are read.
  if (gelmInt(GELM, NGELM, 2) != ISE) return fail(-6);
  Real X[2], Y[2], Z[2];
  for (int k = 0; k < 2; ++k) {
    std::array<Real, 5> c{};
    const Int got = nodeCoordinateRecord(gcoord, nodes[k], c);
    if (got < 0) return fail(-1);
    // The record's second word must be the node asked for. A positive return or another node's
    // record gives -4, while a negative return is a data handling failure and gives -1.
    if (got > 0 || elements::nearestInteger(c[1]) != nodes[k]) return fail(-4);
    X[k] = c[2];
    Y[k] = c[3];
    Z[k] = c[4];
  }
  std::array<Real, 144> K{};
  std::array<Real, 36> k6{};
  Int e = 0;
  const Int iw = safe.IW(), ipsw = safe.IPSW03();
  // Nodes with two freedoms have their own kernel, which writes the 4 x 4 matrix straight into K.
  // The other kernel gives a 6 x 6 matrix of translations, which is already the whole element
  // matrix when the nodes have three freedoms.
  if (n1 == 2) {
    if (damper) AXDA89(K.data(), X, Y, Z, coefficient, ISE, iw, ipsw, e);
    else AXIS89(K.data(), X, Y, Z, coefficient, ISE, iw, ipsw, e);
  } else {
    if (damper) AXDA88(k6.data(), X, Y, Z, coefficient, ISE, iw, ipsw, e);
    else AXIS88(k6.data(), X, Y, Z, coefficient, ISE, iw, ipsw, e);
    if (e >= 0 && n1 == 3) std::copy(k6.begin(), k6.end(), K.begin());
    if (e >= 0 && n1 == 6) {
      // With six freedoms a node the translations are rows 1 to 3 and 7 to 9 of the 12 x 12
      // matrix. The term of k6 in row 4, column 1 goes to row 7, column 1 of K. The rotational
      // rows and columns keep their zeros, so the element gives no stiffness or damping to
      // rotations.
      static constexpr Int place[6] = {0, 1, 2, 6, 7, 8};
      for (Int j = 0; j < 6; ++j)
        for (Int i = 0; i < 6; ++i) K[static_cast<std::size_t>(place[i] + 12 * place[j])] = k6[static_cast<std::size_t>(i + 6 * j)];
    }
  }
  if (e < 0) return fail(-2);
  // ALLD83 takes the file and the order before the matrix, ALLK83 takes them after it; the two
  // argument lists cannot be exchanged. The kernels' flag must be tested before this call, since e
  // is used again here.
  if (damper) ALLD83(s.element, IFILE, n, K.data(), IWORK(), WORK(), e);
  else ALLK83(s.element, K.data(), n, IFILE, IWORK(), WORK(), e);
  if (e < 0) return fail(-2);
  if (safe.IPSW03() >= 3) {
    writeMessage((damper ? "     DAMPING MATRIX FOR AXIAL DAMPER, ISE ="
                         : "     STIFFNESS MATRIX FOR AXIAL SPRING, ISE =") +
                 intField(ISE, 6));
    PRM630(K.data(), n, n, safe.IW());
  }
  frame.leave();
}

// The three one-node routines.
enum class OneNode { Spring, Damper, Mass };

// One path serves three routines: choose the parts to form, fetch and unpack the material matrix,
// turn it by the element's transformation, move it by the eccentricity (mass only), take it out of
// the node's transformed axes (spring and damper only), store it, then form the mass loads. The
// steps change K in place, so each works on the result of the one before.
void oneNodeElement(OneNode kind, Int IELT, Int ISE, const Int* LCTR, Int NLCTR,
                    const Real* GELM, Int NGELM, Int IFILE, Int& IERR) {
  // The names are indexed by the value of OneNode, so their order must stay that of the
  // enumerators.
  const char* names[3] = {"GSPR80", "GDAM80", "GMAS80"};
  const Frame frame{names[static_cast<int>(kind)], IELT, ISE, NGELM, IFILE, GELM, true};
  const bool mass = kind == OneNode::Mass;
  Setting s;
  // The lambdas below capture iex by reference. The damper replaces it with externalNumber() after
  // the setting is read, and later messages then show that number.
  Int iex = gelmInt(GELM, NGELM, 1);
  auto fail = [&](Int flag) { frame.fail(IERR, flag); };
  // GMAS80's user errors 1..6: its lines on the print file, then -8.
  auto userError = [&](Int number) {
    writeMessage("     USER ERROR MESSAGE PRINTED, IERUS =" + intField(number, 3));
    userLine(" *** ERROR ***    for the one noded mass element (GMAS)", true);
    userLine(placeNumber("     with external element no. ", 35, 40, iex));
    switch (number) {
      case 1: userLine("      Material not given or of wrong type."); break;
      case 2: userLine("      Transformation not given or of wrong type."); break;
      case 3: userLine("      Eccentricity not given or of wrong type."); break;
      case 4:
        userLine("      Mass is given in the local coordinate system. ");
        userLine("      Only 3 or 6 dofs at the node is allowed. ");
        break;
      case 5:
        userLine("      Mass with eccentricity is given. ");
        userLine("      Only 6 dofs at the node is allowed. ");
        break;
      default:
        userLine("      The node must have the same no. of dofs as ");
        userLine("      the mass matrix on the material card.");
        break;
    }
    fail(-8);
  };
  // The -7 lines of the spring and damper: a transformation at a node of neither 3 nor 6.
  auto transformedNodeError = [&](Int n) {
    userLine(placeNumber(" *** ERROR ***   for element       ", 29, 35, iex), true);
    userLine(kind == OneNode::Spring
                 ? "     The spring element is connected to a node with is transformed."
                 : "     The damper element is connected to a node with is transformed.");
    userLine("     Transformations are possible only for nodes with 6 dofs or 3 translational dofs.");
    userLine(placeNumber("     This node has     degrees of freedom.", 19, 22, n));
    fail(-7);
  };
  IERR = 0;
  frame.enter();
  // The spring and the damper pass a null LCTR with NLCTR 0; the test on k returns 0 before the
  // pointer is touched.
  auto lctr = [&](Int k) { return k <= NLCTR ? LCTR[k - 1] : 0; };
  // A mass element forms its matrix when LCTR(2) is negative and its loads when LCTR(4) is
  // negative, each independent of the other. With neither asked for, the routine leaves with IERR
  // 0 and reads no tables.
  const bool matrixPart = !mass || lctr(2) < 0;
  const bool loadPart = mass && lctr(4) < 0;
  if (!matrixPart && !loadPart) return frame.leave();
  s = readSetting(IELT, ISE);
  if (kind == OneNode::Damper) iex = externalNumber(s, ISE);
  const Int node = gelmInt(GELM, NGELM, 5);
  const Int n = s.freedoms(node);
  if (s.failed) return fail(-1);
  // K has 100 words, enough for 10 freedoms at the node. The test stands ahead of both parts and
  // of the Record, whose size also comes from n.
  if (n >= 11) return fail(-5);
  std::array<Real, 100> K{};
  if (matrixPart) {
    const Int reference = gelmInt(GELM, NGELM, 10);
    Record rec(n * n + 2);
    if (!fetch(IELT, 1, reference, rec)) return fail(-2);
    const Int wanted = kind == OneNode::Spring ? kMgsprng : kind == OneNode::Damper ? kMgdamp : kMgmass;
    if (rec.idtype != wanted) {
      if (mass) return userError(1);
      FRCH80(ISE, iex, kind == OneNode::Spring ? 18 : 19, kind == OneNode::Spring ? "GSPR" : "GDAM",
             1, reference, rec.idtype);
      return fail(-6);
    }
    // The size of word 2 is the number of freedoms, and its sign tells the axes: for a spring or
    // damper a negative value means that the matrix is given in the node's transformed axes,
    // handled further down.
    const Int m = elements::nearestInteger(rec.word(2));
    // Words 3 onward hold one triangle of the matrix. For n = 6 that is 21 values, so words 2 to
    // 23 must be there.
    const bool shortRecord = !rec.holds(2, 2 + n * (n + 1) / 2);
    if (std::abs(m) != n || shortRecord) {
      if (mass) return userError(6);
      if (kind == OneNode::Spring) {
        userLine(" *** ERROR ***    for the one noded spring element (GSPR)", true);
        userLine(placeNumber("     with external element no. ", 35, 40, iex));
        userLine(placeNumber("     NDOF on material data record =    is not equal to ", 36, 38, m));
        userLine(placeNumber("     the no. of dofs of the node  =    (on GNODE record).", 36, 38, n));
      } else {
        userLine(placeNumber(" *** ERROR ***   for element       ", 29, 35, iex), true);
        userLine("     The number of dofs in material for damper element =" + intField(m, 4));
        userLine("     is not equal to the number of dofs of tne node    =" + intField(n, 4));
      }
      // When the counts agree, the lines above show two equal numbers and explain nothing, so this
      // line names the real reason.
      if (shortRecord && std::abs(m) == n)
        userLine("     The material record holds fewer values than its packed matrix.");
      return fail(-4);
    }
    if (safe.IPSW03() >= 3 && n == 6) {
      static constexpr const char* labels[2][6] = {
          {"     CX =", "     CY =", "     CZ =", "     CRX=", "     CRY=", "     CRZ="},
          {"     DX =", "     DY =", "     DZ =", "     DRX=", "     DRY=", "     DRZ="}};
      writeMessage(std::string(kind == OneNode::Spring ? "     SPRING CONSTANTS FOR ELEMENT"
                               : kind == OneNode::Damper ? "     DAMPING CONSTANTS FOR ELEMENT"
                                                         : "     DIAGONAL TERMS FOR ELEMENT") +
                   intField(ISE, 8));
      // Words of the diagonal terms in the packed triangle. The first is word 3, and the columns
      // hold 6, 5, 4, 3, 2 and 1 values, which gives 3, 3 + 6 = 9, 14, 18, 21 and 23. The table
      // holds only for n = 6.
      static constexpr Int diagonal[6] = {3, 9, 14, 18, 21, 23};
      for (int k = 0; k < 6; ++k)
        writeMessage(std::string(labels[kind == OneNode::Damper ? 1 : 0][k]) +
                     realField("(1PE14.6)", rec.word(diagonal[k])));
    }
    expandPackedMatrix(rec.w.data() + 2, n, K.data());

    // Turned by the element's transformation.
    const Int t = gelmInt(GELM, NGELM, 20);
    if (t != 0) {
      Record tr(12);
      if (!fetch(IELT, 10, t, tr)) return fail(-2);
      if (tr.idtype != kBntrcos || !tr.holds(2, 10)) {
        if (mass) return userError(2);
        FRCH80(ISE, iex, kind == OneNode::Spring ? 18 : 19, kind == OneNode::Spring ? "GSPR" : "GDAM",
               10, t, tr.idtype);
        return fail(-6);
      }
      // The transformation is 3 x 3, so the freedoms must come in threes: translations alone, or
      // translations and rotations. The mass reports this as user error 4 (flag -8), the others
      // return -7.
      if (n != 3 && n != 6) return mass ? userError(4) : transformedNodeError(n);
      const std::array<Real, 9> T = transformation(tr);
      TRBL30(K.data(), T.data(), n);
    }
    // Moved from the eccentric mass point to the node.
    const Int ecc = mass ? gelmInt(GELM, NGELM, 19) : 0;
    if (ecc != 0) {
      Record er(4);
      if (!fetch(IELT, 7, ecc, er)) return fail(-2);
      if (er.idtype != kGeccen || !er.holds(2, 4)) return userError(3);
      // An offset couples the translations with the rotations, so the node must have all six
      // freedoms. The offset is applied after the turning above, so its components refer to the
      // axes that K has by then, not to the element's own.
      if (n != 6) return userError(5);
      const Real e3[3] = {er.word(2), er.word(3), er.word(4)};
      Int e = 0;
      TECC80(K.data(), n, e3, 1, safe.IW(), safe.IPSW08(), e);
      if (e < 0) return fail(-2);
    }
    // A matrix given in the node's transformed axes.
    if (!mass && m < 0) {
      bool failed = false;
      const Int p13 = elements::readControlWord(12, s.ipmplc + 12, failed);
      const Int nigt = elements::readControlWord(13, p13 + 3, failed);
      const Int igt = elements::readControlWord(13, p13 + 6, failed);
      if (failed) return fail(-1);
      if (nigt >= 1) {
        const Int p16 = elements::readControlWord(12, s.ipmplc + 15, failed);
        const Int p17 = elements::readControlWord(12, s.ipmplc + 16, failed);
        const Int pigc = elements::readControlWord(16, p16 + ISE - 1, failed);
        const Int group = elements::readControlWord(17, p17 + pigc - 1, failed);
        if (failed) return fail(-1);
        // The list is read into the scratch array IWORK, so its length is checked against NIWORK
        // before the read.
        if (nigt > safe.NIWORK()) return fail(-3);
        const Int p20 = elements::readControlWord(12, s.ipmplc + 19, failed);
        Int* list = IWORK();
        Int ip = p20;
        NCDR01(20, ip, nigt, list);
        if (safe.IERR() < 0 || failed) return fail(-1);
        // The element's group is looked up among the nigt listed ones, and p is its 1-based place:
        // for a list 4, 9, 12 and group 9, p is 2. A group that is not listed leaves K as it is.
        const Int* hit = std::find(list, list + nigt, group);
        if (hit != list + nigt) {
          const Int p = static_cast<Int>(hit - list) + 1;
          if (safe.IPSW03() >= 2) {
            writeMessage(std::string(kind == OneNode::Spring
                                         ? "     STIFFNESS MATRIX FOR GROUND SPRING, ISE ="
                                         : "     STIFFNESS MATRIX FOR GROUND DAMPER ISE =") +
                         intField(ISE, 6));
            writeMessage("     IN TRANSFORMED COORDINATE SYSTEM");
            PRM630(K.data(), n, n, safe.IW());
          }
          // The place in the list is itself the transformation number unless igt is 1 or more;
          // then table 28 gives the number for that place.
          Int number = p;
          if (igt >= 1) {
            const Int p28 = elements::readControlWord(12, s.ipmplc + 27, failed);
            number = elements::readControlWord(28, p28 + p - 1, failed);
            if (failed) return fail(-1);
          }
          const Int p101 = elements::readControlWord(12, s.ipmplc + 100, failed);
          if (failed) return fail(-1);
          Int e = 0;
          TATT80(41, p101, number, K.data(), n, ISE, e);
          if (e < 0) return fail(-2);
        }
      }
    }
    Int e = 0;
    // Exactly one of the three calls runs, so e holds that call's flag. The list in IWORK may be
    // overwritten here, since its last use was the search above.
    if (kind == OneNode::Spring) ALLK83(s.element, K.data(), n, IFILE, IWORK(), WORK(), e);
    if (kind == OneNode::Damper) ALLD83(s.element, IFILE, n, K.data(), IWORK(), WORK(), e);
    if (kind == OneNode::Mass) ALLM83(s.element, IFILE, n, K.data(), IWORK(), WORK(), e);
    if (e < 0) return fail(-2);
  }
  if (loadPart) {
    // The loads need no matrix: with only LCTR(4) negative, K was never filled and just the node,
    // its freedoms and the number of load cases are passed on.
    Int e = 0;
    LGMA80(IELT, ISE, s.element, IFILE, 1, &node, n, s.nlc, e);
    if (e < 0) return fail(-2);
  }
  if (matrixPart && safe.IPSW03() >= 2) {
    if (kind == OneNode::Mass) {
      writeMessage("     MASS MATRIX FOR ONE NODED MASS EL. ISE =" + intField(ISE, 6));
      writeMessage("     IN GLOBAL COORDINATE SYSTEM");
    } else {
      writeMessage(std::string(kind == OneNode::Spring ? "     STIFFNESS MATRIX FOR GROUND SPRING, ISE ="
                                                       : "     STIFFNESS MATRIX FOR GROUND DAMPER ISE =") +
                   intField(ISE, 6));
    }
    PRM630(K.data(), n, n, safe.IW());
  }
  frame.leave();
}

// SHIM80 for GLMA (12), GLDA (13) and GLSH (40).
void twoNodeElement(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM,
                    Int IFILE, Int& IERR) {
  const Frame frame{"SHIM80", IELT, ISE, NGELM, IFILE, GELM, true};
  const Int iex = gelmInt(GELM, NGELM, 1);
  const Int type = gelmInt(GELM, NGELM, 3);
  auto fail = [&](Int flag) { frame.fail(IERR, flag); };
  IERR = 0;
  frame.enter();
  auto lctr = [&](Int k) { return k <= NLCTR ? LCTR[k - 1] : 0; };
  bool matrixPart = false, loadPart = false;
  // GLSH wants exactly -1 in LCTR(1), GLMA any negative value in LCTR(2) or LCTR(4), and GLDA
  // ignores LCTR. An element of another type asks for nothing and leaves with IERR 0.
  if (type == 40) matrixPart = lctr(1) == -1;
  if (type == 13) matrixPart = true;
  if (type == 12) {
    matrixPart = lctr(2) < 0;
    loadPart = lctr(4) < 0;
  }
  if (!matrixPart && !loadPart) return frame.leave();
  const char* name = type == 40 ? "GLSH" : type == 12 ? "GLMA" : "GLDA";
  Setting s = readSetting(IELT, ISE);
  const Int nodes[2] = {gelmInt(GELM, NGELM, 5), gelmInt(GELM, NGELM, 6)};
  const Int n1 = s.freedoms(nodes[0]), n2 = s.freedoms(nodes[1]);
  if (s.failed) return fail(-1);
  const Int n = n1 + n2;
  // The nodes may have different counts, such as 3 and 6; only the sum is limited, by the 12 x 12
  // area.
  if (n > 12) return fail(-4);
  std::array<Real, 144> K{};
  if (matrixPart) {
    const Int reference = gelmInt(GELM, NGELM, 10);
    Record rec(n * n + 4);
    if (!fetch(IELT, 1, reference, rec)) return fail(-2);
    const Int wanted = type == 40 ? kMshglsp : type == 12 ? kMglmass : kMgldamp;
    if (rec.idtype != wanted) {
      FRCH80(ISE, iex, type, name, 1, reference, rec.idtype);
      return fail(-5);
    }
    // Each node's count is compared, not just the sum: a record for 3 and 6 freedoms has the same
    // length as one for 6 and 3, but its rows belong to other freedoms.
    if (elements::nearestInteger(rec.word(3)) != n1 || elements::nearestInteger(rec.word(4)) != n2)
      return fail(-3);
    if (!rec.holds(5, 4 + n * (n + 1) / 2)) {
      userLine(" *** ERROR *** for element" + intField(iex, 8) + " (" + name + ")", true);
      userLine("     The material record holds fewer values than its packed matrix.");
      return fail(-4);
    }
    if (safe.IPSW03() >= 3) {
      writeMessage(" LOWER TRIANGLE OF ELEMENT MATRIX IN LOCAL COORDINATE");
      writeMessage(" SYSTEM");
      writeMessage(" AS DEFINED IN MATERIAL DATA FOR ELEMENT" + intField(ISE, 8));
      writeMessage(" NUMBER OF DOF IN LOCAL NODE 1 IS : " + intField(n1, 3));
      writeMessage("   AND");
      writeMessage(" NUMBER OF DOF IN LOCAL NODE 2 IS : " + intField(n2, 3));
      // The packed values start at word 5, and each line printed is one column from its diagonal
      // down, so the lines get shorter by one value each.
      Int k = 5;
      for (Int j = 0; j < n; ++j) {
        std::string line;
        for (Int i = j; i < n; ++i) line += realField("(1PE13.5)", rec.word(k++));
        writeMessage(line);
      }
    }
    expandPackedMatrix(rec.w.data() + 4, n, K.data());
    const Int t = gelmInt(GELM, NGELM, 20);
    // Any nonzero word 20 means turning by 3 x 3 blocks, so each node must have 3 or 6 freedoms.
    // With word 20 zero other counts are accepted.
    if (t != 0 && ((n1 != 3 && n1 != 6) || (n2 != 3 && n2 != 6))) return fail(-6);
    // A positive word 20 is one transformation for the whole element. A negative one only says
    // that each node has its own, with the references in words 21 and 22.
    if (t > 0) {
      Record tr(10);
      if (!fetch(IELT, 10, t, tr)) return fail(-2);
      if (tr.idtype != kBntrcos || !tr.holds(2, 10)) {
        FRCH80(ISE, iex, type, name, 10, t, tr.idtype);
        return fail(-5);
      }
      const std::array<Real, 9> T = transformation(tr);
      if (safe.IPSW08() >= 5) {
        writeMessage(" SUBMATRIX OF TRANSFORMATION MATRIX REPEATED" + intField(n / 3, 3) +
                     " TIMES ALONG THE DIAGONAL:");
        PRM630(T.data(), 3, 3, safe.IW());
      }
      TRBL30(K.data(), T.data(), n);
    } else if (t < 0) {
      std::array<Real, 144> R{};
      Int e = 0, first = 1;
      for (Int k = 0; k < 2; ++k) {
        const Int nk = k == 0 ? n1 : n2;
        const Int tk = gelmInt(GELM, NGELM, 21 + k);
        // A node without a reference gets the unit matrix, so its freedoms stay unturned while the
        // other node's are turned.
        std::array<Real, 9> T{1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
        if (tk != 0) {
          Record tr(10);
          if (!fetch(IELT, 10, tk, tr)) return fail(-2);
          if (tr.idtype != kBntrcos || !tr.holds(2, 10)) {
            FRCH80(ISE, iex, type, name, 10, tk, tr.idtype);
            return fail(-5);
          }
          T = transformation(tr);
        }
        // The node's 3 x 3 matrix is repeated along the diagonal of R, once for 3 freedoms and
        // twice for 6. With nodes of 3 and 6 freedoms the blocks start at rows 1, 4 and 7; first
        // counts from 1 and moves on by nk after each node.
        for (Int b = 0; b < nk / 3; ++b) INSM11(T.data(), R.data(), 3, 3, n, n, first + 3 * b, first + 3 * b, 0, e);
        first += nk;
      }
      if (e < 0) return fail(-2);
      if (safe.IPSW08() >= 5) {
        writeMessage(" TRANSFORMATION MATRIX:");
        PRM630(R.data(), n, n, safe.IW());
      }
      std::array<Real, 144> C{};
      MCON11(R.data(), K.data(), C.data(), n, n, e);
      if (e < 0) return fail(-2);
      // The product was formed in C, apart from its factors. Copying it back lets the store and
      // the print below use K whether word 20 was positive, negative or zero.
      K = C;
    }
    Int e = 0;
    if (type == 40) ALLK83(s.element, K.data(), n, IFILE, IWORK(), WORK(), e);
    if (type == 12) ALLM83(s.element, IFILE, n, K.data(), IWORK(), WORK(), e);
    if (type == 13) ALLD83(s.element, IFILE, n, K.data(), IWORK(), WORK(), e);
    if (e < 0) return fail(-2);
    if (safe.IPSW03() >= 2) {
      writeMessage(" STIFFNESS MATRIX FOR SHIM-MEMBER , ISE =" + intField(ISE, 6));
      writeMessage(" IN TRANSFORMED COORDINATE SYSTEM");
      PRM630(K.data(), n, n, safe.IW());
    }
  }
  if (loadPart && s.nlc >= 1) {
    Int e = 0;
    LGMA80(IELT, ISE, s.element, IFILE, 2, nodes, n, s.nlc, e);
    if (e < 0) return fail(-2);
  }
  frame.leave();
}

}  // namespace

// Unpacks a triangle stored column by column from the diagonal down into a full symmetric N x N
// matrix: P = 1, 2, 3 with N = 2 gives A = 1, 2, 2, 3. P must hold N (N + 1) / 2 values, which the
// callers check with holds(), and A must have room for N * N.
void expandPackedMatrix(const Real* P, Int N, Real* A) {
  Int k = 0;
  for (Int j = 0; j < N; ++j)
    for (Int i = j; i < N; ++i) {
      A[i + N * j] = P[k];
      A[j + N * i] = P[k];
      ++k;
    }
}

void AXIS80(Int IELT, Int ISE, const Real* GELM, Int NGELM, Int IFILE, Int& IERR) {
  axialElement(false, IELT, ISE, GELM, NGELM, IFILE, IERR);
}

void AXDA80(Int IELT, Int ISE, const Real* GELM, Int NGELM, Int IFILE, Int& IERR) {
  axialElement(true, IELT, ISE, GELM, NGELM, IFILE, IERR);
}

void GSPR80(Int IELT, Int ISE, const Real* GELM, Int NGELM, Int IFILE, Int& IERR) {
  oneNodeElement(OneNode::Spring, IELT, ISE, nullptr, 0, GELM, NGELM, IFILE, IERR);
}

void GDAM80(Int IELT, Int ISE, const Real* GELM, Int NGELM, Int IFILE, Int& IERR) {
  oneNodeElement(OneNode::Damper, IELT, ISE, nullptr, 0, GELM, NGELM, IFILE, IERR);
}

void GMAS80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM,
            Int IFILE, Int& IERR) {
  oneNodeElement(OneNode::Mass, IELT, ISE, LCTR, NLCTR, GELM, NGELM, IFILE, IERR);
}

void SHIM80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM,
            Int IFILE, Int& IERR) {
  twoNodeElement(IELT, ISE, LCTR, NLCTR, GELM, NGELM, IFILE, IERR);
}

}  // namespace pelmox
