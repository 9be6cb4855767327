// SRED61, AHIR51 and MASU60.
#include "superelement/column_block_condensation.hpp"

#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/block_substitution.hpp"
#include "matrix/supermatrix_additions.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_copy.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_products.hpp"
#include "matrix/supermatrix_views.hpp"
#include "superelement/matrix_table_print.hpp"
#include "superelement/prescribed_motion.hpp"
#include "superelement/reduction_lines.hpp"
#include "superelement/static_reduction.hpp"
#include "superelement/superelement_messages.hpp"

namespace pelmox {

namespace {
constexpr Int kMdi = 41, kScratch = 9;

// Substitution with IPSW02 raised to 1 while it is 0.
void substitute(Int u, Int ia, Int ip, Int op, Int& e) {
  // IPSW02 is a switch shared through /SAFE/. Nothing returns between raising and restoring it, so
  // the caller gets its value back even when SUBS22 reports a failure in E.
  const Int keep = safe.IPSW02();
  if (keep == 0) safe.IPSW02() = 1;
  SUBS22(kMdi, u, ia, ip, op, e);
  safe.IPSW02() = keep;
}

// Copies the MA entries of the view (IA, IP) of block column J, rows 1..N (type 5, or type 4
// of one block when DIAGONAL) into the symmetric matrix's MA at (r, J).
bool copyAddresses(Int ia, Int ip, const std::vector<Int>& target, Int j, Int n, bool diagonal) {
  // TARGET is only a copy of the descriptor and supplies the place of the MA array. The addresses
  // themselves are written to the control array, so one copy serves every block column.
  std::vector<Int> v;
  if (!readMdi(ia, ip, v)) return false;
  const MdiCopy view{v.data()};
  const MdiCopy t{target.data()};
  for (Int r = 1; r <= n; ++r) {
    // A diagonal view holds a single block, its row 1, which belongs to row J of the symmetric
    // matrix.
    const Int row = diagonal ? j : r;
    const Int q = ICDR00(view.IAMA(), view.IPMA() + 1 + r);
    // The symmetric matrix stores its upper triangle column by column after two leading words.
    // Block (2, 3) is number 3 * 2 / 2 + 2 = 5 and lies at IPMA + 6; the diagonal block (3, 3)
    // follows at IPMA + 7.
    Int w = t.IPMA() + 1 + j * (j - 1) / 2 + row;
    SCDW00(t.IAMA(), w, q);
  }
  return safe.IERR() >= 0;
}
}  // namespace

// Carries the block addresses of view B, NR by NC blocks, back into matrix A from block (IR, IC)
// on. A product may give space to a block that was zero, and then only the MA array of the view
// knows the address. IERR is -1 for data handling, -3 for a wrong type, -4 for a view that does
// not match or fit, -5 for contradictory addresses.
void MASU60(Int IAMDIA, Int IPMDIA, Int IAMDIB, Int IPMDIB, Int IR, Int IC, Int NR, Int NC,
            Int ITYP, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW06() > 6;
  const std::string args = seField(IAMDIA, 6) + seField(IPMDIA, 8) + seField(IAMDIB, 6) +
                           seField(IPMDIB, 8) + seField(IR, 6) + seField(IC, 6) + seField(NR, 6) +
                           seField(NC, 6) + seField(ITYP, 4);
  if (trace) {
    writeMessage(" ENTERING MASU60");
    writeMessage("     WITH INPUT PARAMETERS: " + args);
  }
  std::vector<Int> a, b;
  auto fail = [&](Int f) {
    IERR = f;
    writeMessage(" *** ERROR RETURN FROM MASU60");
    writeMessage("     ERROR FLAG =" + seField(f, 5));
    writeMessage("     WITH INPUT PARAMETERS: " + args);
    seIntegerRows(" MDI OF MATRIX A :", a.data(), static_cast<Int>(a.size()));
    seIntegerRows(" MDI OF MATRIX B :", b.data(), static_cast<Int>(b.size()));
  };
  if (safe.IERR() < 0 || !readMdi(IAMDIA, IPMDIA, a) || !readMdi(IAMDIB, IPMDIB, b))
    return fail(-1);
  const MdiCopy ma{a.data()}, mb{b.data()};
  if (ITYP != 5 || ma.type() != 5) return fail(-3);
  if (mb.type() != 5 || mb.NRP() != NR || mb.NCP() != NC || IR < 1 || IC < 1 ||
      IR + NR - 1 > ma.NRP() || IC + NC - 1 > ma.NCP())
    return fail(-4);
  for (Int j = 1; j <= NC; ++j)
    for (Int i = 1; i <= NR; ++i) {
      const Int q = ICDR00(mb.IAMA(), mb.IPMA() + 1 + NR * (j - 1) + i);
      // A is stored by full block columns after two leading words. With 4 row partitions, IR = 2,
      // IC = 3 and i = j = 1 the offset is 1 + 4 * 2 + 2 = 11, which is block (2, 3).
      const Int pw = ma.IPMA() + 1 + ma.NRP() * (IC + j - 2) + IR + i - 1;
      const Int p = ICDR00(ma.IAMA(), pw);
      if (safe.IERR() < 0) return fail(-1);
      // Equal magnitude means the same space. A differing sign is left for the second loop, which
      // runs only when every block has passed this check.
      if (p == q || p == -q) continue;
      // A zero block of A (0 or -1, no space) whose view block was given space takes it.
      if (q > 0 && (p < 0 && p != -1 ? false : p <= 0)) {
        Int w = pw;
        SCDW00(ma.IAMA(), w, q);
        continue;
      }
      return fail(-5);
    }
  for (Int j = 1; j <= NC; ++j)
    for (Int i = 1; i <= NR; ++i) {
      const Int q = ICDR00(mb.IAMA(), mb.IPMA() + 1 + NR * (j - 1) + i);
      const Int pw = ma.IPMA() + 1 + ma.NRP() * (IC + j - 2) + IR + i - 1;
      // A still holds the address negated while the view has it positive, so A takes over the
      // positive sign.
      if (q > 0 && ICDR00(ma.IAMA(), pw) == -q) {
        Int w = pw;
        SCDW00(ma.IAMA(), w, q);
      }
    }
  if (safe.IERR() < 0) return fail(-1);
  if (trace) writeMessage(" LEAVING MASU60 ");
}

// Builds the scratch matrix that holds one block column of slot 109 during the substitution: the
// same row partitions, but a single column partition of MAXSUB columns. Its descriptor and MA
// array go into array ICCD, its blocks onto file IFK, and IPX returns the descriptor's address.
void AHIR51(Int IELT, Int IFK, Int ICCD, Int& IPX, Int& IERR) {
  IERR = 0;
  IPX = 0;
  if (safe.IPSW06() > 0) {
    writeMessage("Entering AHIR51                 ");
    writeMessage("    with input arguments :          ");
    writeMessage("    IELT   :  " + seField(IELT, 5));
    writeMessage("    IFK    :  " + seField(IFK, 5));
    writeMessage("    ICCD   :  " + seField(ICCD, 5));
  }
  auto fail = [&](Int label) {
    IERR = -1;
    writeMessage("*** ERROR RETURN FROM AHIR51 ***");
    writeMessage("    ERROR DETECTED IN LABEL " + seField(label, 5));
  };
  SuperelementRecords r;
  if (safe.IERR() < 0 || !r.read(IELT)) return fail(9000);
  const Int npki = r.par(mparWord::NPKI), kir = r.slot(109);
  // The longest record built here is the descriptor with NPKI + 10 words. This case returns -4
  // with its own message instead of a label.
  if (safe.NIWORK() < npki + 10) {
    IERR = -4;
    writeMessage("    Limit of COMMON /IWORK/ exceeded.");
    return;
  }
  // Two leading words, then one word per block. All blocks start at -1, none as a permanent zero,
  // which is why the trace below prints a constant 0.
  std::vector<Int> ma(static_cast<std::size_t>(npki + 2), -1);
  ma[0] = ma[1] = 0;
  const Int ipma = IACD03(ICCD, npki + 2);
  Int ip = ipma;
  if (safe.IERR() >= 0) NCDW01(ICCD, ip, npki + 2, ma.data());
  if (safe.IERR() < 0) return fail(9003);
  std::vector<Int> mdi;
  // The row partition is taken over word for word, so its length must agree with NPKI or the
  // column words set below would land in the wrong place.
  if (!readMdi(kMdi, kir, mdi) || MdiCopy{mdi.data()}.NRP() != npki) return fail(9002);
  // Cuts off the column partition of the source and leaves room for one column. With NPKI = 3 the
  // row starts fill words 8 to 11 and the column starts 1 and MAXSUB + 1 fill words 12 and 13.
  mdi.resize(static_cast<std::size_t>(npki + 10));
  mdi[3] = ICCD;
  mdi[4] = ipma;
  mdi[6] = 1;
  mdi[static_cast<std::size_t>(npki + 8)] = 1;
  mdi[static_cast<std::size_t>(npki + 9)] = safe.MAXSUB() + 1;
  IPX = IACD03(ICCD, npki + 10);
  ip = IPX;
  if (safe.IERR() >= 0) NCDW01(ICCD, ip, npki + 10, mdi.data());
  if (safe.IERR() < 0) return fail(9002);
  Int file = IFK;
  ALSM03(ICCD, IPX, file);
  if (safe.IERR() < 0) return fail(9004);
  if (safe.IPSW06() > 0) {
    writeMessage("    Total number of rowpartitions in");
    writeMessage("    scratch matrix Hir             :" + seField(npki, 5));
    writeMessage("    number of permanent zero blocks ");
    writeMessage("    in Hir                         :" + seField(0, 5));
  }
}

// Condenses the superelement matrix in place, one block column at a time, so that only a single
// column of the substituted coupling matrix needs space. For column J it copies the coupling
// blocks, does the first half of the substitution, updates row J of the reduced loads, does the
// second half, and then subtracts the products with the unchanged coupling matrix from blocks 1 to
// J of the reduced matrix.
void SRED61(Int IELT, Int IFK, Int& IERR) {
  IERR = 0;
  const Int psw = safe.IPSW06();
  Real clock = 0, cpu = 0, channel = 0;
  if (psw > 0) {
    writeMessage("Entering SRED61    ");
    writeMessage("    with input arguments :        ");
    writeMessage("    ielt,ifk             :  " + seField(IELT, 5) + seField(IFK, 5));
  }
  if (psw > 1) TIMR00(clock, cpu, channel, 0);
  // Every failure returns -1, whatever flag the called routine gave; only the printed label tells
  // which step it was.
  auto fail = [&](Int label) {
    IERR = -1;
    writeMessageBlanks(1);
    writeMessage("*** ERROR RETURN FROM SRED61 ***");
    writeMessage("    ERROR DETECTED IN LABEL " + seField(label, 5));
  };
  auto leave = [&] {
    if (psw > 1) {
      writeMessage("    Time used in sred61  :  ");
      TIMR00(clock, cpu, channel, 3);
    }
    if (psw > 0) writeMessage("Leaving SRED61     ");
  };
  // The address of this one word marks where the scratch use of array 9 begins; releaseScratch
  // gives back everything from here to the current top.
  const Int mark = IACD03(kScratch, 1);
  SuperelementRecords r;
  if (safe.IERR() < 0 || !r.read(IELT)) return fail(9001);
  const Int kir = r.slot(109), u = r.slot(117), nif = r.par(mparWord::NIF),
            nrf = r.par(mparWord::NRF), npki = r.par(mparWord::NPKI);
  Int e = 0;
  if (r.slot(223) > 0) {
    Int flags[21] = {};
    MERS80(IELT, flags);
    if (flags[0] < 0) return fail(9001);
  }
  RRED63(IELT, 0, e);
  if (e < 0) return fail(9001);
  if (psw > 5) {
    writeMessage(" MATRICES AFTER RRED63:");
    BEMS05(IELT, e);
  }
  auto releaseScratch = [&]() {
    const Int top = IACD03(kScratch, 0);
    if (safe.IERR() >= 0 && top > mark) RECD03(kScratch, mark, top - mark);
    return safe.IERR() >= 0;
  };
  if (nrf <= 0 || nif <= 0) {
    if (!releaseScratch()) return fail(9023);
    return leave();
  }
  // Read again after RRED63, before the pointers of the reduced matrices are taken from the
  // records.
  if (!r.read(IELT)) return fail(9001);
  const Int kred = r.word(mpcdWord::IPMDIK), rred = r.word(mpcdWord::IPMDIP),
            utri = r.slot(119);
  Int hir = 0;
  AHIR51(IELT, IFK, kScratch, hir, e);
  if (e < 0) return fail(9002);
  std::vector<Int> kredMdi, kirMdi, rredMdi;
  if (!readMdi(kMdi, kred, kredMdi) || !readMdi(kMdi, kir, kirMdi)) return fail(9004);
  if (rred > 0 && !readMdi(kMdi, rred, rredMdi)) return fail(9009);
  const Int npr = MdiCopy{kredMdi.data()}.NRP();
  const Int ncpR = rred > 0 ? MdiCopy{rredMdi.data()}.NCP() : 0;
  // Scratch matrix partitioned like the reduced matrix in both directions; it receives the
  // off-diagonal products before they are subtracted.
  const Int s = MPAR03(kMdi, kred, kMdi, kred, kScratch, kScratch, 4, 4);
  Int file = IFK;
  if (safe.IERR() >= 0 && s > 0) ALSM03(kScratch, s, file);
  if (safe.IERR() < 0 || s < 1) return fail(9004);
  const MdiCopy kirView{kirMdi.data()};
  Real* work = WORK();
  for (Int j = 1; j <= npr; ++j) {
    Int aj = 0;
    EXSU60(kMdi, kir, kScratch, aj, 1, j, npki, 1, 5, e);
    if (e < 0) return fail(9005);
    const Int wj = kirView.cols(j);
    Int h = hir;
    // The scratch column is MAXSUB wide. For a narrower block column, say 25 columns, H becomes a
    // view of its first 25 columns; H starts again from the full matrix on each pass.
    if (wj != safe.MAXSUB()) {
      EXCO80(kScratch, hir, 1, wj, 0, work, h, e);
      if (e < 0) return fail(9006);
    }
    // The substitution overwrites H, so it works on a copy: later products still need the original
    // coupling blocks.
    TRAM21(kScratch, aj, kScratch, h, 1, e);
    if (e < 0) return fail(9007);
    substitute(u, kScratch, h, 1, e);
    if (e < 0) return fail(9008);
    // The load product needs the half-substituted column, so it must stand between the two
    // substitutions.
    if (rred > 0) {
      Int rv = 0;
      EXSU60(kMdi, rred, kScratch, rv, j, 1, 1, ncpR, 5, e);
      if (e < 0) return fail(9009);
      MULT21(kScratch, h, kMdi, utri, kScratch, rv, -12, e);
      if (e < 0) return fail(9010);
      // The product may have given space to zero blocks of the view, so their addresses go back
      // into the load matrix.
      MASU60(kMdi, rred, kScratch, rv, j, 1, 1, ncpR, 5, e);
      if (e < 0) return fail(9009);
    }
    substitute(u, kScratch, h, -1, e);
    if (e < 0) return fail(9011);
    // Only the upper triangle is formed. For J = 3 the coupling columns 1 and 2 times H give
    // blocks (1, 3) and (2, 3); column 1 has nothing above its diagonal.
    if (j > 1) {
      Int kv = 0, kprev = 0, sv = 0;
      EXSU60(kMdi, kred, kScratch, kv, 1, j, j - 1, 1, 5, e);
      if (e < 0) return fail(9014);
      EXSU60(kMdi, kir, kScratch, kprev, 1, 1, npki, j - 1, 5, e);
      if (e < 0) return fail(9015);
      EXSU60(kScratch, s, kScratch, sv, 1, j, j - 1, 1, -5, e);
      if (e < 0) return fail(9016);
      MULT21(kScratch, kprev, kScratch, h, kScratch, sv, 2, e);
      if (e < 0) return fail(9017);
      ADDM21(kScratch, kv, kScratch, sv, kScratch, kv, -1, e);
      // MASU60 accepts only type 5 matrices, so the symmetric reduced matrix gets its addresses
      // through copyAddresses.
      if (e < 0 || !copyAddresses(kScratch, kv, kredMdi, j, j - 1, false)) return fail(9018);
    }
    Int kjj = 0, aj2 = 0;
    EXSU60(kMdi, kred, kScratch, kjj, j, j, 1, 1, 4, e);
    if (e < 0) return fail(9012);
    EXSU60(kMdi, kir, kScratch, aj2, 1, j, npki, 1, 5, e);
    if (e < 0) return fail(9013);
    // The diagonal block is updated directly in its view, without the scratch matrix S.
    MULT21(kScratch, h, kScratch, aj2, kScratch, kjj, -12, e);
    if (e < 0 || !copyAddresses(kScratch, kjj, kredMdi, j, 1, true)) return fail(9019);
  }
  // Both scratch matrices are released while their descriptors still exist in array 9;
  // releaseScratch then removes those descriptors.
  RESM03(kScratch, hir);
  if (safe.IERR() < 0) return fail(9020);
  RESM03(kScratch, s);
  if (safe.IERR() < 0) return fail(9021);
  if (!releaseScratch()) return fail(9023);
  if (!r.writeWord(mpcdWord::IPMDIK, kred)) return fail(9024);
  leave();
}

}  // namespace pelmox
