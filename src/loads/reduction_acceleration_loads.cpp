// CACC80, GRIG80, PMEM80, ASUM80. Values move between caller arrays and the supermatrices by
// TRAM82, one node's rows at a time; a node's freedoms carry direction codes (control-data
// array 55: 1-3 translations, 4-6 rotations), which map a six-component field onto them.
#include "loads/reduction_acceleration_loads.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "loads/load_record_walk.hpp"
#include "loads/rigid_body_accelerations.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_copy.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "model/input_group_matrix.hpp"

namespace pelmox {

namespace {
constexpr Int kGcoord = 6, kBgrav = 61, kBnacclo = 67, kBrigac = 113;
// Array 6 takes the vector list of CACC80, array 3 one flag per load case from GRIG80.
constexpr Int kMiaq = 6, kFlags = 3;

// What the four routines read of a superelement.
struct Layout {
  // Each p with a number is where this superelement's part of that control-data array begins; zero
  // stands for a missing part, which the users of p15, p16, p55, p61 and p67 test for. In p12,
  // slot k lies at p12 + k - 1.
  Int p12 = 0, NLC = 0, NSE = 0, NIG = 0, p14 = 0, p15 = 0, p16 = 0, p17 = 0, p55 = 0, p57 = 0,
      p61 = 0, p67 = 0, IHLC = 0, nrow = 0;
  // The error state is looked at once, after all reads, so the fields may be used only when this
  // returns true.
  bool read(Int IELT) {
    p12 = mplcdStart(IELT);
    NSE = ICDR00(11, 14 * (IELT - 1) + 1);
    NLC = ICDR00(11, 14 * (IELT - 1) + 5);
    NIG = ICDR00(13, ICDR00(12, p12 + 12));
    p14 = ICDR00(12, p12 + 13);
    p15 = ICDR00(12, p12 + 14);
    p16 = ICDR00(12, p12 + 15);
    p17 = ICDR00(12, p12 + 16);
    p55 = ICDR00(12, p12 + 54);
    p57 = ICDR00(12, p12 + 56);
    p61 = ICDR00(12, p12 + 60);
    p67 = ICDR00(12, p12 + 66);
    // The first word of the part in array 61 is the limit for load case numbers on acceleration
    // cards; without that part it is NLC.
    IHLC = p61 > 0 ? ICDR00(61, p61) : NLC;
    nrow = p15 > 0 ? ICDR00(15, p15 + NIG) - 1 : 0;
    return safe.IERR() >= 0;
  }
  // Nodes count from 1. The first row of node n + 1 closes node n, so the table needs NIG + 1
  // entries.
  Int first(Int n) const { return ICDR00(15, p15 + n - 1); }
  Int count(Int n) const { return ICDR00(15, p15 + n) - ICDR00(15, p15 + n - 1); }
  // Zero, for a superelement without direction codes, lies outside 1..6, so callers give such a
  // row no field component.
  Int code(Int row) const { return p55 > 0 ? ICDR00(55, p55 + row - 1) : 0; }
};

void errorLines(std::string_view name, Int IERR, Int IELT) {
  writeMessage(" *** ERROR RETURN FROM " + std::string(name));
  writeMessage("     ERROR FLAG= " + intField(IERR, 5));
  writeMessage(" IELT =" + intField(IELT, 6));
}
void setFlag(Int L, Int value) {
  Int ip = L;
  SCDW00(kFlags, ip, value);
}
}  // namespace

// Node accelerations are written as vectors with a list of load case, node and address, and XEST85
// takes the list from there. A complex record yields two vectors, one in its own column and one in
// the column paired with it.
void CACC80(Int IELT, Int& IAMIAQ, Int& IPMIAQ, Int& NWNACC, Int& IERR) {
  IERR = 0;
  IAMIAQ = kMiaq;
  IPMIAQ = 0;
  NWNACC = 0;
  if (safe.IPSW08() > 2) writeMessage(" ENTERING SUBROUTINE CACC80 ");
  auto fail = [&](Int flag) {
    IERR = flag;
    errorLines("CACC80", IERR, IELT);
  };
  Layout s;
  std::array<Int, 3> acc{};
  if (!s.read(IELT) || !loadGroupEntry(s.p57, kBnacclo, acc)) return fail(-1);
  NWNACC = std::max<Int>(acc[2], 0);
  Int file4 = ICDR00(58, 4), file34 = ICDR00(58, 34);
  // Zero words claimed gives the free address alone; the list is built there and claimed once
  // complete.
  IPMIAQ = IACD03(kMiaq, 0);
  const Int head[3] = {3, 0, file34};
  Int ip = IPMIAQ;
  NCDW01(kMiaq, ip, 3, head);
  if (safe.IERR() < 0) return fail(-1);
  // The caller then gets a head with count 0, which ASUM80 reads as no vectors.
  if (NWNACC < 1) return;
  std::vector<Int> table;
  LoadRecordWalk walk(acc);
  std::vector<Real> d(200);
  for (;;) {
    const auto step = walk.next(200, d.data());
    if (step == LoadRecordWalk::Step::End) break;
    if (step != LoadRecordWalk::Step::Record) return fail(step == LoadRecordWalk::Step::ReadFailed ? -1 : -3);
    const Int LC = nearestInt(d[0]), cplx = nearestInt(d[2]), node = nearestInt(d[4]);
    const Int NDOF = nearestInt(d[5]);
    if (node < 1 || node > s.NIG || NDOF < 0 || LC < 1 || LC > s.NLC) return fail(-3);
    const Int F = s.count(node);
    // A record with more components than the node has freedoms is an error here, whereas surplus
    // point masses are simply left out.
    if (F < NDOF) return fail(-3);
    const Int given = std::max<Int>(walk.count() - 6, 0);
    for (Int part = 0; part < (cplx == 1 ? 2 : 1); ++part) {
      Int column = LC;
      if (part == 1) {
        // Word p61 + LC names the column for the imaginary part of load case LC; without array 61
        // data a complex record fails.
        column = s.p61 > 0 ? ICDR00(61, s.p61 + LC) : 0;
        if (column < 1 || column > s.NLC) return fail(-3);
      }
      std::vector<Real> v(static_cast<std::size_t>(std::max<Int>(F, 1)), 0.0);
      for (Int i = 0; i < NDOF; ++i) {
        // The imaginary components follow the real ones: with NDOF 3 the real part is d[6] to
        // d[8], the imaginary part d[9] to d[11]. Components the record lacks stay zero.
        const Int k = part * NDOF + i;
        // The sign is turned because the inertia load is mass times (g - a): a given acceleration
        // of 2 is stored as -2.
        if (k < given) v[static_cast<std::size_t>(i)] = -d[static_cast<std::size_t>(6 + k)];
      }
      // At least one word is claimed, so a node without freedoms also has an address of its own.
      const Int address = IAMD03(file34, std::max<Int>(F, 1));
      Int at = address;
      MAWT02(file34, at, std::max<Int>(F, 1), v.data());
      if (safe.IERR() < 0) return fail(-1);
      table.insert(table.end(), {column, node, address});
    }
  }
  if (table.empty()) return;
  ip = IPMIAQ + 1;
  SCDW00(kMiaq, ip, static_cast<Int>(table.size() / 3));
  ip = IPMIAQ + 3;
  NCDW01(kMiaq, ip, static_cast<Int>(table.size()), table.data());
  // The claim comes after the writing and must return the address found at the start; otherwise
  // the list does not lie in the space claimed.
  const Int claimed = IACD03(kMiaq, static_cast<Int>(table.size()) + 3);
  if (safe.IERR() < 0 || claimed != IPMIAQ) return fail(-1);
  Int f = 0;
  XEST85(IELT, kMiaq, IPMIAQ, file4, s.NLC, 3, f);
  if (f < 0) return fail(-1);
  if (safe.IPSW08() > 2) writeMessage(" LEAVING SUBROUTINE CACC80 ");
}

// Gravity and rigid-body cards are spread over the nodes into one matrix with a row per freedom
// and a column per load case. The flags in array 3 record which columns are in use; they steer
// storing or adding here and select the load cases in ASUM80.
void GRIG80(Int IELT, Int& IPACC, Int& IALACC, Int& IPLACC, Int& IERR) {
  IERR = 0;
  IALACC = kFlags;
  IPACC = IPLACC = 0;
  if (safe.IPSW08() > 1) writeMessage(" ENTERING SUBROUTINE GRIG80");
  auto fail = [&](Int flag) {
    IERR = flag;
    errorLines("GRIG80", IERR, IELT);
  };
  Layout s;
  std::array<Int, 3> grav{}, rig{}, coord{};
  if (!s.read(IELT) || !loadGroupEntry(s.p57, kBgrav, grav) ||
      !loadGroupEntry(s.p57, kBrigac, rig) || !loadGroupEntry(s.p57, kGcoord, coord))
    return fail(-1);
  // IPACC and IPLACC stay 0, which tells the caller that there is neither a matrix nor a flag
  // list.
  if (grav[2] < 1 && rig[2] < 1) return;
  if (s.NLC < 1 || s.nrow < 1) return fail(-3);
  const Int maxsub = safe.MAXSUB();
  IPACC = MCDE03(kRectangular, s.nrow, s.NLC, maxsub, maxsub, 41, 42);
  Int file = ICDR00(58, 4);
  if (IPACC > 0) ALSZ03(41, IPACC, file);
  if (safe.IERR() < 0 || IPACC < 1) return fail(-1);
  IPLACC = 1;
  // The flags begin at word 1, so the load case number itself is the address in the flag array.
  Int ip = 1;
  CDAC01(kFlags, ip, s.NLC, 0);
  std::vector<Real> wsub(static_cast<std::size_t>(maxsub * maxsub));
  for (int kind = 0; kind < 2; ++kind) {
    LoadRecordWalk walk(kind == 0 ? grav : rig);
    Real d[100];
    for (;;) {
      const auto step = walk.next(100, d);
      if (step == LoadRecordWalk::Step::End) break;
      if (step == LoadRecordWalk::Step::ReadFailed) return fail(-1);
      if (step != LoadRecordWalk::Step::Record || walk.count() > 100) return fail(-3);
      const Int L = nearestInt(d[0]), cplx = nearestInt(d[2]);
      if (L < 1 || L > s.NLC || L > s.IHLC || (cplx != 0 && cplx != 1)) return fail(-3);
      // The flag is read before it is set, as it decides how this card goes in. The first card of
      // load case 2 stores its values (mode 1), a second one adds to them (mode 2).
      const bool stored = ICDR00(kFlags, L) != 0;
      setFlag(L, 1);
      Int LI = 0;
      bool storedI = false;
      if (cplx == 1) {
        LI = s.p61 > 0 ? ICDR00(61, s.p61 + L) : 0;
        if (LI < 1 || LI > s.NLC) return fail(-3);
        storedI = ICDR00(kFlags, LI) != 0;
        setFlag(LI, 1);
      }
      if (safe.IERR() < 0) return fail(-1);
      for (Int n = 1; n <= s.NIG; ++n) {
        const Int F = s.count(n), r0 = s.first(n);
        if (F < 1) continue;
        Real field[6] = {}, fieldI[6] = {};
        if (kind == 0) {
          // Gravity is the same at each node and has no rotational part, so field[3] to field[5]
          // stay zero.
          for (int k = 0; k < 3; ++k) field[k] = d[4 + k];
        } else {
          std::array<Real, 5> rec{};
          // Rigid-body acceleration depends on position, so the node's coordinates are needed; a
          // missing record is an error here but does not matter to gravity.
          const Int got = nodeCoordinateRecord(coord, n, rec);
          if (got != 0) return fail(got < 0 ? -1 : -3);
          Real card[20] = {};
          // RIGA80 gets a card of 20 values, zero where the record is shorter.
          std::copy(d, d + std::min<Int>(walk.count(), 20), card);
          RIGA80(&rec[2], card, field, fieldI);
        }
        std::vector<Real> v(static_cast<std::size_t>(F)), vi(static_cast<std::size_t>(F));
        for (Int i = 0; i < F; ++i) {
          const Int c = s.code(r0 + i);
          // The direction code picks the component: code 3 takes field[2], code 5 takes field[4],
          // and a code outside 1..6 gives zero.
          v[static_cast<std::size_t>(i)] = c >= 1 && c <= 6 ? field[c - 1] : 0.0;
          vi[static_cast<std::size_t>(i)] = c >= 1 && c <= 6 ? fieldI[c - 1] : 0.0;
        }
        Int f = 0;
        // Rows r0 to r0 + F - 1 of column L are transferred, one node at a time.
        TRAM82(v.data(), 41, IPACC, r0, L, F, 1, wsub, stored ? 2 : 1, f);
        if (f < 0) return fail(-2);
        if (cplx == 1 && kind == 1) {
          TRAM82(vi.data(), 41, IPACC, r0, LI, F, 1, wsub, storedI ? 2 : 1, f);
          if (f < 0) return fail(-2);
        }
      }
    }
  }
  if (safe.IPSW08() > 4) PRSM05(41, IPACC, 3);
  if (safe.IPSW08() > 1) writeMessage(" LEAVING  SUBROUTINE GRIG80");
  if (safe.IPSW08() > 2)
    writeMessage(" IPACC =" + intField(IPACC, 8) + " IERR =" + intField(IERR, 5));
}

// The mass matrices of the subelements are added into one matrix over the superelement's rows,
// node block by node block. It is either full or diagonal, as the control word asks.
void PMEM80(Int IELT, Int& IPFM, Int& IERR) {
  IERR = 0;
  IPFM = 0;
  if (safe.IPSW08() > 1) writeMessage(" ENTERING SUBROUTINE PMEM80");
  Int copy = 0;
  auto fail = [&](Int flag) {
    // A failure can come while the expanded copy of a subelement's matrix exists, so its space is
    // given back here.
    if (copy > 0) RESM03(41, copy);
    IERR = flag;
    errorLines("PMEM80", IERR, IELT);
  };
  Layout s;
  if (!s.read(IELT)) return fail(-1);
  const Int p60 = ICDR00(12, s.p12 + 59);
  // Array 60 does not hold the setting itself but an array number and a word; the mass type is one
  // word past that place.
  const Int lctrArray = p60 > 0 ? ICDR00(60, p60) : 0, lctrWord = p60 > 0 ? ICDR00(60, p60 + 1) : 0;
  const Int mass = lctrArray > 0 ? ICDR00(lctrArray, lctrWord + 1) : 0;
  if (safe.IERR() < 0) return fail(-1);
  // The values 1 and -1 ask for a full matrix; others, including the 0 used when there is no such
  // data, lead to the diagonal one.
  const bool consistent = mass == 1 || mass == -1;
  const Int maxsub = safe.MAXSUB();
  IPFM = MCDE03(consistent ? kRectangular : kDiagonalVector, s.nrow, s.nrow, maxsub, maxsub, 41,
                42);
  Int file = ICDR00(58, 8);
  if (IPFM > 0) ALSZ03(41, IPFM, file);
  if (safe.IERR() < 0 || IPFM < 1) return fail(-1);
  std::vector<Real> wsub(static_cast<std::size_t>(maxsub * maxsub));
  for (Int ise = 1; ise <= s.NSE; ++ise) {
    const Int e = ICDR00(14, s.p14 + ise - 1);
    const Int type = ICDR00(12, ICDR00(11, 14 * (e - 1) + 13));
    Int em = ICDR00(11, 14 * (e - 1) + 9);
    if (safe.IERR() < 0) return fail(-1);
    // Subelements of other types, or without a mass matrix, add nothing.
    if (type < 41 || type > 44 || em < 1) continue;
    const Int etype = ICDR00(41, em + 2);
    if (etype == kSymmetric) {
      if (!consistent) return fail(-4);
      Int f = 0;
      // A symmetric matrix is expanded into a rectangular copy, so that the block of any node pair
      // can be read by row and column. It cannot go into a diagonal result, hence the -4 above.
      COPY21(41, em, 41, copy, 42, file, -2, kRectangular, 0, f);
      if (f < 0) return fail(-2);
      em = copy;
    }
    const Int a = s.p16 > 0 ? ICDR00(16, s.p16 + ise - 1) : 0;
    const Int b = s.p16 > 0 ? ICDR00(16, s.p16 + ise) : 0;
    std::vector<Int> nodes;
    // Array 16 bounds the subelement's stretch of the node list in array 17: a = 5 and b = 9 take
    // entries 5 to 8.
    for (Int q = a; q < b; ++q) nodes.push_back(ICDR00(17, s.p17 + q - 1));
    if (safe.IERR() < 0) return fail(-1);
    std::vector<Int> offset{1};
    // Running sums give each node's first row within the subelement: freedom counts 6, 3 and 6
    // give 1, 7, 10 and 16.
    for (Int n : nodes) offset.push_back(offset.back() + s.count(n));
    // The full matrix visits node pairs with j from i up and fills the other half by transposing;
    // the diagonal one needs just j = i.
    for (std::size_t i = 0; i < nodes.size(); ++i)
      for (std::size_t j = consistent ? i : i; j < (consistent ? nodes.size() : i + 1); ++j) {
        const Int Fi = s.count(nodes[i]), Fj = s.count(nodes[j]);
        std::vector<Real> blk(static_cast<std::size_t>(Fi * Fj));
        Int f = 0;
        if (etype == kDiagonalVector) {
          if (i != j) continue;
          // A diagonal matrix is read as one column and spread over the diagonal of a square
          // block, so both kinds of result can go on from blk.
          std::vector<Real> dv(static_cast<std::size_t>(Fi));
          TRAM82(dv.data(), 41, em, offset[i], 1, Fi, 1, wsub, -1, f);
          for (Int k = 0; k < Fi; ++k) blk[static_cast<std::size_t>(k + Fi * k)] = dv[static_cast<std::size_t>(k)];
        } else {
          TRAM82(blk.data(), 41, em, offset[i], offset[j], Fi, Fj, wsub, -1, f);
        }
        if (f < 0) return fail(-2);
        if (!consistent) {
          std::vector<Real> dv(static_cast<std::size_t>(Fi));
          // Just the block's diagonal is taken, at k + Fi * k in column order; for Fi = 3 these
          // are elements 0, 4 and 8.
          for (Int k = 0; k < Fi; ++k) dv[static_cast<std::size_t>(k)] = blk[static_cast<std::size_t>(k + Fi * k)];
          TRAM82(dv.data(), 41, IPFM, s.first(nodes[i]), 1, Fi, 1, wsub, 2, f);
          if (f < 0) return fail(-3);
          continue;
        }
        // Mode 2 adds, since subelements that share a node contribute to the same rows.
        TRAM82(blk.data(), 41, IPFM, s.first(nodes[i]), s.first(nodes[j]), Fi, Fj, wsub, 2, f);
        if (f < 0) return fail(-3);
        // Pair (j, i) is not visited, so its block is made here by swapping rows and columns; this
        // relies on the mass matrix being symmetric. A block with j = i must not be added again.
        if (j != i) {
          std::vector<Real> t(blk.size());
          for (Int r = 0; r < Fi; ++r)
            for (Int c = 0; c < Fj; ++c) t[static_cast<std::size_t>(c + Fj * r)] = blk[static_cast<std::size_t>(r + Fi * c)];
          TRAM82(t.data(), 41, IPFM, s.first(nodes[j]), s.first(nodes[i]), Fj, Fi, wsub, 2, f);
          if (f < 0) return fail(-4);
        }
      }
    if (copy > 0) {
      // The copy belongs to this subelement alone. With copy back at 0, a later failure does not
      // release it a second time.
      RESM03(41, copy);
      copy = 0;
    }
  }
  if (safe.IPSW08() > 1) writeMessage(" LEAVING  SUBROUTINE PMEM80");
  if (safe.IPSW08() > 2) writeMessage(" IERR =" + intField(IERR, 5) + " IPFM =" + intField(IPFM, 8));
}

// For each flagged load case the node values in IPQA are summed into nine totals: three forces,
// three moments from rotational freedoms, and three moments about the origin. CACC80's list may
// add flags to those of GRIG80.
void ASUM80(Int IELT, Int IPQA, Int IAMIAQ, Int IPMIAQ, Int IALACC, Int& IPLACC, Int& IERR) {
  IERR = 0;
  if (safe.IPSW08() > 1) writeMessage(" ENTERING SUBROUTINE ASUM80");
  auto fail = [&](Int flag) {
    IERR = flag;
    errorLines("ASUM80", IERR, IELT);
    writeMessage(" IPQA =" + intField(IPQA, 8) + " IAMIAQ =" + intField(IAMIAQ, 4) + " IPMIAQ =" +
                 intField(IPMIAQ, 8) + " IALACC =" + intField(IALACC, 4) + " IPLACC =" +
                 intField(IPLACC, 8));
  };
  Layout s;
  std::array<Int, 3> coord{}, sums{};
  if (!s.read(IELT) || !loadGroupEntry(s.p57, kGcoord, coord)) return fail(-1);
  Int ip = s.p67 + 3;
  // The three words are the file, address and length of the sums. Without array 67 data they stay
  // zero and the routine leaves before summing.
  if (s.p67 > 0) NCDR01(67, ip, 3, sums.data());
  const Int nmiaq = IPMIAQ > 0 ? ICDR00(IAMIAQ, IPMIAQ + 1) : 0;
  if (safe.IERR() < 0) return fail(-1);
  if (nmiaq > 0) {
    // Flags from GRIG80 are kept and added to; the list is started at zero just when there is none
    // yet.
    if (IPLACC < 1) {
      IPLACC = 1;
      ip = IPLACC;
      CDAC01(IALACC, ip, s.NLC, 0);
    }
    for (Int k = 1; k <= nmiaq; ++k) {
      // With a head of three words, triple k starts 3 * k words in, and its first word is the load
      // case.
      const Int L = ICDR00(IAMIAQ, IPMIAQ + 3 * k);
      if (L >= 1 && L <= s.NLC) {
        ip = IPLACC + L - 1;
        SCDW00(IALACC, ip, 1);
      }
    }
  }
  // Nine words are needed for each load case: three cases take 27.
  if (IPLACC < 1 || sums[2] < 9 * s.NLC) return;
  const Int maxsub = safe.MAXSUB();
  std::vector<Real> wsub(static_cast<std::size_t>(maxsub * maxsub));
  for (Int L = 1; L <= s.NLC; ++L) {
    if (ICDR00(IALACC, IPLACC + L - 1) == 0) continue;
    Real S[9];
    // Totals already on file are read first and added to, so a second call for the same values
    // would count them twice.
    Int at = sums[1] + 9 * (L - 1);
    MARD02(sums[0], at, 9, S);
    if (safe.IERR() < 0) return fail(-1);
    for (Int n = 1; n <= s.NIG; ++n) {
      std::array<Real, 5> rec{};
      const Int got = nodeCoordinateRecord(coord, n, rec);
      if (got < 0) return fail(-1);
      // The second word of the record must repeat the node number, so a coordinate entry that was
      // not filled in for this node is caught.
      if (got > 0 || nearestInt(rec[1]) != n) return fail(-3);
      const Int F = s.count(n), r0 = s.first(n);
      if (F < 1) continue;
      std::vector<Real> v(static_cast<std::size_t>(F));
      Int f = 0;
      // Mode -1 reads out of the matrix into v.
      TRAM82(v.data(), 41, IPQA, r0, L, F, 1, wsub, -1, f);
      if (f < 0) return fail(-2);
      Real g[6] = {};
      for (Int i = 0; i < F; ++i) {
        const Int c = s.code(r0 + i);
        // Values are sorted by direction, and freedoms that share a code add up; a row without a
        // code from 1 to 6 does not enter the totals.
        if (c >= 1 && c <= 6) g[c - 1] += v[static_cast<std::size_t>(i)];
      }
      const Real x = rec[2], y = rec[3], z = rec[4];
      for (int i = 0; i < 3; ++i) S[i] += g[i], S[3 + i] += g[3 + i];
      // The node's own moment plus position cross force. A force of 5 along y at the point (2, 0,
      // 0) adds 2 * 5 = 10 to S[8] and nothing to S[6] and S[7].
      S[6] += g[3] + (y * g[2] - z * g[1]);
      S[7] += g[4] + (z * g[0] - x * g[2]);
      S[8] += g[5] + (x * g[1] - y * g[0]);
    }
    // The address is worked out again because MARD02 took it by reference; the totals must return
    // to the place they came from.
    at = sums[1] + 9 * (L - 1);
    MAWT02(sums[0], at, 9, S);
    if (safe.IERR() < 0) return fail(-1);
  }
  if (safe.IPSW08() > 1) writeMessage(" LEAVING  SUBROUTINE ASUM80");
  if (safe.IPSW08() > 2) writeMessage(" IERR =" + intField(IERR, 5));
}

}  // namespace pelmox
