// CTCQ80. WORK holds the element matrix (words 1..48²), the widened matrix (room for 96²) and,
// behind them, the store routine's scratch; the space is checked before anything is formed.
#include "elements/contact_element.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "elements/allocate_stiffness.hpp"
#include "elements/control_words.hpp"
#include "elements/freedom_blocks.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/membrane_material.hpp"
#include "elements/property_lookup.hpp"
#include "elements/zorvu/contact_element_stiffness.hpp"
#include "loads/load_record_walk.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {
// Takes one contact element from its data record to its stored stiffness. Control words and node
// coordinates are read first, then thicknesses, material and integration order are looked up;
// CTCQ31 fills the 48 x 48 matrix, EMBL80 widens it to the freedoms the nodes really have and
// ALLK83 stores it. The element's data are checked before the matrix is formed, even on a call
// that asks for no stiffness. A failure leaves through one helper that sets IERR and prints the
// input parameters.
constexpr Int kNodes = 16, kOrder = 48;
// Record types that FREF80 has to report back in idtype; a record of another type ends the call
// with -4.
constexpr Int kGelth = 9, kGelint = 53, kMcnt = 87;
}  // namespace

void CTCQ80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM,
            Int IFILE, Int& IERR) {
  const Int trace = safe.IPSW08();
  // Words are counted from 1, and a word outside the record reads as 0. A short record therefore
  // looks like data not given: a missing node number becomes 0 and is refused with -2.
  auto gelm = [&](Int k) { return k >= 1 && k <= NGELM ? GELM[k - 1] : 0.0; };
  auto gint = [&](Int k) { return elements::nearestInteger(gelm(k)); };
  auto parameters = [&] {
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IELT =" + intField(IELT, 4) + "   ISE =" + intField(ISE, 5) + "   NGELM =" +
                 intField(NGELM, 3));
    writeMessage("     IFILE =" + intField(IFILE, 3));
    if (NGELM > 0) PRRM30(GELM, 1, NGELM, "GELM", ISE);
    if (NLCTR > 0) PRIM80(LCTR, 1, NLCTR, "LCTR", ISE);
  };
  auto leave = [&] {
    if (trace >= 3) writeMessage(" LEAVING CTCQ80 ");
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM CTCQ80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    parameters();
    leave();
  };
  // A line of the print file naming the element, for input the user must mend.
  auto userLines = [&](std::string_view second) {
    const std::string first = " *** ERROR *** for the contact element (CTCQ) with external element no." +
                              intField(gint(1), 8);
    CHGLIN(1);
    WRLINE(first);
    WRLINE(second);
    writeMessage(first);
    writeMessage(second);
  };
  IERR = 0;
  if (trace >= 3) {
    writeMessageBlanks(1);
    writeMessage(" ENTERING CTCQ80");
  }
  if (trace >= 4) parameters();

  // The flag stays set after the first failed read and later reads then return 0, so the one test
  // below covers the whole chain of addresses built on ipmplc.
  bool failed = false;
  const Int ipmplc = elements::readControlWord(11, 14 * (IELT - 1) + 13, failed);
  const Int p14 = elements::readControlWord(12, ipmplc + 13, failed);
  const Int p15 = elements::readControlWord(12, ipmplc + 14, failed);
  const Int p57 = elements::readControlWord(12, ipmplc + 56, failed);
  const Int element = elements::readControlWord(14, p14 + ISE - 1, failed);
  std::array<Int, 3> gcoord{};
  if (failed || !loadGroupEntry(p57, 6, gcoord)) return fail(-1);
  if (gint(2) != ISE) return fail(-2);
  std::array<Int, kNodes> nodes{};
  std::array<Real, kNodes> XG{}, YG{}, ZG{}, TH{};
  Int total = 0;
  bool fewFreedoms = false;
  for (Int i = 0; i < kNodes; ++i) {
    const Int j = gint(5 + i);
    nodes[static_cast<std::size_t>(i)] = j;
    std::array<Real, 5> rec{};
    // A node takes five words, and its record must end within gcoord[2]. With gcoord[2] = 50, node
    // 10 passes (45 > 45 is false) and node 11 is refused (50 > 45).
    if (j < 1 || 5 * (j - 1) > gcoord[2] - 5) return fail(-2);
    const Int got = nodeCoordinateRecord(gcoord, j, rec);
    if (got < 0) return fail(-1);
    if (got > 0) return fail(-2);
    XG[static_cast<std::size_t>(i)] = rec[2];
    YG[static_cast<std::size_t>(i)] = rec[3];
    ZG[static_cast<std::size_t>(i)] = rec[4];
    // Array 15 holds running positions, so the freedoms of node j are the difference of two
    // neighbouring words: 10 and 4 give 6 freedoms.
    const Int f = elements::readControlWord(15, p15 + j, failed) -
                  elements::readControlWord(15, p15 + j - 1, failed);
    if (failed) return fail(-1);
    // Only noted here, so that a data error at a later node is still reported ahead of the -8.
    if (f < 3) fewFreedoms = true;
    total += f;
  }
  // The element couples three translations at every node, the first three freedoms of each.
  if (fewFreedoms) {
    userLines("     Every node of the element must have at least 3 degrees of freedom (3 translations).");
    return fail(-8);
  }
  // The widened matrix has room for 4 * 48 * 48 = 9216 words, which is exactly 96 x 96.
  if (total > 2 * kOrder) {
    userLines("     The 16 nodes of the element may have at most 96 degrees of freedom together.");
    return fail(-8);
  }

  // Thicknesses.
  std::array<Real, 20> rec{};
  Int idtype = 0, e = 0;
  // A positive word 29 names one record for all 16 nodes, and -1 means that words 33 to 48 name
  // one record per node. With 0 the thicknesses stay zero.
  const Int g = gint(29);
  auto thickness = [&](Int reference, Real& value) {
    FREF80(IELT, 6, reference, 4, std::span<Real>(rec.data(), 4), idtype, e);
    if (e < 0) return -3;
    if (idtype != kGelth) return -4;
    value = rec[1];
    return 0;
  };
  if (g > 0) {
    Real t = 0.0;
    if (const Int f = thickness(g, t); f < 0) return fail(f);
    TH.fill(t);
  } else if (g == -1) {
    for (Int i = 0; i < kNodes; ++i)
      if (const Int f = thickness(gint(33 + i), TH[static_cast<std::size_t>(i)]); f < 0) return fail(f);
  } else if (g < -1) {
    return fail(-4);  // no other per-node form is defined
  }

  // Material.
  const Int m = gint(22);
  // rec is used again for every lookup, so the values needed from one record are copied out before
  // the next call.
  FREF80(IELT, 1, m, 4, std::span<Real>(rec.data(), 4), idtype, e);
  if (e < 0) return fail(-3);
  if (idtype != kMcnt) return fail(-4);
  const Int ISTICK = elements::nearestInteger(rec[1]);
  const Real ST1 = rec[2], ST2 = rec[3];
  // The material number and the first stiffness value go into the shared material block; the
  // kernel call below reads the latter back from word 3, so nothing in between may change it.
  matdat.word(1) = static_cast<Real>(m);
  matdat.word(3) = ST1;

  // Integration order.
  Int order = 2;
  const Int n = gint(24);
  if (n != 0) {
    FREF80(IELT, 3, n, 20, std::span<Real>(rec.data(), 20), idtype, e);
    if (e < 0) return fail(-3);
    if (idtype != kGelint || elements::nearestInteger(rec[1]) != 1) return fail(-4);
    order = elements::nearestInteger(rec[2]);
    // The Gauss rule exists for 2, 3 and 4 points.
    if (order < 2 || order > 4) return fail(-4);
  }

  // Space: EK, the widened matrix, the store's scratch.
  const Int maxsub = safe.MAXSUB(), nb = kOrder / maxsub;
  // The two matrices take 2304 + 9216 = 11520 words, which is 5 * 48 * 48. The scratch is the
  // larger of two needs: with MAXSUB = 48, nb is 1 and the larger is 2304 + 1 + 2 = 2307, so 13827
  // words in all.
  const Int need = 5 * kOrder * kOrder + std::max(2 * nb + 9, maxsub * maxsub + (nb + nb * nb) / 2 + 2);
  if (safe.NWORK() < need) return fail(-5);
  if (NLCTR < 1 || LCTR[0] >= 0) return leave();

  Real* work = WORK();
  Real* EK = work;
  Real* widened = work + kOrder * kOrder;
  CTCQ31(EK, ISE, order, ISTICK, matdat.word(3), ST2, TH.data(), XG.data(), YG.data(), ZG.data(),
         safe.IW(), safe.IPSW03(), e);
  if (e < 0) {
    userLines("     Its stiffness could not be formed; see the message file.");
    return fail(-6);
  }
  // Both enter EMBL80 as 48 and are read afterwards as the size of the widened matrix, by the
  // print and by the store.
  Int nrow = kOrder, ncol = kOrder;
  EMBL80(IELT, EK, widened, 4 * kOrder * kOrder, 2, nodes.data(), ISE, kNodes, nrow, ncol, 1, e);
  if (e < 0) return fail(-8);
  if (trace >= 5) {
    writeMessage(" PRINTOUT OF STIFFNESS MATRICES");
    PRRM30(widened, nrow, ncol, " EK ", ISE);
  }
  ALLK83(element, widened, nrow, IFILE, IWORK(), work + 5 * kOrder * kOrder, e);
  if (e < 0) return fail(-7);
  // Catches a data-handling error that is recorded in the shared error word but not in the store's
  // own flag.
  if (safe.IERR() < 0) return fail(-1);
  leave();
}

}  // namespace pelmox
