// The stress routine frame. Every check runs before the reads and copies it guards: the control
// words of the matrices are counted against NIWORK before the result columns are read, and the
// rows of a column against the room of the gather buffer before they are copied. Blocks whose
// address is 0 or below hold zeros and are never read; every row partition of a column is
// inspected. Record buffers are sized from the element's points (5 + 2·NSV·NSP words for a
// complex result case), so that no element's records are ever too long for them.
#include "retracking/stress_frame.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/freedom_blocks.hpp"
#include "elements/loop_lookup_caches.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/solid_material.hpp"
#include "retracking/stress_point_records.hpp"
#include "shell/print_module.hpp"
#include "superelement/retrack_store.hpp"

namespace pelmox {

namespace {

// Array numbers for the control-data reads: MDI records come from 41, and the word that leads to a
// superelement's MACD record comes from 66.
constexpr Int kMdiArray = 41, kPacArray = 66;

std::string fld(Int v, int w) { return intField(v, w); }

}  // namespace

// Reads in three steps, each sizing the next: seven head words, then the partition starts, then
// the MA. `present` is set only after the last read succeeds, so a failed call leaves M counting
// as no matrix.
Int frameMatrix(Int ip, FrameMatrix& m) {
  m.clear();
  Int head[7] = {};
  Int at = ip;
  NCDR01(kMdiArray, at, 7, head);
  if (safe.IERR() < 0) return -1;
  if (head[2] != kRectangular || head[5] < 1 || head[6] < 1) return -6;
  // Each direction has one start word per partition plus a closing one. With 2 partitions one way
  // and 3 the other this is 7 + 3 + 4 = 14 words, of which 7 are already in `head`. The second
  // read goes on from `at`, so `at` must not be reset in between.
  const Int n = 7 + head[5] + 1 + head[6] + 1;
  m.mdi.assign(head, head + 7);
  m.mdi.resize(static_cast<std::size_t>(n));
  NCDR01(kMdiArray, at, n - 7, m.mdi.data() + 7);
  if (safe.IERR() < 0) return -1;
  const MdiCopy v = m.view();
  // Two leading words, the first being the array that holds the values, then one block address per
  // pair of row and column partition: 2 by 3 partitions make 8 words.
  const Int nma = 2 + v.NRP() * v.NCP();
  m.ma.resize(static_cast<std::size_t>(nma));
  Int pa = v.IPMA();
  NCDR01(v.IAMA(), pa, nma, m.ma.data());
  if (safe.IERR() < 0) return -1;
  m.present = true;
  return 0;
}

// Starts are 1-based and the closing one lies just past the last column, so starts 1, 4, 9 give 8
// columns. Without a matrix the answer is 0, and the MDI is not touched.
Int FrameMatrix::columns() const {
  if (!present) return 0;
  const MdiCopy v = view();
  return v.colStart(v.NCP() + 1) - 1;
}

Int FrameMatrix::rows() const {
  if (!present) return 0;
  const MdiCopy v = view();
  return v.rowStart(v.NRP() + 1) - 1;
}

// GELM holds its integers as reals. The 0 for a word outside the record lets callers reject it
// with the same test that catches a node number below 1.
Int gelmInteger(const StressCall& c, Int k) {
  return k >= 1 && k <= c.NGELM ? nearestInt(c.GELM[k - 1]) : 0;
}

void stressErrorBlock(std::string_view name, Int IERR, const StressCall& c,
                      StressParameterLines lines) {
  writeMessageBlanks(1);
  writeMessage(" *** ERROR RETURN FROM " + std::string(name));
  writeMessage("     ERROR FLAG =" + fld(IERR, 5));
  writeMessage("     WITH INPUT PARAMETERS: ");
  if (lines != nullptr) {
    lines(c);
  } else {
    writeMessage("     IELT =" + fld(c.IELT, 5) + "  ISE =" + fld(c.ISE, 5) + "  IPRINT =" +
                 fld(c.IPRINT, 3) + "   ISTOR =" + fld(c.ISTOR, 3) + "  IPMPAC=" +
                 fld(c.IPMPAC, 3) + "  NGELM =" + fld(c.NGELM, 3));
    writeMessage("   IPMRES =" + fld(c.IPMRES, 7) + "  ILOOP =" + fld(c.ILOOP, 3));
  }
  // The dump is capped at 100 words, however long the element record is.
  if (c.GELM != nullptr && c.NGELM > 0) PRRM30(c.GELM, 1, std::min<Int>(c.NGELM, 100), "GELM", c.ISE);
}

Int frameNodes(const StressCall& c, Int nnod, StressFrameElement& e) {
  e.nnod = nnod;
  e.ipmplc = mplcdStart(c.IELT);
  if (safe.IERR() < 0) return -1;
  // Slot 57 leads to a record whose words 16 to 18 describe the node table: its array, its start
  // and its length in words.
  const Int ip57 = readMplcdSlot(e.ipmplc, 57);
  Int table[3] = {};
  Int at = ip57 + 15;
  NCDR01(57, at, 3, table);
  if (safe.IERR() < 0) return -1;
  // Guards against a GELM record that belongs to another superelement, whose node numbers would
  // index the wrong table.
  if (gelmInteger(c, 2) != c.ISE) return -2;
  if (nnod < 1 || nnod > StressFrameElement::kMaxNodes || c.NGELM < 4 + nnod) return -2;
  // While the element loop keeps the node records, neighbouring elements share their reads.
  const bool kept = loopLookupCaches.on;
  const std::array<Int, 3> gcoord = {table[0], table[1], table[2]};
  for (Int i = 0; i < nnod; ++i) {
    const Int n = gelmInteger(c, 5 + i);
    // Five words per node, so the node's whole record must fit. With a table of 50 words node 10
    // passes (45 > 45 is false) and node 11 fails (50 > 45).
    if (n < 1 || table[0] < 1 || 5 * (n - 1) > table[2] - 5) return -2;
    std::array<Real, 5> w{};
    if (kept) {
      // A negative flag from the cached read becomes the data-handling error, a positive one the
      // bad-node error.
      const Int f = elementNodeRecord(gcoord, n, w);
      if (f != 0) return f < 0 ? -1 : -2;
    } else {
      Int a = table[1] + 5 * (n - 1);
      MARD02(table[0], a, 5, w.data());
    }
    if (safe.IERR() < 0) return -1;
    const auto k = static_cast<std::size_t>(i);
    e.node[k] = n;
    // The coordinates are words 3 to 5 of the node record.
    e.X[k] = w[2], e.Y[k] = w[3], e.Z[k] = w[4];
  }
  return 0;
}

// Only a negative flag counts as failure. The nodes and `ipmplc` must already be set by
// frameNodes.
Int frameFreedoms(StressFrameElement& e) {
  Int f = 0;
  IBLO80(e.ipmplc, 2, e.nnod, e.node.data(), 3 * e.nnod, e.iblo.data(), e.ndoft, f);
  return f < 0 ? -3 : 0;
}

Int frameMatrices(const StressCall& c, StressFrameElement& e, Int rowsPerNode) {
  e.V.clear(), e.eps.clear(), e.sig.clear();
  Int macd[15] = {};
  // One pointer word per superelement: ISE 1 reads at IPMPAC itself, ISE 2 one word further on.
  Int at = ICDR00(kPacArray, c.IPMPAC + c.ISE - 1);
  if (safe.IERR() < 0) return -1;
  NCDR01(retrackArray::MACD, at, 15, macd);
  if (safe.IERR() < 0) return -1;
  // V is required, while the two initial-state matrices may be absent: a word below 1 skips them
  // and leaves them not present.
  if (macd[4] < 1) return -6;
  if (const Int f = frameMatrix(macd[4], e.V); f < 0) return f;
  const Int nres = e.V.columns();
  for (auto [word, m] : {std::pair<Int, FrameMatrix*>{macd[14], &e.eps}, {macd[13], &e.sig}}) {
    if (word < 1) continue;
    if (const Int f = frameMatrix(word, *m); f < 0) return f;
    // The caller reads the same column number from all three matrices, so the column counts must
    // agree. An 8-node solid needs 6 · 8 = 48 rows here.
    if (m->columns() != nres || m->rows() != rowsPerNode * e.nnod) return -6;
  }
  // An absent matrix adds nothing to the sum, because its vectors were cleared at the start.
  if (e.V.controlWords() + e.eps.controlWords() + e.sig.controlWords() > safe.NIWORK()) return -25;
  return 0;
}

Int frameColumn(const FrameMatrix& m, Int col, Real* out, Int room, bool& nonzero) {
  nonzero = false;
  const MdiCopy v = m.view();
  Int cp = 1, j = 0;
  frameColumnPlace(m, col, cp, j);
  // frameColumnPlace does not limit COL itself: a column below 1 gives a negative J and one past
  // the end a J beyond the last partition's width. Both are caught here.
  if (j < 0 || j >= v.cols(cp)) return -7;
  if (m.rows() > room) return -7;
  Int n = 0;
  for (Int rp = 1; rp <= v.NRP(); ++rp) {
    const Int h = v.rows(rp);
    // Addresses run through the row partitions first, then the column partitions: with NRP 2, CP 2
    // and RP 1 the index is 2 + 2 + 0 = 4.
    const Int a = m.ma[static_cast<std::size_t>(2 + (cp - 1) * v.NRP() + (rp - 1))];
    if (a <= 0) {
      std::fill(out + n, out + n + h, 0.0);
    } else {
      // Blocks are stored column by column, so the wanted column starts J · H words in: J 2 and H
      // 6 skip 12 words.
      Int at = a + j * h;
      MARD02(m.ma[0], at, h, out + n);
      if (safe.IERR() < 0) return -1;
      // This records that a block is stored, not that its values differ from zero.
      nonzero = true;
    }
    n += h;
  }
  return n;
}

// Unlike frameColumn this reads whole blocks, so the columns of one partition cost one transfer
// per stored block. CP must lie in 1 to NCP.
Int frameColumnPartition(const FrameMatrix& m, Int cp, Real* out, Int room) {
  const MdiCopy v = m.view();
  const Int rows = m.rows(), width = v.cols(cp);
  if (rows * width > room) return -7;
  Int n = 0;
  for (Int rp = 1; rp <= v.NRP(); ++rp) {
    const Int h = v.rows(rp);
    const Int a = m.ma[static_cast<std::size_t>(2 + (cp - 1) * v.NRP() + (rp - 1))];
    if (a <= 0) {
      for (Int j = 0; j < width; ++j) std::fill_n(out + n + j * rows, h, 0.0);
    } else if (v.NRP() == 1) {
      Int at = a;
      MARD02(m.ma[0], at, h * width, out);
      if (safe.IERR() < 0) return -1;
    } else {
      // The block holds its columns of H rows one after the other: each goes to its column's
      // rows of this partition.
      static thread_local std::vector<Real> block;
      block.resize(static_cast<std::size_t>(h * width));
      Int at = a;
      MARD02(m.ma[0], at, h * width, block.data());
      if (safe.IERR() < 0) return -1;
      // Column J of the block lands at N + J · ROWS. With 5 rows in all, 3 of them in earlier
      // partitions, column 1 goes to OUT offset 3 + 5 = 8.
      for (Int j = 0; j < width; ++j) std::copy_n(block.data() + j * h, h, out + n + j * rows);
    }
    n += h;
  }
  return rows;
}

// With column starts 1, 4, 9, column 5 gives CP 2 and J 1. The search stops at the last partition
// even when COL lies beyond it.
void frameColumnPlace(const FrameMatrix& m, Int col, Int& cp, Int& j) {
  const MdiCopy v = m.view();
  cp = 1;
  while (cp < v.NCP() && v.colStart(cp + 1) <= col) ++cp;
  j = col - v.colStart(cp);
}

void frameResultCase(const StressCall& c, Int k, Int nres, bool& realPart, Int& ires, Int& icplx) {
  // A last column with no real part pending has no partner to follow, so its case number is read
  // directly and it is taken as real. If a real part is pending, this column completes the pair
  // and goes through columnCase.
  if (k == nres && !realPart) {
    ires = ICDR00(80, c.IPMRES + k);
    icplx = 0;
  } else {
    columnCase(c.IPMRES, k, realPart, ires, icplx);
  }
}

std::string solidStressHeading(Int ILOOP) {
  return std::string(ILOOP <= 4 ? " ELEMENT DDVECTOR POINT    X          Y          Z"
                                : " ELEMENT LOADCASE POINT    X          Y          Z") +
         std::string(10, ' ') + "SIGX       SIGY       SIGZ" + std::string(7, ' ') +
         "TAUXY      TAUXZ      TAUYZ";
}

// The fields before TAG fill 126 columns: three integers of 7, nine reals of 11 and the blanks
// between them. The heading's spacing depends on these widths.
std::string solidStressLine(Int user, Int k, Int point, Real x, Real y, Real z, const Real* sig,
                            std::string_view tag) {
  std::string line = fld(user, 7) + fld(k, 7) + fld(point, 7) + " ";
  for (Real v : {x, y, z}) line += realField("(1PE11.3)", v);
  line += " ";
  for (int q = 0; q < 3; ++q) line += realField("(1PE11.3)", sig[q]);
  line += " ";
  for (int q = 3; q < 6; ++q) line += realField("(1PE11.3)", sig[q]);
  line += "   " + std::string(tag);
  return line;
}

void printSolidStressBlock(Int ILOOP, Int user, Int k, Int NSP, const Real* XS, const Real* YS,
                           const Real* ZS, const Real* SIG, std::string_view tag,
                           const Int* order) {
  CHGPAG(static_cast<Int4>(NSP + 2));
  WRLINE(std::string_view(solidStressHeading(ILOOP)));
  for (Int i = 0; i < NSP; ++i) {
    // ORDER is 1-based. An order of 3, 1, 2 prints point 3 first, with its stresses taken from SIG
    // + 12.
    const Int p = order != nullptr ? order[i] - 1 : i;
    WRLINE(std::string_view(solidStressLine(user, k, p + 1, XS[p], YS[p], ZS[p], SIG + 6 * p, tag)));
  }
}

// N must not exceed the NSP chosen for the element, since the frame's buffers are sized from that
// number.
void takeKernelPoints(Int n, const Real* sig, const Real* x, const Real* y, const Real* z,
                      Real* SIG, Real* XS, Real* YS, Real* ZS) {
  std::copy(sig, sig + 6 * n, SIG);
  std::copy(x, x + n, XS);
  std::copy(y, y + n, YS);
  std::copy(z, z + n, ZS);
}

Int solidStresses(const StressCall& c, const SolidStressKind& kind,
                  const SolidStressChoice& choose, const SolidStressKernel& kernel) {
  const Int ipsw = safe.IPSW07();
  Int IERR = 0;
  auto fail = [&](Int flag) {
    stressErrorBlock(kind.name, flag, c, kind.parameterLines);
    return flag;
  };
  if (ipsw > 3) {
    writeMessage(" ENTERING " + std::string(kind.name));
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IELT =" + fld(c.IELT, 5) + "  ISE =" + fld(c.ISE, 5) + "  IPRINT =" +
                 fld(c.IPRINT, 3) + "   ISTOR =" + fld(c.ISTOR, 3) + "  IPMPAC=" +
                 fld(c.IPMPAC, 3) + "  NGELM =" + fld(c.NGELM, 3));
  }
  // The element and the work buffers below are kept per thread between calls, so neither CHOOSE
  // nor KERNEL may call solidStresses again on the same thread.
  static thread_local StressFrameElement e;
  e.clear();
  if (const Int f = frameNodes(c, kind.nnod, e); f < 0) return fail(f);
  if (frameFreedoms(e) < 0) return fail(-3);
  // The upper limit matches the room of `column`. The lower one asks for three freedoms at each
  // node, 24 for an 8-node solid.
  if (e.ndoft < 3 * kind.nnod || e.ndoft > kind.maxFreedoms) return fail(-65);
  Real D[36] = {}, T[9] = {};
  {
    Int f = 0;
    DMAT86(D, T, c.IELT, c.ISE, gelmInteger(c, kind.materialWord), safe.IW(), safe.IPSW03(), f);
    if (f < 0) return fail(-3);
  }
  SolidStressPoints points;
  if (const Int f = choose(e, D, points); f < 0) return fail(f);
  else IERR = f;
  if (const Int f = frameMatrices(c, e); f < 0) return fail(f);

  const Int nsp = points.NSP, nres = e.V.columns(), nnod = kind.nnod;
  static thread_local std::vector<Real> column, sigma, xs, ys, zs, xyz, record;
  static thread_local std::vector<Int> ipoint, ixpos;
  column.resize(static_cast<std::size_t>(kind.maxFreedoms));
  // At least one point's room is kept, even for a count of 0.
  sigma.assign(static_cast<std::size_t>(6 * std::max<Int>(nsp, 1)), 0.0);
  xs.assign(static_cast<std::size_t>(std::max<Int>(nsp, 1)), 0.0);
  ys = xs, zs = xs;
  xyz.resize(static_cast<std::size_t>(3 * std::max<Int>(nsp, 1)));
  // One buffer serves both record kinds and is sized for their sum: 9 + NCUT + 4 · NSP for the
  // points and 5 + 12 · NSP for complex stresses. With 8 points and no empty words that is 41 +
  // 101 = 142.
  record.assign(static_cast<std::size_t>(9 + points.NCUT + 4 * nsp + 5 + 12 * nsp), 0.0);
  ipoint.resize(static_cast<std::size_t>(nsp));
  ixpos.resize(static_cast<std::size_t>(nsp));
  // Both tables must cover all points, otherwise both are replaced by the defaults: records 1, 2,
  // 3 at positions 1, 5, 9.
  const bool laidOut = static_cast<Int>(points.IPOINT.size()) >= nsp &&
                       static_cast<Int>(points.IXPOS.size()) >= nsp;
  const bool ordered = static_cast<Int>(points.printOrder.size()) >= nsp;
  for (Int i = 0; i < nsp; ++i) {
    const auto q = static_cast<std::size_t>(i);
    ipoint[q] = laidOut ? points.IPOINT[q] : i + 1;
    ixpos[q] = laidOut ? points.IXPOS[q] : 4 * i + 1;
  }
  const Int nrec = static_cast<Int>(record.size());
  std::array<Real, 6 * StressFrameElement::kMaxNodes> disg{}, epsoi{}, sigoi{};
  const Int user = gelmInteger(c, 1);
  // `realPart` must live across the loop, because it tells the next column that it completes a
  // complex pair.
  bool realPart = false, pointsWritten = false;
  Int ires = 0, handled = 0;
  for (Int k = 1; k <= nres; ++k) {
    ++handled;
    Int icplx = 0;
    if (c.ISTOR > 0) {
      frameResultCase(c, k, nres, realPart, ires, icplx);
      if (safe.IERR() < 0) return fail(-1);
    }
    bool nonzero = false;
    const Int got = frameColumn(e.V, k, column.data(), kind.maxFreedoms, nonzero);
    if (got == -1) return fail(-1);
    // V must supply exactly NDOFT values, since the freedom index below refers to positions in
    // that column.
    if (got < 0 || got != e.ndoft) return fail(kind.gatherFlag);
    // IBLO holds 1-based positions in the gathered column, so an entry of 7 takes `column[6]`.
    // This reorders the values to three per node, as the kernel expects.
    for (Int m = 0; m < 3 * nnod; ++m)
      disg[static_cast<std::size_t>(m)] = column[static_cast<std::size_t>(e.iblo[static_cast<std::size_t>(m)] - 1)];
    bool strains = false, stresses = false;
    // Cleared for each column, so that without a matrix the kernel gets zeros and not the previous
    // column's values.
    epsoi.fill(0.0), sigoi.fill(0.0);
    if (e.eps.present) {
      const Int n = frameColumn(e.eps, k, epsoi.data(), 6 * nnod, strains);
      if (n == -1) return fail(-1);
      if (n < 0) return fail(-6);
    }
    if (e.sig.present) {
      const Int n = frameColumn(e.sig, k, sigoi.data(), 6 * nnod, stresses);
      if (n == -1) return fail(-1);
      if (n < 0) return fail(-6);
    }
    if (ipsw > 2) PRRM30(disg.data(), 3 * nnod, 1, "DISG", c.ISE);
    const Int f = kernel(e, D, disg.data(), initialStateFlag(strains, stresses), epsoi.data(),
                         sigoi.data(), sigma.data(), xs.data(), ys.data(), zs.data());
    if (f < 0) return fail(-3);
    if (ipsw > 2) PRRM30(sigma.data(), 6, nsp, " SIG", c.ISE);
    // The points are written once, and only after a kernel call, because the kernel supplies their
    // coordinates. They must precede the first stress record.
    if (c.ISTOR > 0 && !pointsWritten) {
      for (Int i = 0; i < nsp; ++i) {
        const auto q = static_cast<std::size_t>(i);
        xyz[3 * q] = xs[q], xyz[3 * q + 1] = ys[q], xyz[3 * q + 2] = zs[q];
      }
      Int g = 0;
      DPOI74(c.ISE, kind.eltyp, points.NOI, points.NOJ, points.NOK, nsp, 0, points.NCUT,
             points.ICOREF, ipoint.data(), ixpos.data(), xyz.data(), nullptr, nrec, record.data(),
             g);
      if (g < 0) return fail(-3);
      pointsWritten = true;
    }
    if (c.IPRINT > 1)
      printSolidStressBlock(c.ILOOP, user, k, nsp, xs.data(), ys.data(), zs.data(), sigma.data(),
                            kind.tag, ordered ? points.printOrder.data() : nullptr);
    if (ipsw > 2) {
      // The trace passes 5 and so has the LOADCASE heading whatever ILOOP is. It also keeps kernel
      // order.
      writeMessage(solidStressHeading(5));
      for (Int p = 0; p < nsp; ++p) {
        const auto q = static_cast<std::size_t>(p);
        writeMessage(solidStressLine(user, k, p + 1, xs[q], ys[q], zs[q], sigma.data() + 6 * p, kind.tag));
      }
    }
    if (c.ISTOR > 0) {
      Int g = 0;
      VSTR74("RVSTRESS", ires, c.ISE, kind.eltyp, icplx, -1, nsp, 6, ipoint.data(), sigma.data(),
             nrec, record.data(), g);
      if (g < 0) return fail(-3);
    }
  }
  if (handled != nres) return fail(kind.countFlag);
  // Catches a data-handling error still standing in /SAFE/ after the loop, before success is
  // reported.
  if (safe.IERR() < 0) return fail(-1);
  if (ipsw > 3) writeMessage(" LEAVING " + std::string(kind.name));
  return IERR;
}

}  // namespace pelmox
