// The solid drivers (see the header). One routine runs every family; a table row gives the
// family's node count, where its reference words lie in GELM, its integration defaults and
// whether its kernels give packed node strips (IPRI, IHEX, ITET) or full matrices (LHEX, TPRI,
// TETR). The packed kernels write after the first max(MAXSUB^2, NEDOF^2) words of WORK, the
// full element matrix lies from WORK(1); the freedom block and the storage work follow.
#include "elements/solid_elements.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>

#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "datahandling/work_arrays.hpp"
#include "elements/allocate_stiffness.hpp"
#include "elements/element_load_drivers.hpp"
#include "elements/control_words.hpp"
#include "elements/element_warnings.hpp"
#include "elements/freedom_blocks.hpp"
#include "elements/element_forming_ahead.hpp"
#include "elements/element_loop.hpp"
#include "elements/loop_lookup_caches.hpp"
#include "elements/lumped_mass.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/membrane_material.hpp"
#include "elements/property_lookup.hpp"
#include "elements/solid_material.hpp"
#include "elements/zorvu/hexahedron20.hpp"
#include "elements/zorvu/hexahedron8.hpp"
#include "elements/zorvu/quadratic_solids.hpp"
#include "elements/zorvu/linear_solids.hpp"
#include "elements/zorvu/transition_solids.hpp"
#include "loads/load_record_walk.hpp"
#include "shell/print_module.hpp"
#include "shell/text_utilities.hpp"

namespace pelmox {

namespace {

// Data type numbers that FREF80 hands back in its type argument. A record is accepted as
// integration data only if it has the first, and as a shell thickness only if it has the second.
constexpr Int kGelint = 53, kGelth = 9;

enum class Family { IPRI, IHEX, ITET, LHEX, TPRI, TETR };

// A solid family: driver name, ELTYP, the text of the error exit, node count, GELM words of the
// reference record, material, integration and mass integration (0 none), whether its kernels
// give packed node strips, the words of a fetched integration record and the room its freedom
// block may need (six freedoms a node).
struct SolidFamily {
  Family family;
  const char* name;
  Int eltyp;
  const char* text;
  const char* elname;
  // One-based word numbers in GELM. Node numbers begin at word 5, and the material lies one word
  // after the reference word, the integration number three and the mass integration four: for IPRI
  // 21, 22, 24 and 25. A 0 means the family has no such number, and the driver then skips the
  // fetch.
  Int nnod, reference, material, integration, massIntegration;
  bool packed;
  // blockRoom is (6 NNOD) squared, the largest freedom block when each node has six freedoms: 48 x
  // 48 = 2304 for LHEX, 36 x 36 = 1296 for TPRI, 24 x 24 = 576 for TETR. The packed families have
  // 0 here because their block size is asked of IBLO80 at run time.
  Int recordWords, blockRoom;
};

constexpr SolidFamily kFamilies[] = {
    {Family::IPRI, "EVPI80", 30, " (IPRI, 15-n prism element)", "IPRI", 15, 21, 22, 24, 25, true, 36, 0},
    {Family::IHEX, "EVHI80", 20, " (IHEX, 20-n hexahedron)", "IHEX", 20, 25, 26, 28, 29, true, 20, 0},
    {Family::ITET, "EVTI80", 31, " (ITET, 10-n tetrahedron)", "ITET", 10, 17, 18, 20, 21, true, 16, 0},
    {Family::LHEX, "EVLH80", 21, " (LHEX, 8-n hexahedron)", "LHEX", 8, 13, 14, 16, 0, false, 20, 2304},
    {Family::TPRI, "EVTP80", 32, " (TPRI, 6-n prism element)", "TPRI", 6, 13, 14, 16, 0, false, 36, 1296},
    {Family::TETR, "EVTE80", 33, " (TETR, 4-n tetrahedron)", "TETR", 4, 9, 10, 0, 0, false, 0, 576},
};

Real gelmWord(const Real* GELM, Int NGELM, Int k) {
  // A word outside GELM reads as 0. A short GELM therefore selects the default integration, and a
  // missing node number becomes 0, which readNodes refuses.
  return k >= 1 && k <= NGELM ? GELM[k - 1] : 0.0;
}
Int gelmInt(const Real* GELM, Int NGELM, Int k) {
  return elements::nearestInteger(gelmWord(GELM, NGELM, k));
}

// What every driver reads of its superelement and element: MPLCD start, GCOORD triplet,
// element-table number.
struct ElementPlace {
  Int ipmplc = 0, element = 0;
  std::array<Int, 3> gcoord{};
};
bool readPlace(Int IELT, Int ISE, ElementPlace& p) {
  bool failed = false;
  // Each superelement has a row of 14 control words and word 13 of the row is taken, so IELT 3
  // reads word 41. The pointers found through it lead to the coordinate group and to the element
  // table.
  p.ipmplc = elements::readControlWord(11, 14 * (IELT - 1) + 13, failed);
  const Int ip57 = elements::readControlWord(12, p.ipmplc + 56, failed);
  for (Int k = 0; k < 3; ++k)
    p.gcoord[static_cast<std::size_t>(k)] = elements::readControlWord(57, ip57 + 15 + k, failed);
  const Int ip14 = elements::readControlWord(12, p.ipmplc + 13, failed);
  p.element = elementTableNumber(ip14, ISE, failed);
  // One flag goes through all the reads and is tested here together with the data-handling status,
  // so a failure anywhere in the chain gives the caller a single false.
  return !failed && safe.IERR() >= 0;
}

// Node numbers and coordinates of the NNOD nodes from GELM word 5 on (through the loop's node
// cache while it is on): 0, or -1 (read failed), -2 (a node outside the coordinate group).
Int readNodes(const ElementPlace& p, const Real* GELM, Int NGELM, Int nnod, Int* nodes, Real* X,
              Real* Y, Real* Z) {
  for (Int i = 0; i < nnod; ++i) {
    nodes[i] = gelmInt(GELM, NGELM, 5 + i);
    // Stops before the lookup for a number below 1. After any failure the coordinates are filled
    // only up to the node before the bad one, so callers must not use them.
    if (nodes[i] < 1) return -2;
    std::array<Real, 5> rec{};
    const Int got = elementNodeRecord(p.gcoord, nodes[i], rec);
    if (got < 0) return -1;
    if (got > 0) return -2;
    X[i] = rec[2], Y[i] = rec[3], Z[i] = rec[4];
  }
  return 0;
}

// The entering lines above trace level 2, the input parameters, GELM and LCTR above 3.
void enteringLines(std::string_view name, std::string_view parameters, const Int* LCTR, Int NLCTR,
                   const Real* GELM, Int NGELM, Int ISE) {
  const Int trace = safe.IPSW08();
  if (trace > 2) {
    writeMessageBlanks(1);
    writeMessage(std::string(" ENTERING ") + std::string(name));
  }
  // PARAMETERS is written above level 3 only; solidDriver relies on this and passes an empty
  // string at lower levels.
  if (trace > 3) {
    writeMessage(" WITH INPUT PARAMETERS:");
    writeMessage(parameters);
    PRRM30(GELM, 1, NGELM, "GELM", ISE);
    PRIM80(LCTR, 1, NLCTR, "LCTR", ISE);
  }
}

// The failure of a driver: the two lines naming the element on the print file (the first also
// on IW), then the error return with the input parameters, GELM and LCTR on IW.
void failureLines(std::string_view name, Int IERR, Int iex, Int eltyp, std::string_view text,
                  std::string_view parameters, const Int* LCTR, Int NLCTR, const Real* GELM,
                  Int NGELM, Int ISE) {
  const std::string first = " *** ERROR *** The run terminated for element number" + intField(iex, 8);
  CHGLIN(1);
  WRLINE(std::string_view(first));
  WRLINE(std::string_view("               Element type =" + intField(eltyp, 4) + std::string(text)));
  writeMessage(first);
  writeMessageBlanks(1);
  writeMessage(std::string(" *** ERROR RETURN FROM ") + std::string(name));
  writeMessage("     ERROR FLAG =" + intField(IERR, 5));
  writeMessage(" WITH INPUT PARAMETERS:");
  writeMessage(parameters);
  // An empty array is skipped, since its print range would run from 1 to 0.
  if (NGELM > 0) PRRM30(GELM, 1, NGELM, "GELM", ISE);
  if (NLCTR > 0) PRIM80(LCTR, 1, NLCTR, "LCTR", ISE);
}

std::string parameterLine(Int IELT, Int ISE, Int NGELM, Int IFILE) {
  return "     IELT =" + intField(IELT, 5) + "   ISE =" + intField(ISE, 6) + "   NGELM =" +
         intField(NGELM, 4) + "   IFILE =" + intField(IFILE, 3);
}

// Warning 20 (no mass for a density below the machine epsilon) of element ISE.
void zeroDensityWarning(Int ISE, Int IELT, Int iex) {
  const Int ival[2] = {ISE, IELT};
  Int e = 0;
  CWAR80(20, ival, safe.IW(), e);
  const Int lval[1] = {iex};
  const Real rval[1] = {0.0};
  LWAR80(20, 1, lval, rval);
}

// A fetched integration record (GELINT, word 2 equal to 1) into VALUES (words 3..5, rounded):
// 0, -3 (fetch failed) or -4 (another record; FRCH80 reports another data type when REPORT).
Int integrationRecord(Int IELT, Int ISE, Int iex, Int eltyp, std::string_view elname, Int number,
                      Int words, bool report, std::array<Int, 3>& values) {
  // The buffer starts at zero and the request is capped at its 36 words. Words 3 to 5 are handed
  // back even for families that use fewer of them, and the caller picks those its kernel takes.
  std::array<Real, 36> rec{};
  Int idtype = 0, e = 0;
  FREF80(IELT, 3, number, std::min<Int>(words, 36), std::span<Real>(rec.data(), 36), idtype, e);
  if (e < 0) return -3;
  if (idtype != kGelint) {
    if (report) FRCH80(ISE, iex, eltyp, elname, 3, number, idtype);
    return -4;
  }
  if (elements::nearestInteger(rec[1]) != 1) return -4;
  for (int k = 0; k < 3; ++k) values[k] = elements::nearestInteger(rec[2 + k]);
  return 0;
}

// Full symmetric NEDOF x NEDOF matrix at FULL from the packed node strips at PACKED.
void unpackStrips(const Real* packed, Real* full, Int nnod) {
  const Int n = 3 * nnod;
  Int b = 0;
  // Strips hold the node pairs with j >= i row by row, 9 words each, stored by columns. With 10
  // nodes, pair (0,1) starts at word 9; its r = 2, c = 0 entry is packed[11] and goes to full[92]
  // and, mirrored, to full[63]. In a diagonal block both triangles are visited and the upper one
  // is written last, so its values stay. PACKED and FULL must not overlap.
  for (Int i = 0; i < nnod; ++i)
    for (Int j = i; j < nnod; ++j, b += 9)
      for (Int c = 0; c < 3; ++c)
        for (Int r = 0; r < 3; ++r) {
          const Real v = packed[b + r + 3 * c];
          full[(3 * i + r) + n * (3 * j + c)] = v;
          full[(3 * j + c) + n * (3 * i + r)] = v;
        }
}

// The words the driver calls the stiffness kernel of ELTYP (21 LHEX, 20 IHEX) with: elasticity
// D, coordinates, integration order and (LHEX) the modes.
SolidKernelInputs kernelInputs(Int eltyp, const Real* D, const Real* X, const Real* Y,
                               const Real* Z, Int order) {
  // solidDriver and solidInputsAhead both build their kernel words here, so an element formed
  // ahead is described in the same way as the one the driver asks for. A new kernel input has to
  // be added here for both.
  SolidKernelInputs in;
  in.eltyp = eltyp;
  const Int n = in.nodes();
  std::copy_n(D, 36, in.D.begin());
  // The coordinates are packed without gaps by the element's own node count: for LHEX X takes
  // words 0-7, Y 8-15 and Z 16-23.
  std::copy_n(X, n, in.XYZ.begin());
  std::copy_n(Y, n, in.XYZ.begin() + n);
  std::copy_n(Z, n, in.XYZ.begin() + 2 * n);
  in.NIP = order;
  // The 1 for LHEX matches the mode argument solidDriver passes to LHEX31 after the integration
  // order; the two must change together.
  in.IOP = eltyp == 21 ? 1 : 0;
  return in;
}

// Checks the element, then forms what LCTR asks for: word 1 stiffness, word 2 mass, word 4 loads,
// each when negative. Stiffness and mass are built in the same words of WORK, so each is stored
// before the next begins. Flags: -1 control words or data handling, -2 wrong element or node, -3 a
// called routine failed, -4 unusable material or integration record, -5 too little work space, -6
// unknown mass option. Results stored before a failure are not taken back.
void solidDriver(const SolidFamily& f, Int IELT, Int ISE, const Int* LCTR, Int NLCTR,
                 const Real* GELM, Int NGELM, Int IFILE, Int& IERR) {
  const Int trace = safe.IPSW08(), iw = safe.IW(), ipsw = safe.IPSW03();
  const Int iex = gelmInt(GELM, NGELM, 1);
  // The parameter line is written only by a failure or the trace: made only for them.
  auto parameters = [&] { return parameterLine(IELT, ISE, NGELM, IFILE); };
  // A word beyond the end of LCTR reads as 0, which asks for nothing.
  auto lctr = [&](Int k) { return k <= NLCTR ? LCTR[k - 1] : 0; };
  auto fail = [&](Int flag) {
    IERR = flag;
    failureLines(f.name, IERR, iex, f.eltyp, f.text, parameters(), LCTR, NLCTR, GELM, NGELM, ISE);
  };
  enteringLines(f.name, trace > 3 ? parameters() : std::string(), LCTR, NLCTR, GELM, NGELM, ISE);
  IERR = 0;
  ElementPlace place;
  if (!readPlace(IELT, ISE, place)) return fail(-1);
  // GELM must belong to the element being formed; a mismatch stops here before anything is stored
  // under ISE.
  if (gelmInt(GELM, NGELM, 2) != ISE) return fail(-2);
  const Int nnod = f.nnod, nedof = 3 * nnod, n2 = nedof * nedof;
  Int nodes[20];
  Real X[20], Y[20], Z[20];
  if (const Int e = readNodes(place, GELM, NGELM, nnod, nodes, X, Y, Z); e < 0) return fail(e);

  // Material.
  const Int matno = gelmInt(GELM, NGELM, f.material);
  // The material number goes into the shared material words before DMAT86 runs. The density is
  // read from word 5 of the same area afterwards, so the order of these steps matters.
  matdat.word(1) = static_cast<Real>(matno);
  Real D[36], T[9];
  Int e = 0;
  DMAT86(D, T, IELT, ISE, matno, iw, trace, e);
  // This flag is reported with the material number and a data type of -1, and ends as -4; the
  // other DMAT86 failures end as -3.
  if (e == -4) {
    FRCH80(ISE, iex, f.eltyp, f.elname, 1, matno, -1);
    return fail(-4);
  }
  if (e < 0) return fail(-3);
  const Real ro = matdat.word(5);
  // Null for the other four families, so each use below tests it first. Only ELTYP 20 and 21 have
  // inputs that solidInputsAhead can build.
  ElementFormingAhead* const ahead =
      f.family == Family::LHEX || f.family == Family::IHEX ? elementsFormedAhead : nullptr;
  // solidInputsAhead refuses a material it cannot find remembered, so elements with that material
  // can be prepared ahead only after one has passed this point.
  if (ahead) ahead->rememberMaterial(matno, D);

  // Integration data with the family's defaults.
  std::array<Int, 3> stiff{}, mass{};
  // Used when the element names no integration record. The LHEX and IHEX orders are repeated in
  // solidInputsAhead and must stay equal to these, or the inputs prepared ahead would not describe
  // the element the driver forms.
  switch (f.family) {
    case Family::IPRI: stiff = {7, 2, 0}, mass = {3, 0, 0}; break;
    case Family::IHEX: stiff = {32, 0, 0}, mass = {3, 3, 3}; break;
    case Family::ITET: stiff = {5, 0, 0}, mass = {11, 0, 0}; break;
    case Family::LHEX: stiff = {2, 0, 0}; break;
    case Family::TPRI: stiff = {4, 2, 0}; break;
    case Family::TETR: break;
  }
  if (f.integration > 0) {
    const Int number = gelmInt(GELM, NGELM, f.integration);
    if (number != 0) {
      std::array<Int, 3> v{};
      if (const Int r = integrationRecord(IELT, ISE, iex, f.eltyp, f.elname, number, f.recordWords, true, v); r < 0)
        return fail(r);
      // The slots are those the kernel calls below read: IPRI and TPRI use two, IHEX, LHEX and
      // ITET the first. Orders from a named record are remembered for solidInputsAhead; a number
      // of 0 needs no entry because the default applies there too.
      stiff = v;
      if (f.family == Family::IPRI) stiff = {v[0], v[1], 0};
      if (f.family == Family::LHEX || f.family == Family::ITET) stiff = {v[0], 0, 0};
      if (ahead) ahead->rememberIntegration(f.eltyp, number, stiff[0]);
    }
  }
  if (f.massIntegration > 0) {
    const Int number = gelmInt(GELM, NGELM, f.massIntegration);
    if (number != 0) {
      std::array<Int, 3> v{};
      if (const Int r = integrationRecord(IELT, ISE, iex, f.eltyp, f.elname, number, 8, true, v); r < 0)
        return fail(r);
      mass = v;
      if (f.family == Family::IPRI) mass = {v[2], 0, 0};  // the height count of word 5
      if (f.family == Family::ITET) mass = {v[0], 0, 0};
    }
  }
  // These two have no mass integration number, so the mass follows the stiffness counts. It has to
  // come after a named record has replaced the defaults.
  if (f.family == Family::LHEX || f.family == Family::TPRI) mass = stiff;

  // Work space.
  Real* work = WORK();
  Int* iwork = IWORK();
  const Int maxsub = safe.MAXSUB(), nwork = safe.NWORK();
  Int K = 0, blockAt = 0, storageAt = 0;
  if (f.packed) {
    // The packed strips start at K, behind the room for the full matrix, so unpacking to WORK(1)
    // cannot overwrite strips not yet read.
    K = std::max(maxsub * maxsub, n2);
    Int nblo = 0;
    IBLO80(place.ipmplc, 2, nnod, nodes, 6 * nnod, iwork, nblo, e);
    if (e < 0) return fail(-3);
    if (K + nblo * nblo > nwork) return fail(-5);
    // The freedom block reuses the strips' place, as they have been unpacked by then, and the
    // storage work reuses WORK(1), as EMBL80 has by then moved the matrix into the block. This
    // holds only while the order is unpack, place, store.
    blockAt = K;
    storageAt = 0;
  } else {
    // Matrix, freedom block and storage work lie one after the other. For LHEX the matrix takes
    // words 0-575, the block 576-2879 and storage starts at 2880, leaving at least MAXSUB squared
    // words for it. LHEX also has a floor of 576 + 3592 - 1 = 4167 words: with MAXSUB 20 the first
    // term gives 3280, so 4167 is required.
    const Int need = f.family == Family::LHEX
                         ? std::max(maxsub * maxsub + 2305 + n2, n2 + 3592) - 1
                         : maxsub * maxsub + f.blockRoom + n2;
    if (need > nwork) return fail(-5);
    blockAt = n2;
    storageAt = n2 + f.blockRoom;
  }
  const Int blockRoom = f.packed ? nwork - K : f.blockRoom;

  // Places the element matrix (IBLO 1) or diagonal (IBLO 3) at WORK(1) into the freedom block
  // and stores it with STORE; false on a failure.
  auto placeAndStore = [&](Int iblo, auto store) {
    // The row count starts as the element's own and STORE receives it as EMBL80 leaves it, so the
    // stored size is that of the block and not necessarily NEDOF.
    Int nrow = nedof, ncol = iblo == 1 ? nedof : 1;
    Int flag = 0;
    EMBL80(IELT, work, work + blockAt, blockRoom, 2, nodes, ISE, nnod, nrow, ncol, iblo, flag);
    if (flag < 0) return false;
    if (trace > 4 && iblo == 3) PRRM30(work + blockAt, nrow, 1, " EM ", ISE);
    store(nrow, work + blockAt, flag);
    return flag >= 0;
  };

  // Stiffness.
  std::array<Real, 216> A1{};
  std::array<Real, 81> A2{};
  std::array<Real, 1089> ekk{};
  std::array<Real, 198> db{};
  const bool stiffness = lctr(1) < 0;
  // ELLH80 needs A1, which comes out of the LHEX stiffness step. A run for loads without stiffness
  // therefore still forms the matrix, but does not store it.
  const bool lhexForLoads = f.family == Family::LHEX && !stiffness && lctr(4) < 0;
  if (stiffness || lhexForLoads) {
    switch (f.family) {
      case Family::IPRI: IPRI31(work + K, X, Y, Z, D, ISE, stiff[0], stiff[1], iw, ipsw, e); break;
      case Family::IHEX:
        // If the element was formed ahead, its strips are delivered to the place the kernel would
        // have written and the kernel is skipped. IHEX has no mode arrays, hence the two null
        // pointers; LHEX also takes A1 and A2 this way.
        if (ahead && ahead->take(ISE, kernelInputs(20, D, X, Y, Z, stiff[0]), work + K, nullptr, nullptr))
          e = 0;
        else
          IHEX31(work + K, X, Y, Z, D, ISE, stiff[0], iw, ipsw, e);
        break;
      case Family::ITET: ITET31(work + K, X, Y, Z, D, ISE, stiff[0], iw, ipsw, e); break;
      case Family::LHEX:
        if (ahead && ahead->take(ISE, kernelInputs(21, D, X, Y, Z, stiff[0]), work, A1.data(), A2.data()))
          e = 0;
        else
          LHEX31(work, A1.data(), A2.data(), D, X, Y, Z, stiff[0], 1, ekk.data(), db.data(), ISE, iw, ipsw, e);
        break;
      case Family::TPRI: TPRI31(work, D, X, Y, Z, stiff[0], stiff[1], ISE, iw, ipsw, e); break;
      case Family::TETR: TETR31(work, D, X, Y, Z, ISE, iw, ipsw, e); break;
    }
    if (e < 0) return fail(-3);
    if (f.family == Family::LHEX && trace > 5) PRRM30(A1.data(), nedof, 9, " A1 ", ISE);
  }
  if (stiffness) {
    if (f.packed) unpackStrips(work + K, work, nnod);
    if (trace > 4) {
      if (f.family != Family::LHEX) writeMessage(" PRINTOUT OF STIFFNESS MATRICES");
      PRRM30(work, nedof, nedof, " EK ", ISE);
    }
    const bool ok = placeAndStore(1, [&](Int nrow, Real* block, Int& flag) {
      ALLK83(place.element, block, nrow, IFILE, iwork, work + storageAt, flag);
    });
    if (!ok) return fail(-3);
  }

  // Mass.
  if (lctr(2) < 0) {
    // Option 1 stores the full mass matrix. Option 2 has the kernel lump it. Option 3 forms the
    // full matrix and lumps it with LUMA80 for the packed families, and equals option 2 for the
    // others.
    const Int imas = -lctr(2);
    const bool massless = std::fabs(ro) < DMCH00(4);
    bool diagonal = false, skip = false;
    if (f.packed) {
      // Here the option is tested before the density, while the full-matrix families test the
      // density first. With option 4 and no density, IPRI fails with -6 but TETR gives the warning
      // and goes on.
      if (imas > 3) return fail(-6);
      if (massless) {
        zeroDensityWarning(ISE, IELT, iex);
        skip = true;
      } else {
        const Int lump = imas == 2 ? 1 : 0;
        switch (f.family) {
          case Family::IPRI: IPRI35(work + K, work, X, Y, Z, ro, mass[0], lump, ISE, iw, ipsw, e); break;
          case Family::IHEX:
            IHEX35(work + K, work, X, Y, Z, ro, mass[0], mass[1], mass[2], lump, ISE, iw, ipsw, e);
            break;
          default: ITET35(work + K, work, X, Y, Z, ro, mass[0], lump, ISE, iw, ipsw, e); break;
        }
        if (e < 0) return fail(-3);
        if (lump == 0) {
          unpackStrips(work + K, work, nnod);
          if (imas == 3) {
            // Reduces the matrix in place, so the diagonal starts at WORK(1), where placeAndStore
            // expects it and where the kernels' second array puts it for option 2.
            LUMA80(work, work, nnod, 3, iw, trace);
            diagonal = true;
          }
        } else {
          diagonal = true;
        }
      }
    } else {
      if (massless) {
        zeroDensityWarning(ISE, IELT, iex);
        skip = true;
      } else {
        if (imas > 3) return fail(-6);
        const Int lump = imas == 1 ? 0 : 1;
        switch (f.family) {
          case Family::LHEX: LHEX35(work, X, Y, Z, ro, mass[0], lump, ISE, iw, ipsw, e); break;
          case Family::TPRI: TPRI35(work, X, Y, Z, mass[0], mass[1], ro, lump, ISE, iw, ipsw, e); break;
          default: TETR35(work, X, Y, Z, ro, lump, ISE, iw, trace, e); break;
        }
        if (e < 0) return fail(-3);
        if (lump == 1) {
          // Gathers the diagonal into the first NEDOF words. Going upwards is needed: with 24
          // freedoms step i reads word 25 i and writes word i, so no diagonal term is overwritten
          // before it is read.
          for (Int i = 0; i < nedof; ++i) work[i] = work[i * nedof + i];
          diagonal = true;
        }
      }
    }
    if (!skip) {
      bool ok = true;
      // A diagonal goes through ALDM83 as one column, a full matrix through ALLM83 as a square;
      // IBLO 3 or 1 tells EMBL80 which of the two lies at WORK(1).
      if (diagonal) {
        ok = placeAndStore(3, [&](Int nrow, Real* block, Int& flag) {
          ALDM83(place.element, IFILE, nrow, block, iwork, work + storageAt, flag);
        });
      } else {
        if (trace > 4) {
          writeMessage(" PRINTOUT OF MASS MATRICES");
          PRRM30(work, nedof, nedof, " EM ", ISE);
        }
        ok = placeAndStore(1, [&](Int nrow, Real* block, Int& flag) {
          ALLM83(place.element, IFILE, nrow, block, iwork, work + storageAt, flag);
        });
      }
      if (!ok) return fail(-3);
    }
  }

  // Loads.
  if (lctr(4) < 0) {
    // The load drivers get the counts the stiffness used, where they take any, so temperature
    // loads are integrated with the same rule. LHEX gets A1 instead.
    switch (f.family) {
      case Family::IPRI: ELVP80(IELT, ISE, IFILE, nnod, nodes, X, Y, Z, D, T, stiff[0], stiff[1], e); break;
      case Family::IHEX: ELVH80(IELT, ISE, IFILE, nnod, nodes, X, Y, Z, D, T, stiff[0], e); break;
      case Family::ITET: ELVT80(IELT, ISE, IFILE, nnod, nodes, X, Y, Z, D, T, stiff[0], e); break;
      case Family::LHEX: ELLH80(IELT, ISE, IFILE, nnod, nodes, X, Y, Z, A1.data(), D, T, e); break;
      case Family::TPRI: ELTP80(IELT, ISE, IFILE, nnod, nodes, X, Y, Z, D, T, e); break;
      case Family::TETR: ELTE80(IELT, ISE, IFILE, nnod, nodes, X, Y, Z, D, T, e); break;
    }
    if (e < 0) return fail(-3);
  }
  // Catches a data-handling error that was left in the shared status without showing in the flag
  // of a call above; the element then fails even though its parts may be stored.
  if (safe.IERR() < 0) return fail(-1);
  if (trace > 2) writeMessage(std::string(" LEAVING ") + f.name);
}

const SolidFamily& family(Family f) {
  for (const auto& s : kFamilies)
    if (s.family == f) return s;
  return kFamilies[0];
}

}  // namespace

// Builds the kernel inputs of an IHEX or LHEX element before its driver runs. False means that
// something is not yet known or not readable; no message is written, and IN is set only on
// success.
bool solidInputsAhead(const ElementFormingAhead& ahead, const std::array<Int, 3>& gcoord,
                      const Real* GELM, Int NGELM, Int eltyp, SolidKernelInputs& in) {
  if (eltyp != 20 && eltyp != 21) return false;
  const SolidFamily& f = family(eltyp == 20 ? Family::IHEX : Family::LHEX);
  const Real* D = ahead.rememberedMaterial(gelmInt(GELM, NGELM, f.material));
  Int order = eltyp == 20 ? 32 : 2;
  const Int number = gelmInt(GELM, NGELM, f.integration);
  // The lookup is made for a named record only and puts the remembered order in place of the
  // default. An unknown material or record gives up here without fetching it.
  if (!D || (number != 0 && !ahead.rememberedIntegration(eltyp, number, order))) return false;
  ElementPlace place;
  place.gcoord = gcoord;
  Int nodes[20];
  Real X[20], Y[20], Z[20];
  if (readNodes(place, GELM, NGELM, f.nnod, nodes, X, Y, Z) != 0) return false;
  in = kernelInputs(eltyp, D, X, Y, Z, order);
  return true;
}

void EVPI80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM,
            Int IFILE, Int& IERR) {
  solidDriver(family(Family::IPRI), IELT, ISE, LCTR, NLCTR, GELM, NGELM, IFILE, IERR);
}
void EVHI80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM,
            Int IFILE, Int& IERR) {
  solidDriver(family(Family::IHEX), IELT, ISE, LCTR, NLCTR, GELM, NGELM, IFILE, IERR);
}
void EVTI80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM,
            Int IFILE, Int& IERR) {
  solidDriver(family(Family::ITET), IELT, ISE, LCTR, NLCTR, GELM, NGELM, IFILE, IERR);
}
void EVLH80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM,
            Int IFILE, Int& IERR) {
  solidDriver(family(Family::LHEX), IELT, ISE, LCTR, NLCTR, GELM, NGELM, IFILE, IERR);
}
void EVTP80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM,
            Int IFILE, Int& IERR) {
  solidDriver(family(Family::TPRI), IELT, ISE, LCTR, NLCTR, GELM, NGELM, IFILE, IERR);
}
void EVTE80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM,
            Int IFILE, Int& IERR) {
  solidDriver(family(Family::TETR), IELT, ISE, LCTR, NLCTR, GELM, NGELM, IFILE, IERR);
}

// Forms one transition element: checks type, nodes and freedoms, reads thicknesses, material and
// integration, then lets TRSI31 form the condensed stiffness used for storage and loads. The flags
// differ from solidDriver's: -2 also covers a wrong type or freedom count, -4 a geometry record,
// -6 is TRSI31, -7 storing, and -8 the material or the loads.
void EVTR80(Int IELTYP, Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM,
            Int NGELM, Int IFILE, Int& IERR) {
  const Int trace = safe.IPSW08(), iw = safe.IW(), ipsw = safe.IPSW03();
  const Int iex = gelmInt(GELM, NGELM, 1);
  // Types 36, 37 and 38 give 18, 15 and 12 nodes with 1, 3 and 5 of them on the shell side.
  // Freedoms are 3 a node plus 3 more for each shell-side node: 54 + 3 = 57, 45 + 9 = 54, 36 + 15
  // = 51. Another type takes the last set, but only for the text of its failure.
  const Int kind = IELTYP - 35;  // 1, 2, 3
  const Int nnod = kind == 1 ? 18 : (kind == 2 ? 15 : 12);
  const Int shellNodes = kind == 1 ? 1 : (kind == 2 ? 3 : 5);
  const Int ndoftr = kind == 1 ? 57 : (kind == 2 ? 54 : 51);
  const Int ref = nnod == 18 ? 25 : (nnod == 15 ? 21 : 17);
  const std::string parameters =
      "     IELTYP =" + intField(IELTYP, 3) + parameterLine(IELT, ISE, NGELM, IFILE);
  const std::string text = " (TRSI," + intField(nnod, 3) + "-n transition element)";
  auto lctr = [&](Int k) { return k <= NLCTR ? LCTR[k - 1] : 0; };
  auto fail = [&](Int flag) {
    IERR = flag;
    failureLines("EVTR80", IERR, iex, IELTYP, text, parameters, LCTR, NLCTR, GELM, NGELM, ISE);
  };
  enteringLines("EVTR80", parameters, LCTR, NLCTR, GELM, NGELM, ISE);
  IERR = 0;
  if (IELTYP < 36 || IELTYP > 38) return fail(-2);
  ElementPlace place;
  if (!readPlace(IELT, ISE, place)) return fail(-1);
  if (gelmInt(GELM, NGELM, 2) != ISE) return fail(-2);
  Int nodes[18];
  Real X[18], Y[18], Z[18];
  if (const Int e = readNodes(place, GELM, NGELM, nnod, nodes, X, Y, Z); e < 0) return fail(e);
  // Three freedoms at every solid node, six at the shell-side nodes: another count would shift
  // the element's freedoms against the superelement's.
  {
    bool failed = false;
    const Int p15 = elements::readControlWord(12, place.ipmplc + 14, failed);
    for (Int k = 1; k <= nnod; ++k) {
      // The table holds the first freedom of each node, so the difference between neighbouring
      // entries is a node's freedom count.
      const Int first = elements::readControlWord(15, p15 + nodes[k - 1] - 1, failed);
      const Int next = elements::readControlWord(15, p15 + nodes[k - 1], failed);
      if (failed || safe.IERR() < 0) return fail(-1);
      // The shell-side nodes are the last ones up to local node 9: node 9 for type 36, nodes 7-9
      // for type 37 and nodes 5-9 for type 38.
      const Int needed = k > 9 - shellNodes && k <= 9 ? 6 : 3;
      if (next - first != needed) {
        const std::string line = " *** ERROR *** Node no." + intField(k, 3) + " of element" +
                                 intField(iex, 8) + " has" + intField(next - first, 3) +
                                 " degrees of freedom, " + intField(needed, 1) + " are needed.";
        CHGLIN(1);
        WRLINE(std::string_view(line));
        writeMessage(line);
        return fail(-2);
      }
    }
  }

  // Shell-side thicknesses from the geometry number (one for all, or -1: one per node).
  Real TH[5] = {0, 0, 0, 0, 0};
  const Int g = gelmInt(GELM, NGELM, ref + 8);
  if (g == 0 || g < -1) return fail(-4);
  // A positive geometry number is fetched once and fills all five thicknesses. With -1 each
  // shell-side node has its own number from word ref + 12 on: words 33 to 35 for type 37, where
  // ref is 21.
  for (Int j = 1; j <= (g > 0 ? 1 : shellNodes); ++j) {
    const Int number = g > 0 ? g : gelmInt(GELM, NGELM, ref + 11 + j);
    std::array<Real, 4> rec{};
    Int idtype = 0, e = 0;
    FREF80(IELT, 6, number, 4, rec, idtype, e);
    if (e < 0) return fail(-3);
    if (idtype != kGelth) return fail(-4);
    if (g > 0) {
      for (Real& t : TH) t = rec[1];
    } else {
      TH[j - 1] = rec[1];
    }
  }
  // A shell side without thickness collapses the brick: the record is unusable.
  for (Int j = 0; j < shellNodes; ++j)
    if (!(TH[j] > 0)) return fail(-4);
  const Int matno = gelmInt(GELM, NGELM, ref + 1);
  matdat.word(1) = static_cast<Real>(matno);
  Real D[36], T[9];
  Int e = 0;
  DMAT86(D, T, IELT, ISE, matno, iw, trace, e);
  if (e < 0) return fail(-8);
  Int integration = 3;
  if (const Int number = gelmInt(GELM, NGELM, ref + 3); number != 0) {
    std::array<Int, 3> v{};
    if (const Int r = integrationRecord(IELT, ISE, iex, IELTYP, "TRSI", number, 20, false, v); r < 0)
      return fail(r);
    integration = v[0];
  }
  const Int maxsub = safe.MAXSUB(), n2 = ndoftr * ndoftr, nb = ndoftr / maxsub;
  // The first N2 words hold the element matrix and the maximum is the room needed behind it. For
  // 57 freedoms N2 is 3249, so at least 3249 + 10277 = 13526 words are required.
  if (safe.NWORK() - n2 - std::max({n2 + 7028, 2 * nb + 9, maxsub * maxsub + 2 + (nb * nb + nb) / 2}) < 0)
    return fail(-5);
  // With neither stiffness nor loads wanted the element leaves here, after its input has been
  // checked but before the costly TRSI31.
  if (lctr(1) >= 0 && lctr(4) >= 0) {
    if (trace > 2) writeMessage(" LEAVING EVTR80");
    return;
  }
  Real* work = WORK();
  Int* iwork = IWORK();
  // Freedoms condensed out: 2, 5 or 8. The arrays below are sized for type 38, the largest case: 8
  // x 52 = 416 words for EKIR, with NDOFRE = 52, and 8 x 8 = 64 for EKIINV.
  const Int ndofin = 59 - ndoftr, ndofre = ndoftr + 1;
  std::array<Real, 416> ekir{};
  std::array<Real, 64> ekiinv{};
  std::array<Real, 60 * 60> ektrsi{};
  std::array<Real, 60 * 60> tt{};
  std::array<Real, 45> vector{};
  // Runs for loads alone as well, because ELTR80 takes the condensation arrays and TT from here;
  // the matrix it leaves in WORK is then not stored.
  TRSI31(X, Y, Z, TH, kind, ndoftr, ndofin, ndofre, D, ISE, integration, elementControl.SINGK,
         0, iw, ipsw, work, vector.data(), ekiinv.data(), ekir.data(), tt.data(), e);
  if (e < 0) return fail(-6);
  if (trace > 4) PRRM30(work, ndoftr, ndoftr, " EK ", ISE);
  if (lctr(1) < 0) {
    // The matrix is stored without EMBL80, since its order already counts six freedoms at the
    // shell-side nodes; the freedom check above makes this valid. Storage work starts behind the
    // matrix.
    ALLK83(place.element, work, ndoftr, IFILE, iwork, work + n2, e);
    // Both condensation arrays are stored at full size for every type, so a reader must expect 416
    // and 64 words even where fewer are used. Each step runs only if the one before succeeded, so
    // the first failure's flag is kept.
    if (e >= 0) ALLS83(place.element, IFILE, 5, 416, 1, ekir.data(), iw, ipsw, e);
    if (e >= 0) ALLS83(place.element, IFILE, 6, 64, 1, ekiinv.data(), iw, ipsw, e);
    if (e < 0) return fail(-7);
  }
  if (lctr(4) < 0) {
    ELTR80(IELTYP, IELT, ISE, IFILE, nnod, nodes, X, Y, Z, TH, D, T, ekir.data(), ekiinv.data(),
           ektrsi.data(), tt.data(), e);
    if (e < 0) return fail(-8);
  }
  if (safe.IERR() < 0) return fail(-1);
  if (trace > 2) writeMessage(" LEAVING EVTR80");
}

}  // namespace pelmox
