// MERG91, MEGG52, MEGO52 and MEGR52. The blocks move through dense buffers with TRAM82, which
// reads and writes any rectangle of a supermatrix across its partitions. MERG91 keeps one list
// of counts per superelement in array 69 (a second call writes over the first one's list) and
// gives a list it took back when it fails; MEGR52 releases its product matrix on every path.
#include "superelement/generalised_merge.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "control/working_file_attach.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/flush_and_close.hpp"
#include "datahandling/safe_parameters.hpp"
#include "deps/blas_lapack.hpp"
#include "matrix/operand_products.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "shell/print_module.hpp"
#include "superelement/reduction_lines.hpp"

namespace pelmox {

namespace {

constexpr Int kMdi = 41;
constexpr Int kMa = 42;
constexpr Int kScratch = 9;
constexpr Int kCountList = 69;

// A submatrix buffer for TRAM82.
std::vector<Real> submatrixBuffer() {
  // One full submatrix of the largest order. The lower limit of 1 keeps data() usable when MAXSUB
  // is not positive.
  const auto m = static_cast<std::size_t>(std::max<Int>(safe.MAXSUB(), 1));
  return std::vector<Real>(m * m);
}

// Moves the NROW x NCOL rectangle at (ROW, COL) of supermatrix IP to (IOP -1) or from (IOP 1)
// A. False on a failure (a negative flag of TRAM82 or of the data handling system).
bool moveBlock(std::vector<Real>& a, Int ip, Int row, Int col, Int nrow, Int ncol, Int iop) {
  // The buffer is kept between calls on the same thread, but its contents are replaced each time,
  // so nothing carries over from one move to the next.
  static thread_local std::vector<Real> wsub;
  wsub = submatrixBuffer();
  // A read sizes and clears A itself. For a write the caller must already hold NROW times NCOL
  // values in A, column by column with NROW as the column length.
  if (iop < 0) a.assign(static_cast<std::size_t>(std::max<Int>(nrow * std::max<Int>(ncol, 1), 1)), 0.0);
  // An empty rectangle counts as moved, so callers need not test for it.
  if (nrow < 1 || ncol < 1) return true;
  Int f = 0;
  TRAM82(a.data(), kMdi, ip, row, col, nrow, ncol, wsub, iop, f);
  return f >= 0 && safe.IERR() >= 0;
}

// Rows and columns of supermatrix IP (a diagonal vector or symmetric: its order twice).
bool shapeOf(Int ip, Int& rows, Int& cols) {
  std::vector<Int> w;
  if (ip < 1 || !readMdi(kMdi, ip, w) || w.size() < 8) return false;
  const MdiCopy m{w.data()};
  // Starts count from 1 and one more start follows the last partition. Partitions of 3 and 4 rows
  // start at 1 and 4, the extra start is 8, and the order is 7.
  rows = m.rowStart(m.NRP() + 1) - 1;
  cols = m.type() == 5 ? m.colStart(m.NCP() + 1) - 1 : rows;
  return true;
}

// The NROW x COLS coupling IPGOSE of subelement ISE times the parent's node transformations,
// column-major in C: the columns of each supernode that the parent lists as transformed (array
// 20, its block index through array 28 when MPAR word 7 is positive) are multiplied by that
// node's block of the transformation matrix (slot 101). 0, or MEGO52's flag: -2 no
// transformation matrix or a block index outside it, -4 a read failure, -6 a block whose order
// is not the node's number of freedoms.
Int transformedCoupling(const SuperelementRecords& p, Int ISE, Int IPGOSE, Int NROW, Int COLS,
                        std::vector<Real>& C) {
  // Reads entry K, counted from 1, of the parent's list in the given control-data array. A failure
  // shows only in IERR, so it is tested after a group of reads.
  auto word = [&](Int slot, Int k) { return ICDR00(slot, p.slot(slot) + k - 1); };
  const Int maxsub = std::max<Int>(safe.MAXSUB(), 1);
  std::vector<Real> a;
  C.assign(static_cast<std::size_t>(NROW * COLS), 0.0);
  // The rows come in strips of at most MAXSUB: with 250 rows and MAXSUB 100 the strips have 100,
  // 100 and 50. Each strip has its own column length, so its columns are copied one by one to
  // their place in C.
  for (Int r = 0; r < NROW; r += maxsub) {
    const Int nr = std::min(maxsub, NROW - r);
    if (!moveBlock(a, IPGOSE, r + 1, 1, nr, COLS, -1)) return -4;
    for (Int j = 0; j < COLS; ++j)
      std::copy_n(a.data() + nr * j, nr, C.data() + r + NROW * j);
  }
  std::vector<Int> t;
  const Int tp = p.slot(101);
  if (tp < 1 || !readMdi(kMdi, tp, t) || t.size() < 8) return -2;
  const MdiCopy T{t.data()};
  const Int nigt = p.par(mparWord::NIGT), indexed = p.par(mparWord::IGT);
  Int c0 = 0;
  const Int n0 = word(mplcdSlot::MPIGC, ISE), n1 = word(mplcdSlot::MPIGC, ISE + 1);
  for (Int n = n0; n < n1; ++n) {
    const Int g = word(mplcdSlot::MIGC, n);
    // s becomes the number of freedoms of supernode g, summed over the nodes it lists. It is also
    // the number of columns the supernode takes in the coupling.
    Int s = 0;
    for (Int q = word(mplcdSlot::MPIOGC, g), q1 = word(mplcdSlot::MPIOGC, g + 1); q < q1; ++q) {
      const Int og = word(mplcdSlot::MIOGC, q);
      s += word(mplcdSlot::MSFOG, og + 1) - word(mplcdSlot::MSFOG, og);
    }
    // Block 0 stands for a node that is not transformed. Its columns stay as they are, but c0
    // still moves past them so that the next node finds its own.
    Int block = 0;
    for (Int k = 1; k <= nigt && block == 0; ++k)
      if (word(mplcdSlot::MIGT, k) == g) block = indexed > 0 ? word(mplcdSlot::MGTT, k) : k;
    if (safe.IERR() < 0) return -4;
    if (block != 0) {
      if (block < 1 || block > T.NRP()) return -2;
      // The transformation block must have the node's order, and the node's columns must lie
      // within C, or the product would reach beyond the array.
      if (T.rows(block) != s || c0 + s > COLS) return -6;
      std::vector<Real> tb;
      if (!moveBlock(tb, tp, T.rowStart(block), T.rowStart(block), s, s, -1)) return -4;
      // dgemm may not write over its own operand, so the product is formed apart and then copied
      // over the node's columns.
      std::vector<Real> product(static_cast<std::size_t>(NROW * s));
      const int m = static_cast<int>(NROW), ns = static_cast<int>(s), ld = static_cast<int>(NROW);
      const double one = 1.0, zero = 0.0;
      dgemm_("N", "N", &m, &ns, &ns, &one, C.data() + NROW * c0, &ld, tb.data(), &ns, &zero,
             product.data(), &ld, 1, 1);
      std::copy(product.begin(), product.end(), C.begin() + NROW * c0);
    }
    c0 += s;
  }
  return 0;
}

void kernelFailure(const char* name, Int flag, const std::string& inputs) {
  writeMessage(std::string(" *** ERROR RETURN FROM ") + name);
  writeMessage("     ERROR FLAG= " + intField(flag, 5));
  writeMessage(inputs);
}

// Nothing is printed up to switch 1. At 2 the name appears, and from 3 on also the inputs on entry
// or the flag on leaving.
void kernelTrace(const char* what, const char* name, const std::string& inputs, bool entering,
                 Int IERR) {
  const Int sw = safe.IPSW05();
  if (sw <= 1) return;
  writeMessage(std::string(what) + name);
  if (sw > 2) writeMessage(entering ? inputs : " IERR =" + intField(IERR, 5));
}

}  // namespace

// Copies a subelement's generalised stiffness (IM 1) or damping (IM 2) to the diagonal position in
// the parent that begins at row and column IIPG. The flag is -1 for a matrix that cannot be read
// or a missing target, -2 when the block does not fit or cannot be written, and -3 for a source of
// the wrong kind.
void MEGG52(Int IELT, Int IPGGSE, Int IIPG, Int IM, Int& IERR) {
  const std::string inputs = " IELT =" + intField(IELT, 8) + " IPGGSE =" + intField(IPGGSE, 9) +
                             " IIPG =" + intField(IIPG, 6) + " IM =" + intField(IM, 3);
  kernelTrace(" ENTERING SUBROUTINE ", "MEGG52", inputs, true, 0);
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    kernelFailure("MEGG52", flag, inputs);
  };
  // The target is slot 155 for the stiffness and 165 for the damping.
  const Int target = readMplcdSlot(mplcdStart(IELT), 145 + 10 * IM);
  std::vector<Int> w;
  if (safe.IERR() < 0 || target < 1 || !readMdi(kMdi, IPGGSE, w) || w.size() < 8) return fail(-1);
  const MdiCopy src{w.data()};
  if (src.blockColumns() != src.NRP()) return fail(-3);
  // The stiffness has to be a diagonal vector. The damping may be stored as symmetric or as a full
  // rectangle, and from the rectangle only the upper part is used.
  if ((IM == 1 && src.type() != 2) || (IM == 2 && src.type() != 5 && src.type() != 4))
    return fail(-3);
  Int trows = 0, tcols = 0;
  if (!shapeOf(target, trows, tcols)) return fail(-1);
  const Int n = src.rowStart(src.NRP() + 1) - 1;
  // Eight freedoms from IIPG = 6 take rows 6 to 13, so the target needs at least 13 rows.
  if (IIPG < 1 || IIPG - 1 + n > trows) return fail(-2);
  std::vector<Real> a;
  if (IM == 1) {
    // Every block of the stiffness must hold data: a diagonal without storage is no stiffness.
    MaWalker walk(src.IAMA(), src.IPMA(), src.NRP());
    Int entry = 0;
    while (walk.next(entry))
      if (entry <= 0) return fail(-3);
    if (safe.IERR() < 0) return fail(-1);
    // The move goes partition by partition of the source. The target may be divided elsewhere,
    // because the rectangles are given by row and column number.
    for (Int j = 1; j <= src.NRP(); ++j) {
      const Int r0 = src.rowStart(j), c = src.rows(j);
      if (!moveBlock(a, IPGGSE, r0, r0, c, c, -1)) return fail(-1);
      if (!moveBlock(a, target, IIPG - 1 + r0, IIPG - 1 + r0, c, c, 1)) return fail(-2);
    }
  } else {
    for (Int j = 1; j <= src.NRP(); ++j)
      for (Int i = 1; i <= src.NRP(); ++i) {
        // A symmetric target holds the blocks on and above its diagonal only.
        if (i > j) continue;
        const Int r0 = src.rowStart(i), c0 = src.colStart(j);
        if (!moveBlock(a, IPGGSE, r0, c0, src.rows(i), src.cols(j), -1)) return fail(-1);
        if (!moveBlock(a, target, IIPG - 1 + r0, IIPG - 1 + c0, src.rows(i), src.cols(j), 1))
          return fail(-2);
      }
  }
  kernelTrace(" LEAVING  SUBROUTINE ", "MEGG52", inputs, false, IERR);
}

void MEGO52(Int IELT, Int ISE, Int IPGOSE, Int IIPG, Int NROW, Int IM, Int& IERR) {
  const std::string inputs = " IELT =" + intField(IELT, 8) + " ISE =" + intField(ISE, 6) +
                             " IPGOSE =" + intField(IPGOSE, 9) + " IIPG =" + intField(IIPG, 6) +
                             " NROW =" + intField(NROW, 6) + " IM =" + intField(IM, 3);
  kernelTrace(" ENTERING SUBROUTINE ", "MEGO52", inputs, true, 0);
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    kernelFailure("MEGO52", flag, inputs);
  };
  // A subelement without this coupling adds nothing and is no error.
  if (IPGOSE < 1 || NROW < 1) return kernelTrace(" LEAVING  SUBROUTINE ", "MEGO52", inputs, false, 0);
  SuperelementRecords p;
  if (!p.read(IELT)) return fail(-1);
  const Int A = p.par(mparWord::NSF), B = p.par(mparWord::NIF);
  Int rows = 0, cols = 0;
  if (!shapeOf(IPGOSE, rows, cols)) return fail(-1);
  // The coupling must have as many rows as the subelement has generalised freedoms, or the rows
  // would fall into those of the next subelement.
  if (rows != NROW) return fail(-2);
  auto word = [&](Int slot, Int k) { return ICDR00(slot, p.slot(slot) + k - 1); };
  // The parent freedoms of the subelement's supernode freedoms, in the coupling's column order.
  std::vector<Int> freedom;
  const Int n0 = word(mplcdSlot::MPIGC, ISE), n1 = word(mplcdSlot::MPIGC, ISE + 1);
  for (Int n = n0; n < n1; ++n) {
    const Int g = word(mplcdSlot::MIGC, n);
    const Int q0 = word(mplcdSlot::MPIOGC, g), q1 = word(mplcdSlot::MPIOGC, g + 1);
    // Each supernode can stand for several nodes of the parent. The freedoms of a node run from
    // its own start up to the start of the next one.
    for (Int q = q0; q < q1; ++q) {
      const Int og = word(mplcdSlot::MIOGC, q);
      const Int f0 = word(mplcdSlot::MSFOG, og), f1 = word(mplcdSlot::MSFOG, og + 1);
      for (Int f = f0; f < f1; ++f) freedom.push_back(f);
    }
    if (safe.IERR() < 0) return fail(-1);
  }
  // This must hold before any column moves, since the column number is used below as an index into
  // the freedom list.
  if (static_cast<Int>(freedom.size()) != cols) {
    writeMessage("     THE COUPLING HAS" + intField(cols, 8) + " COLUMNS FOR" +
                 intField(static_cast<Int>(freedom.size()), 8) + " SUPERNODE FREEDOMS");
    return fail(-2);
  }
  const Int maxsub = std::max<Int>(safe.MAXSUB(), 1);
  std::vector<Real> a;
  // With transformed nodes in the parent the coupling is first taken times T, in memory.
  std::vector<Real> coupling;
  if (p.par(mparWord::NIGT) >= 1) {
    // This comes after the column check, and the result takes the place of the stored coupling for
    // every run below. A flag from it is passed on unchanged.
    const Int flag = transformedCoupling(p, ISE, IPGOSE, NROW, cols, coupling);
    if (flag != 0) return fail(flag);
  }
  // Runs of columns whose parent freedoms follow one another within one class go together.
  for (Int c = 0; c < cols;) {
    const Int f = freedom[static_cast<std::size_t>(c)];
    // Parent freedoms are numbered from 1 in the order S, I, R. The class chooses the target
    // matrix, and classStart turns the number into a column of it.
    const Int klass = f <= A ? 0 : (f <= A + B ? 1 : 2);
    const Int classStart = klass == 0 ? 0 : (klass == 1 ? A : A + B);
    const Int classEnd = klass == 0 ? A : (klass == 1 ? A + B : (1LL << 62));
    Int run = 1;
    // With A = 4, B = 3 and freedoms 3, 4, 5, 6, 10 the runs are 3-4 into columns 3-4 of S, 5-6
    // into columns 1-2 of I, and 10 into column 3 of R. Freedom 5 follows 4 but starts a new run,
    // because it belongs to another matrix.
    while (c + run < cols && freedom[static_cast<std::size_t>(c + run)] == f + run &&
           f + run <= classEnd)
      ++run;
    const Int target = p.slot(146 + 10 * IM + klass);
    if (target < 1) return fail(-5);
    for (Int r = 0; r < NROW; r += maxsub) {
      const Int nr = std::min(maxsub, NROW - r);
      // The memory copy is empty unless the parent has transformed nodes, and then the run is read
      // from the file instead.
      if (coupling.empty()) {
        if (!moveBlock(a, IPGOSE, r + 1, c + 1, nr, run, -1)) return fail(-4);
      } else {
        a.resize(static_cast<std::size_t>(nr * run));
        for (Int j = 0; j < run; ++j)
          for (Int i = 0; i < nr; ++i)
            a[static_cast<std::size_t>(i + nr * j)] = coupling[static_cast<std::size_t>(r + i + NROW * (c + j))];
      }
      if (!moveBlock(a, target, IIPG + r, f - classStart, nr, run, 1)) return fail(-5);
    }
    c += run;
  }
  kernelTrace(" LEAVING  SUBROUTINE ", "MEGO52", inputs, false, IERR);
}

// Puts the generalised loads of subelement ISE into the parent's matrix Rg in slot 159, from row
// IIPG on. Depending on the parent's ILTG word the loads go in as they are or are first multiplied
// by a part of the matrix in slot 102.
void MEGR52(Int IELT, Int ISE, Int IPPGSE, Int IIPG, Int& IERR) {
  const std::string inputs = " IELT =" + intField(IELT, 8) + " ISE =" + intField(ISE, 6) +
                             " IPPGSE =" + intField(IPPGSE, 9) + " IIPG =" + intField(IIPG, 6);
  kernelTrace(" ENTERING SUBROUTINE ", "MEGR52", inputs, true, 0);
  IERR = 0;
  Int C = 0;
  // Clearing C makes a second call harmless, which matters when the last test fails after the
  // product has already been released.
  auto release = [&] {
    if (C > 0) RESM03(kMdi, C);
    C = 0;
  };
  auto fail = [&](Int flag) {
    release();
    IERR = flag;
    kernelFailure("MEGR52", flag, inputs);
  };
  SuperelementRecords p;
  if (!p.read(IELT)) return fail(-1);
  const Int L = p.slot(102), target = p.slot(159);
  // No loads in the subelement, or no matrix in slot 102 of the parent, means there is nothing to
  // merge.
  if (IPPGSE < 1 || L < 1) return kernelTrace(" LEAVING  SUBROUTINE ", "MEGR52", inputs, false, 0);
  if (target < 1) return fail(-2);
  const Int m = p.par(mparWord::ILTG);
  Int source = IPPGSE;
  // With -1 the subelement's load columns already serve as the parent's, so no product is formed
  // and C stays 0.
  if (m != -1) {
    auto word = [&](Int slot, Int k) { return ICDR00(slot, p.slot(slot) + k - 1); };
    // The part of the matrix in slot 102 that belongs to this subelement: its own number for 0,
    // part 1 for 2 and -2, and a lookup through MPRP, MLTT or both for the other values. A part
    // below 1 means no contribution and ends the routine without error.
    Int part = 0;
    if (m == 0) part = ISE;
    else if (m == 2 || m == -2) part = 1;
    else if (m == 1) part = word(mplcdSlot::MPRP, ISE);
    else part = m > 0 ? word(mplcdSlot::MPRP, word(mplcdSlot::MLTT, ISE)) : word(mplcdSlot::MLTT, ISE);
    if (safe.IERR() < 0) return fail(-1);
    if (part < 1) return kernelTrace(" LEAVING  SUBROUTINE ", "MEGR52", inputs, false, 0);
    C = MPAR03(kMdi, IPPGSE, kMdi, L, kMdi, kMa, 5, 1);
    // The product goes to the same file word that ALLG91 uses for Rg, and it lives there only
    // until release.
    Int file = fileTableWord(10);
    if (C > 0) ALSZ03(kMdi, C, file);
    if (C < 1 || safe.IERR() < 0) return fail(-1);
    Int inz = 0, ires = 0;
    MUPA21(kMdi, IPPGSE, kMdi, L, kMdi, C, part, kScratch, inz, ires);
    if (ires < 0) return fail(-2);
    source = C;
  }
  Int rows = 0, cols = 0, trows = 0, tcols = 0;
  if (!shapeOf(source, rows, cols) || !shapeOf(target, trows, tcols)) return fail(-1);
  // Too many rows would run into the next subelement or past the end. Fewer columns than the
  // target has are accepted, and the rest of the target is left alone.
  if (IIPG < 1 || IIPG - 1 + rows > trows || cols > tcols) return fail(-2);
  std::vector<Real> a;
  if (!moveBlock(a, source, 1, 1, rows, cols, -1)) return fail(-2);
  if (!moveBlock(a, target, IIPG, 1, rows, cols, 1)) return fail(-2);
  release();
  if (safe.IERR() < 0) return fail(-1);
  kernelTrace(" LEAVING  SUBROUTINE ", "MEGR52", inputs, false, IERR);
}

// Takes the requests from words 11 to 14 of KCTRM: stiffness, mass, damping and loads. The flag is
// -1 for data handling, -2 when a subelement does not fit or a merge routine fails, and -3 when
// the parent has no generalised freedoms.
void MERG91(Int IELT, const Int* KCTRM, const Int* KCTRS, Int& IERR) {
  const Int sw = safe.IPSW09();
  if (sw > 1) {
    writeMessage(" ENTERING SUBROUTINE MERG91");
    if (sw > 2) writeMessage(" WITH INPUT PARAMETERS IELT =" + intField(IELT, 8));
  }
  IERR = 0;
  Int list = 0, taken = 0, nse = 0;
  auto fail = [&](Int flag) {
    if (taken > 0) RECD03(kCountList, taken, nse);
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM MERG91");
    writeMessage("     ERROR FLAG =" + intField(flag, 5));
    writeMessage(" WITH INPUT PARAMETERS IELT =" + intField(IELT, 8));
  };
  StatusSegment m, s;
  if (safe.IERR() < 0 || !m.read(KCTRM)) return fail(-1);
  if (m(11) >= 0 && m(12) >= 0 && m(13) >= 0 && m(14) >= 0) {
    if (sw > 1) writeMessage(" LEAVING  SUBROUTINE MERG91");
    return;
  }
  if (!s.read(KCTRS)) return fail(-1);
  StepTimer timer;
  timer.start();
  SuperelementRecords p;
  if (!p.read(IELT)) return fail(-1);
  nse = p.word(mpcdWord::NSE);
  const Int subs = p.slot(mplcdSlot::MSETN), nif = p.par(mparWord::NIF), ngf = p.par(22);
  if (ngf < 1) return fail(-3);
  list = p.slot(kCountList);
  if (list < 1 && nse > 0) {
    list = taken = IACD03(kCountList, nse);
    if (safe.IERR() < 0) {
      // The request for the list failed, so fail must have nothing to give back.
      taken = 0;
      return fail(-1);
    }
  }
  bool stiff = false, mass = false, damp = false, load = false;
  Int iipg = 1, previous = 0;
  for (Int k = 1; k <= nse; ++k) {
    // The first row moves on by the count of the subelement before. Counts of 5, 0 and 8 give
    // first rows 1, 6 and 6, and the third subelement ends at row 13.
    iipg += previous;
    const Int L = ICDR00(mplcdSlot::MSETN, subs + k - 1);
    Int nlist = 0, attached = 0, e = 0;
    attachWorkingFile(L, nlist, attached, e);
    if (e < 0 || safe.IERR() < 0) return fail(-1);
    auto close = [&] {
      // Only a file attached by this pass is closed. Each way out of the pass after this point has
      // to call close, or the file would stay attached.
      if (nlist == 1) MACL02(attached);
    };
    // The two couplings come from the entry of the subelement itself, while the other matrices and
    // the count are read from its master element.
    const Int w10 = elementEntryWord(L, 10), w11 = elementEntryWord(L, 11);
    const Int master = masterElement(L);
    if (master < 1 || safe.IERR() < 0) {
      close();
      return fail(-1);
    }
    const Int me = mplcdStart(master);
    const Int kgg = readMplcdSlot(me, 151), rg = readMplcdSlot(me, 154);
    const Int cgg = readMplcdSlot(me, 164), count = readMpcdWord(me, 21);
    if (safe.IERR() < 0) {
      close();
      return fail(-1);
    }
    Int at = list + k - 1;
    // The count is stored even when it is zero, so that entry k of the list always belongs to
    // subelement k.
    SCDW00(kCountList, at, count);
    previous = count;
    if (count > 0) {
      // The count must agree with the subelement's matrices and fit the parent's freedoms.
      Int rows = 0, cols = 0;
      const bool fits = iipg - 1 + count <= ngf;
      // A subelement without a stiffness matrix cannot be compared and passes this test. If the
      // stiffness is requested, MEGG52 then reports it.
      const bool agrees = kgg < 1 || (shapeOf(kgg, rows, cols) && rows == count);
      if (!fits || !agrees) {
        writeMessage("     GENERALIZED DOFS OF SUBELEMENT" + intField(k, 6) + ":" +
                     intField(count, 8) + " IN ITS CONTROL DATA," + intField(rows, 8) +
                     " IN ITS MATRICES," + intField(ngf, 8) + " IN THE PARENT");
        close();
        return fail(-2);
      }
      Int f = 0;
      if (m(11) < 0) {
        MEGG52(IELT, kgg, iipg, 1, f);
        stiff = stiff || f == 0;
      }
      // Each step runs only while f is not negative, so the first failure skips the remaining ones
      // and reaches the test below.
      if (f >= 0 && m(12) < 0) {
        MEGO52(IELT, k, w10, iipg, count, 1, f);
        // An absent coupling also returns 0, so the flag is raised only when there was a matrix to
        // merge. It decides below whether results are moved.
        mass = mass || (f == 0 && w10 > 0);
      }
      if (f >= 0 && m(13) < 0 && cgg > 0) {
        MEGG52(IELT, cgg, iipg, 2, f);
        if (f >= 0) MEGO52(IELT, k, w11, iipg, count, 2, f);
        damp = damp || f == 0;
      }
      if (f >= 0 && m(14) < 0 && rg > 0) {
        MEGR52(IELT, k, rg, iipg, f);
        load = load || (f == 0 && p.slot(102) > 0);
      }
      if (f < 0) {
        close();
        return fail(-2);
      }
    }
    close();
  }
  // The slots are read again before any is changed, so that the writes below start from the stored
  // values.
  if (!p.rereadSlots()) return fail(-1);
  p.setSlot(kCountList, list);
  // Without internal freedoms the merged matrices are the superelement's results at once.
  if (nif == 0) {
    auto move = [&](Int from, Int to) {
      const Int v = p.slot(from);
      // The old slot is cleared as the new one is filled, so that a matrix never belongs to two
      // slots.
      p.setSlot(from, 0);
      p.setSlot(to, v);
    };
    if (stiff) move(155, 151);
    if (load) move(159, 154);
    if (!p.writeSlots()) return fail(-1);
    if (mass) {
      // The couplings go to words 10 and 11 of the element entry, the places from which this
      // routine takes them when this superelement is in turn a subelement.
      const Int v = p.slot(158);
      p.setSlot(158, 0);
      if (!p.writeSlots() || !p.writeWord(10, v)) return fail(-1);
    }
    if (damp) {
      const Int v = p.slot(168);
      p.setSlot(168, 0);
      if (!p.writeSlots() || !p.writeWord(11, v)) return fail(-1);
    }
  }
  if (!p.writeSlots()) return fail(-1);
  // From here the list is entered in the superelement's slots, so a later failure must not give it
  // back.
  taken = 0;
  m(11) = m(11) < 0 ? -m(11) : m(11);
  m(12) = m(12) < 0 ? -m(12) : m(12);
  // Damping and load requests are marked done only when something was merged. Otherwise their
  // words stay negative, unlike those of stiffness and mass.
  if (damp) m(13) = m(13) < 0 ? -m(13) : m(13);
  if (load) m(14) = m(14) < 0 ? -m(14) : m(14);
  if (!m.write()) return fail(-1);
  if (s.N > 0) {
    // A finished merge sets word 7 of KCTRS to -1 if the segment reaches that far.
    if (s.has(7)) s(7) = -1;
    if (!s.write()) return fail(-1);
  }
  timer.stop();
  if (stiff || mass || damp || load) {
    writeMessage(" MERGE OF GENERALIZED DOFS PERFORMED       " + timer.times());
    stepStatusLine("- MERGE OF GENERALIZED DOFS PERFORMED");
  }
  if (sw > 1) {
    writeMessage(" LEAVING  SUBROUTINE MERG91");
    if (sw > 2) writeMessage(" WITH OUPUT PARAMETERS IERR =" + intField(IERR, 5));
  }
}

}  // namespace pelmox
