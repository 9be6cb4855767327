// The curved-shell drivers (see the header). One routine runs both families; a Family row holds
// what differs. WORK holds from word 1 the nodal rotation systems (9 words a node), then the
// element matrix in stored size (six freedoms a node), into whose last words the kernels write
// their five-freedom layer matrix; after the reserved head lies the property area (the shell
// material of DELM86 or the layer data of LCIN80) and after it the storage work of the stores.
#include "elements/curved_shell_elements.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "control/control_matrix_print.hpp"
#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "datahandling/work_arrays.hpp"
#include "elements/allocate_stiffness.hpp"
#include "elements/control_words.hpp"
#include "elements/curved_triangle_axes.hpp"
#include "elements/element_load_drivers.hpp"
#include "elements/element_loop.hpp"
#include "elements/element_thickness.hpp"
#include "elements/element_warnings.hpp"
#include "elements/freedom_blocks.hpp"
#include "elements/layer_data.hpp"
#include "elements/layer_eccentricities.hpp"
#include "elements/lumped_mass.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/membrane_material.hpp"
#include "elements/property_lookup.hpp"
#include "elements/quadrilateral_checks.hpp"
#include "elements/shell_material.hpp"
#include "elements/zorvu/curved_shell_matrices.hpp"
#include "loads/load_record_walk.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "shell/print_module.hpp"
#include "shell/text_utilities.hpp"

namespace pelmox {

namespace {

// Carries one curved shell element from its data record to its stored matrices and loads. The
// shared driver reads control data, coordinates and integration rule, then builds the property
// area, and only after that does the stiffness, mass and loads that LCTR words 1, 2 and 4 ask for.
// Each layer's matrix passes from the kernel through expansion to six freedoms and rotation with
// the nodal systems to the sum over the layers. These steps share WORK and the material block, so
// their order matters.
constexpr Int kGelint = 53;

enum class Variant { Single, Sandwich, Layered };

// head is the number of WORK words kept free before the property area. The nodal systems and the
// element matrix need 54 + 36 * 36 = 1350 words with six nodes and 72 + 48 * 48 = 2376 with eight,
// so head must stay above these.
struct Family {
  const char* name;
  Int nnod, head;
  const char* text;
};
constexpr Family kTriangles{"ESCT80", 6, 4026, ", 6-n shell)"};
constexpr Family kQuads{"ESQU80", 8, 7096, ", 8-n shell)"};

// Counts words from 1 and gives 0 for a word outside the record, which the callers treat as a
// missing number or reference.
Int gelmInt(const Real* GELM, Int NGELM, Int k) {
  return k >= 1 && k <= NGELM ? elements::nearestInteger(GELM[k - 1]) : 0;
}

// The element code of ELTYP and its variant.
const char* elementCode(Int eltyp) {
  switch (eltyp) {
    case 26: return "SCTS";
    case 27: return "MCTS";
    case 34: return "LCTS";
    case 28: return "SCQS";
    case 29: return "MCQS";
    default: return "LCQS";
  }
}
// Single is the fall-through for every type not tested here, among them 26 and 28.
Variant variantOf(Int eltyp) {
  if (eltyp == 27 || eltyp == 29) return Variant::Sandwich;
  if (eltyp == 34 || eltyp == 35) return Variant::Layered;
  return Variant::Single;
}

// The first line of the input-file messages, on the print file (after CHGLIN) and on IW.
void inputFileError(Int iex, std::string_view tail = {}) {
  const std::string line =
      " *** ERROR in Input Interface File for element" + intField(iex, 8) + std::string(tail);
  CHGLIN(1);
  WRLINE(std::string_view(line));
  PRTTXT(static_cast<int>(safe.IW()), line);
}

void shellDriver(const Family& f, Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM,
                 Int NGELM, Int IFILE, Int& IERR) {
  const Int trace = safe.IPSW08(), iw = safe.IW(), ipsw = safe.IPSW03();
  const Int iex = gelmInt(GELM, NGELM, 1), eltyp = gelmInt(GELM, NGELM, 3);
  const Variant variant = variantOf(eltyp);
  // The kernels work with five freedoms a node (nk is 30 or 40) while the stored matrices have six
  // (ns is 36 or 48); n9 is the room for one 3 x 3 system per node.
  const Int nnod = f.nnod, nk = 5 * nnod, ns = 6 * nnod, n9 = 9 * nnod;
  const bool triangle = nnod == 6;
  const std::string parameters = "     IELT =" + intField(IELT, 5) + "   ISE =" + intField(ISE, 6) +
                                 "   NGELM =" + intField(NGELM, 4) + "   IFILE =" + intField(IFILE, 3);
  // A word beyond NLCTR counts as 0, so a short control list simply does not ask for that result.
  auto lctr = [&](Int k) { return k <= NLCTR ? LCTR[k - 1] : 0; };
  auto fail = [&](Int flag) {
    IERR = flag;
    const std::string first = " *** ERROR *** The run terminated for element number" + intField(iex, 8);
    CHGLIN(1);
    WRLINE(std::string_view(first));
    WRLINE(std::string_view("               Element type =" + intField(eltyp, 4) + " (" +
                            elementCode(eltyp) + f.text));
    writeMessage(first);
    writeMessageBlanks(1);
    writeMessage(std::string(" *** ERROR RETURN FROM ") + f.name);
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage(" WITH INPUT PARAMETERS:");
    writeMessage(parameters);
    if (NGELM > 0) PRRM30(GELM, 1, NGELM, "GELM", ISE);
    if (NLCTR > 0) PRIM80(LCTR, 1, NLCTR, "LCTR", ISE);
  };
  if (trace > 2) {
    writeMessageBlanks(1);
    writeMessage(std::string(" ENTERING ") + f.name);
  }
  if (trace > 3) {
    writeMessage(" WITH INPUT PARAMETERS:");
    writeMessage(parameters);
    PRRM30(GELM, 1, NGELM, "GELM", ISE);
    PRIM80(LCTR, 1, NLCTR, "LCTR", ISE);
  }
  IERR = 0;
  // A SECOND of zero is replaced by a tiny factor, so that the mass given to the sixth freedom
  // does not vanish through the factor.
  const Real drillingMass = elementControl.SECOND == 0.0 ? 1.0e-12 : elementControl.SECOND;
  // Bound under which the density counts as zero in the mass step.
  const Real eps = DMCH00(4);

  // Control data: MPLCD start, the GCOORD group and the element-table number.
  bool failed = false;
  // Each address is built from words read before it. Once a read fails the rest return 0, and the
  // single test after the last read stops the driver before any of these values is used.
  const Int ipmplc = elements::readControlWord(11, 14 * (IELT - 1) + 13, failed);
  const Int ip57 = elements::readControlWord(12, ipmplc + 56, failed);
  std::array<Int, 3> gcoord{};
  for (Int k = 0; k < 3; ++k)
    gcoord[static_cast<std::size_t>(k)] = elements::readControlWord(57, ip57 + 15 + k, failed);
  const Int ip14 = elements::readControlWord(12, ipmplc + 13, failed);
  const Int element = elements::readControlWord(14, ip14 + ISE - 1, failed);
  if (failed || safe.IERR() < 0) return fail(-1);
  if (gelmInt(GELM, NGELM, 2) != ISE) return fail(-3);

  Int nodes[8];
  Real X[8], Y[8], Z[8], TH[8] = {};
  for (Int i = 0; i < nnod; ++i) {
    nodes[i] = gelmInt(GELM, NGELM, 5 + i);
    std::array<Real, 5> rec{};
    // A node number below 1 is turned into the "not found" result without a read, so it ends in -3
    // like a node that has no record.
    const Int got = nodes[i] < 1 ? 1 : nodeCoordinateRecord(gcoord, nodes[i], rec);
    if (got < 0) return fail(-1);
    if (got > 0) return fail(-3);
    X[i] = rec[2], Y[i] = rec[3], Z[i] = rec[4];
  }

  // Integration data: reference word 4 (stiffness) or 5 (mass); 0 takes the default.
  auto integration = [&](Int word, std::array<Int, 2>& v) -> Int {
    // Word 4 looks in GELM word 16 and word 5 in GELM word 17. A reference of 0 leaves v
    // untouched, so the caller must put the default there first.
    const Int number = gelmInt(GELM, NGELM, 12 + word);
    if (number == 0) return 0;
    std::array<Real, 8> rec{};
    Int idtype = 0, e = 0;
    FREF80(IELT, 3, number, 8, rec, idtype, e);
    if (e < 0 || idtype != kGelint || elements::nearestInteger(rec[1]) != 1) {
      inputFileError(iex);
      WRLINE(std::string_view("     GELINT for specification of integration points was not found."));
      writeMessage("     IDTYPE FROM FREF80 =" + intField(idtype, 6));
      return -4;
    }
    // A triangle's rule is one number and its second entry is set to 0; a quadrilateral takes one
    // number for each direction.
    v = {elements::nearestInteger(rec[2]), triangle ? 0 : elements::nearestInteger(rec[3])};
    return 0;
  };
  std::array<Int, 2> stiffRule = {triangle ? 7 : 2, triangle ? 0 : 2};
  if (const Int r = integration(4, stiffRule); r < 0) return fail(r);

  Real* work = WORK();
  Int* iwork = IWORK();
  const Int nwork = safe.NWORK(), niwork = safe.NIWORK(), maxsub = safe.MAXSUB();
  Real* T = work;
  Real* ek = work + n9;
  Real* prop = work + f.head;
  const Int nprop = nwork - f.head;
  if (nprop < 1) return fail(-25);

  // Laminate axes of the sandwich and layered variants; the option flag goes to the kernels.
  Int icodir = 0;
  // Stays zero for the Single variant, which never needs it: more than one layer is refused below,
  // and one layer returns from layerGeometry before any eccentricity is formed.
  std::vector<Real> xlambi(static_cast<std::size_t>(n9), 0.0);
  if (variant != Variant::Single) {
    Int e = 0;
    if (triangle) {
      LAMT30(X, Y, Z, static_cast<Real>(icodir), xlambi.data(), ISE, iw, ipsw, e);
    } else {
      LAMQ30(X, Y, Z, static_cast<Real>(icodir), xlambi.data(), ISE, iw, ipsw, e);
    }
    if (e < 0) return fail(-2);
  }

  // Thickness and material.
  Int nlay = 1, inext = 1, next = 1;
  std::span<Real> EL;
  if (variant == Variant::Layered) {
    Int e = 0;
    // inext and next come back as the first free words of IWORK and of the property area, counted
    // from 1. The words below them hold the layer data and must survive until the last step.
    LCIN80(IELT, GELM, NGELM, iwork, niwork, inext, prop, nprop, next, nlay, 0, e);
    if (e < 0) return fail(-2);
    if (maxsub * maxsub + (next - 1) + f.head - 1 > nwork) return fail(-25);
  } else {
    Int igeopt = 0, e = 0;
    std::array<Real, 10> arr{};
    GTHI80(IELT, GELM, NGELM, arr.data(), 10, nnod, TH, igeopt, e);
    if (e < 0) return fail(-2);
    const Int matno = gelmInt(GELM, NGELM, 14);
    if (matno == 0) {
      inputFileError(iex);
      WRLINE(std::string_view("     Material data is not connected to this element."));
      return fail(-43);
    }
    // The material number has to be in the shared block before DELM86 is called, since it is not
    // among that routine's arguments.
    matdat.word(1) = static_cast<Real>(matno);
    matdat.word(2) = 1.0;
    // The length is capped at the words left in WORK, so the span cannot reach past the array when
    // WORK is small.
    EL = std::span<Real>(prop, static_cast<std::size_t>(std::min<Int>(kShellMaterialWords, nprop)));
    DELM86(EL, nlay, IELT, ISE, iw, trace, e);
    if (e < 0) return fail(-2);
    // Six material words are followed by 21 words a layer, and next is the first word after them:
    // two layers fill 48 words and give next = 49.
    next = 21 * nlay + 7;
    if (21 * nlay + f.head + 6 > nwork || f.head + next - 1 + maxsub * maxsub > nwork) return fail(-25);
  }
  // Only the Single variant is refused here; a sandwich element may go on with several layers.
  if (variant == Variant::Single && nlay >= 2) {
    inputFileError(iex);
    const char* lines[2] = {"     More than one material layer is specified for a shell element",
                            "     Elements with layers should be defined as layer or sandwich elements in QUIBEL."};
    for (const char* l : lines) {
      WRLINE(std::string_view(l));
      PRTTXT(static_cast<int>(iw), l);
    }
    return fail(-41);
  }
  // Warning 19: a shell thicker than ten times its first side.
  if (variant != Variant::Layered) {
    const Real d = std::sqrt((X[1] - X[0]) * (X[1] - X[0]) + (Y[1] - Y[0]) * (Y[1] - Y[0]) +
                             (Z[1] - Z[0]) * (Z[1] - Z[0]));
    // Compares the thickness at node 1 with the distance from node 1 to node 2: with d = 0.5 the
    // warning comes above 5.0. The element is still computed.
    if (TH[0] > 10.0 * d) {
      const Int ival[2] = {ISE, IELT};
      Int e = 0;
      CWAR80(19, ival, iw, e);
      const Int lval[1] = {iex};
      const Real rval[2] = {TH[0], d};
      LWAR80(19, 1, lval, rval);
    }
  }
  // The stores get their scratch from the first free words on, so the material and layer data stay
  // intact for the mass and load steps that follow a stored stiffness.
  Real* storage = prop + (next - 1);
  Int* istorage = iwork + (inext - 1);

  // Trace print of a stored supermatrix (IPSW03 >= 10). The print works in WORK and IWORK from
  // word 1, where this driver keeps the nodal systems, the material and the layer data, so those
  // words are kept aside and put back.
  auto printStored = [&](Int entryWord) -> Int {
    if (ipsw < 10) return 0;
    // Every element has NMPCD words in this array: with 20 words an element, element 3 and entry
    // word 7 give word 47.
    const Int ptr = ICDR00(kMpcdArray, safe.NMPCD() * (element - 1) + entryWord);
    if (safe.IERR() < 0) return -1;
    // The copies end where the storage scratch begins, because nothing in the scratch is needed
    // after the store.
    const std::vector<Real> keptWork(work, storage);
    const std::vector<Int> keptIwork(iwork, istorage);
    PRSM05(41, ptr, 3);
    std::copy(keptWork.begin(), keptWork.end(), work);
    std::copy(keptIwork.begin(), keptIwork.end(), iwork);
    return safe.IERR() < 0 ? -1 : 0;
  };

  // Layer geometry: coordinates, thicknesses, eccentricities, material array and layer block.
  Real XI[8], YI[8], ZI[8], THI[8], ecc[24] = {};
  // For the layered variant EL is empty and this pointer is not usable yet. layerGeometry sets
  // both layer pointers and must run before they are read for a layer.
  const Real* elLayer = EL.data();
  const Real* eliLayer = nullptr;
  Real anistr = matdat.word(2);
  // Declared outside the lambda, so that ECCS30 finds for each layer the value left by its call
  // for the layer before.
  Real thlsum = 0.0;
  auto layerGeometry = [&](Int ilay) -> Int {
    // Cleared for every layer, because the branch for a single layer returns without setting any
    // eccentricity.
    std::fill(ecc, ecc + 24, 0.0);
    if (variant == Variant::Layered) {
      // Each layer has ten words in IWORK, so the entry of layer 3 starts at word 21.
      const Int* entry = iwork + 10 * (ilay - 1);
      Int e = 0;
      LECC80(iex, ilay, nnod, X, Y, Z, iwork, inext - 1, prop, next - 1, xlambi.data(), XI, YI, ZI,
             THI, ecc, e);
      if (e < 0) return -2;
      anistr = static_cast<Real>(entry[1]);
      matdat.word(2) = anistr;
      const Int pm = entry[4], pe = entry[5];
      // Both positions count from 1 and must lie in the filled part of the property area, words 1
      // to next - 1. This is tested before pointers are made from them.
      if (pm < 1 || pe < 1 || pm > next - 1 || pe > next - 1) return -2;
      elLayer = prop + pm - 1;
      eliLayer = prop + pe - 1;
      if (trace > 4) {
        PRIM80(entry, 1, 10, "ILAY", ilay);
        PRRM30(elLayer, 1, 6, "ELMA", ilay);
        PRRM30(eliLayer, 1, 21, "ELI", ilay);
      }
      return 0;
    }
    // Skips the six material words and the blocks of the layers before: layer 2 starts 27 words
    // into EL.
    eliLayer = EL.data() + 6 + 21 * (ilay - 1);
    // A single layer is the whole shell, so it takes the element's own coordinates and nodal
    // thicknesses.
    if (nlay == 1) {
      std::copy(X, X + nnod, XI), std::copy(Y, Y + nnod, YI), std::copy(Z, Z + nnod, ZI);
      std::copy(TH, TH + nnod, THI);
      return 0;
    }
    const Real thl = eliLayer[0];
    // Written as a negation so that a thickness that is not a number is refused as well.
    if (!(thl > 0.0)) {
      inputFileError(iex, " layer no," + intField(ilay, 4));
      WRLINE(std::string_view("     Negative or zero thickness is specified."));
      return -45;
    }
    Int e = 0;
    ECCS30(X, Y, Z, TH, nnod, ilay, xlambi.data(), thl, thlsum, ecc, XI, YI, ZI, THI, ISE, iw, trace, e);
    return e < 0 ? -2 : 0;
  };
  // A layered element goes through the summation even with one layer, because KSUM80 is also what
  // receives the layer's eccentricities.
  const bool summed = nlay > 1 || variant == Variant::Layered;
  std::vector<Real> sum(summed ? static_cast<std::size_t>(ns * ns) : 0), ttx(static_cast<std::size_t>(ns * ns));
  // The kernel's matrix lies at the very end of ek: for six nodes it starts 1296 - 900 = 396 words
  // in, for eight nodes 2304 - 1600 = 704. ESBL80 is handed only ek and expands the matrix within
  // it, so both must agree on this place.
  Real* kernelArea = ek + ns * ns - nk * nk;

  // Stiffness.
  if (lctr(1) < 0) {
    for (Int ilay = 1; ilay <= nlay; ++ilay) {
      if (const Int r = layerGeometry(ilay); r < 0) return fail(r);
      Int e = 0;
      if (triangle) {
        // Set afresh for each layer, so that a change made by the kernel could not reach the next
        // layer.
        Real shfac = 1.0;
        Int code = stiffRule[0];
        SCTS31(kernelArea, XI, YI, ZI, THI, ISE, ilay, elLayer, eliLayer, anistr, shfac, icodir, T, code,
               iw, ipsw, e);
      } else {
        SCQS31(kernelArea, XI, YI, ZI, THI, ISE, ilay, elLayer, eliLayer, anistr, icodir, stiffRule[0],
               stiffRule[1], T, iw, ipsw, e);
      }
      if (e < 0) return fail(-2);
      // Copies the upper triangle into the lower one (columns are stored one after another), so
      // the steps below can use the full matrix whatever the kernel left beneath the diagonal.
      for (Int c = 0; c < nk; ++c)
        for (Int r = c + 1; r < nk; ++r) kernelArea[r + nk * c] = kernelArea[c + nk * r];
      if (trace > 4) PRRM30(kernelArea, nk, nk, "EKLO", ISE);
      ESBL80(ek, ns * ns, ISE, nnod, nk, nk, 1, e);
      // Each step runs only while e is not negative. SING80 needs the six-freedom matrix that
      // ESBL80 makes, and it works on it before the rotation with T.
      if (e >= 0) SING80(ek, ISE, nnod, 6, elementControl.SINGK, e);
      if (e >= 0) ESTR80(ek, ttx.data(), T, ISE, nnod, ns, ns, 1, e);
      if (e < 0) return fail(-2);
      if (trace > 4) PRRM30(ek, ns, ns, "EKGL", ISE);
      // ek is overwritten by every layer, and it is ek that gets stored after the loop. By the
      // last layer KSUM80 must therefore have put the total back into it.
      if (summed) KSUM80(ek, sum.data(), ecc, ISE, nnod, ns, ilay, nlay, iw, trace);
    }
    Int e = 0;
    ALLK83(element, ek, ns, IFILE, istorage, storage, e);
    if (e < 0) return fail(-2);
    if (printStored(mpcdWord::IPMDIK) < 0) return fail(-1);
  }

  // Mass.
  if (lctr(2) < 0) {
    // LCTR word 2 is negative here, so -1, -2 and -3 become 1, 2 and 3, and anything below -3 is
    // refused with -6.
    const Int imas = -lctr(2);
    if (imas > 3) return fail(-6);
    const Real ro = matdat.word(5);
    bool skip = false;
    // With a density near zero the element gets warning 20 and no mass is stored, but the run goes
    // on to the loads. Layered elements are not tested, since their density comes from each layer.
    if (variant != Variant::Layered && std::fabs(ro) < eps) {
      const Int ival[2] = {ISE, IELT};
      Int e = 0;
      CWAR80(20, ival, iw, e);
      const Int lval[1] = {iex};
      const Real rval[1] = {ro};
      LWAR80(20, 1, lval, rval);
      skip = true;
    }
    if (!skip) {
      std::array<Int, 2> massRule = {triangle ? 7 : 4, triangle ? 0 : 4};
      if (const Int r = integration(5, massRule); r < 0) return fail(r);
      const Int lump = imas == 2 ? 1 : 0;
      bool lumped = lump == 1;
      // A sandwich element is also done in one pass here, with the element's full thickness and
      // one density, although its stiffness was summed over layers.
      const Int layers = variant == Variant::Layered ? nlay : 1;
      std::vector<Real> emd(static_cast<std::size_t>(nk)), diag(static_cast<std::size_t>(ns));
      for (Int ilay = 1; ilay <= layers; ++ilay) {
        Real rho = ro;
        if (variant == Variant::Layered) {
          if (const Int r = layerGeometry(ilay); r < 0) return fail(r);
          // The sign of the layer's option word picks the density: the fourth material word when
          // it is negative, otherwise the fifth.
          rho = anistr < 0.0 ? elLayer[3] : elLayer[4];
        } else {
          std::copy(X, X + nnod, XI), std::copy(Y, Y + nnod, YI), std::copy(Z, Z + nnod, ZI);
          std::copy(TH, TH + nnod, THI);
        }
        Int e = 0;
        if (triangle) {
          Int code = massRule[0];
          SCTS35(kernelArea, emd.data(), XI, YI, ZI, THI, ISE, ilay, rho, code, T, icodir, lump, iw, ipsw, e);
        } else {
          SCQS35(kernelArea, emd.data(), XI, YI, ZI, THI, ISE, ilay, rho, massRule[0], massRule[1], T, icodir,
                 lump, iw, ipsw, e);
        }
        if (e < 0) return fail(-2);
        if (trace > 4) PRRM30(kernelArea, nk, nk, "EMLO", ISE);
        bool layerLumped = lump == 1;
        // Option -3 lets the kernel form the consistent matrix first and LUMA80 then reduces it to
        // a diagonal in emd. Both flags are set: one chooses the branch below, the other the store
        // after the loop.
        if (imas == 3 && variant != Variant::Layered) {
          LUMA80(kernelArea, emd.data(), nnod, 5, iw, trace);
          layerLumped = lumped = true;
        }
        if (!layerLumped) {
          ESBL80(ek, ns * ns, ISE, nnod, nk, nk, 1, e);
          if (e < 0) return fail(-2);
          for (Int i = 0; i < nnod; ++i)
            for (Int j = 0; j < nnod; ++j) {
              // Rows belong to node i, columns to node j, and freedoms count from 1. The sixth
              // freedom gets the mean of the two rotation masses times the factor: 4 and 6 with
              // 1e-12 give 5e-12.
              auto m = [&](Int a, Int b) -> Real& { return ek[(6 * i + a - 1) + ns * (6 * j + b - 1)]; };
              m(6, 6) = (m(4, 4) + m(5, 5)) * drillingMass * 0.5;
            }
        } else {
          // ek still holds the kernel's matrix in its last words, so it is cleared before only the
          // diagonal is put in.
          std::fill(ek, ek + ns * ns, 0.0);
          for (Int i = 0; i < nnod; ++i) {
            // Rotation masses are scaled down by 0.001, and the sixth freedom gets their mean
            // times at most 0.001. With r4 = 2, r5 = 4 and the factor 1e-12 the three entries are
            // 0.002, 0.004 and 3e-12.
            const Real r4 = emd[5 * i + 3], r5 = emd[5 * i + 4];
            for (Int k = 0; k < 3; ++k) diag[6 * i + k] = emd[5 * i + k];
            diag[6 * i + 3] = r4 * 0.001;
            diag[6 * i + 4] = r5 * 0.001;
            diag[6 * i + 5] = (r4 + r5) * std::min(0.001, drillingMass) * 0.5;
          }
          // The diagonal is put into a full matrix so that the same rotation serves both kinds of
          // mass.
          for (Int a = 0; a < ns; ++a) ek[a + ns * a] = diag[a];
        }
        ESTR80(ek, ttx.data(), T, ISE, nnod, ns, ns, 1, e);
        if (e < 0) return fail(-2);
        if (variant == Variant::Layered) KSUM80(ek, sum.data(), ecc, ISE, nnod, ns, ilay, layers, iw, trace);
      }
      Int e = 0;
      if (!lumped) {
        if (trace > 4) PRRM30(ek, ns, ns, "EMGL", ISE);
        ALLM83(element, IFILE, ns, ek, istorage, storage, e);
      } else {
        // The rotation can fill places off the diagonal; a lumped mass keeps only the diagonal of
        // the result.
        for (Int a = 0; a < ns; ++a) diag[a] = ek[a + ns * a];
        if (trace > 4) PRRM30(diag.data(), ns, 1, "EMGL", ISE);
        ALDM83(element, IFILE, ns, diag.data(), istorage, storage, e);
      }
      if (e < 0) return fail(-2);
      if (printStored(mpcdWord::IPMDIM) < 0) return fail(-1);
    }
  }

  // Loads.
  if (lctr(4) < 0) {
    // The loads are formed from the element's own coordinates, not from the layer geometry that
    // the steps above leave behind.
    Int e = 0;
    if (triangle) {
      ELST80(IELT, ISE, GELM, NGELM, IFILE, nodes, X, Y, Z, TH, nlay, e);
    } else {
      ELSQ80(IELT, ISE, GELM, NGELM, IFILE, nodes, X, Y, Z, TH, nlay, e);
    }
    if (e < 0) return fail(-2);
  }
  // Last look at the shared error word, for a data-handling error that a called routine did not
  // report through its own flag.
  if (safe.IERR() < 0) return fail(-1);
  if (trace > 2) writeMessage(std::string(" LEAVING ") + f.name);
}

}  // namespace

void ESCT80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM,
            Int IFILE, Int& IERR) {
  shellDriver(kTriangles, IELT, ISE, LCTR, NLCTR, GELM, NGELM, IFILE, IERR);
}

void ESQU80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM,
            Int IFILE, Int& IERR) {
  shellDriver(kQuads, IELT, ISE, LCTR, NLCTR, GELM, NGELM, IFILE, IERR);
}

}  // namespace pelmox
