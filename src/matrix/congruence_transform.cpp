// Congruence transformation with a block-diagonal matrix: CTRA21 and CTRA20. Each block of A
// is read once, T(o,o) once per block column, and the five slots of WORK (A(u,o), T(u,u),
// C(u,o), the intermediate T(u,u)' A(u,o), T(o,o)) are the whole working set. Zero blocks of A
// are neither read nor produce a write. All operand types and sizes are checked before C is
// cleared or any block is read, so that a refused call leaves C as it was.
#include "matrix/congruence_transform.hpp"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "matrix/incore_block_operations.hpp"
#include "matrix/incore_products.hpp"
#include "matrix/matrix_messages.hpp"
#include "matrix/supermatrix_block_entries.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "matrix/supermatrix_zeroing.hpp"
#include "datahandling/work_arrays.hpp"

namespace pelmox {

namespace {

void writeCtra20Error(std::string_view text) {
  writeIW("(/,1X,'** ERROR FROM CTRA20 **')");
  writeIW("(1X,A)", {std::string(text)});
}

void writeTypeNotAllowed(Int type) {
  writeIW("(/,1X,'** ERROR FROM CTRA20 **')");
  writeIW("(1X,'ERROR, SUPERMATRIX TYPE',I4,' NOT ALLOWED.')", {type});
}

// Whether every block (u, o), u <= o, of C and of A fits T(u,u) and T(o,o); RC1, CB1, CC1, CT1
// receive the four numbers of the first misfit.
bool blocksFit(const MdiCopy& a, const MdiCopy& t, const MdiCopy& c, Int (&numbers)[4]) {
  const Int n = c.blockColumns();
  // The partition counts must agree before the loop below indexes partitions 1 to n in all three
  // matrices. On this exit the four numbers are partition counts (C rows, A rows, C columns, T),
  // not block sizes.
  if (t.NRP() != n || a.NRP() != n || a.blockColumns() != n) {
    numbers[0] = c.NRP(), numbers[1] = a.NRP(), numbers[2] = n, numbers[3] = t.NRP();
    return false;
  }
  // Only blocks on or above the diagonal are compared, the same ones CTRA20 visits. T's row sizes
  // serve for both directions because its blocks are square: with T(1,1) of order 3 and T(2,2) of
  // order 5, block (1,2) of A and of C must be 3 x 5.
  for (Int o = 1; o <= n; ++o)
    for (Int u = 1; u <= o; ++u) {
      const Int tu = t.rows(u), to = t.rows(o);
      if (c.rows(u) != tu || c.cols(o) != to || a.rows(u) != tu || a.cols(o) != to) {
        numbers[0] = c.rows(u), numbers[1] = a.cols(o), numbers[2] = c.cols(o), numbers[3] = tu;
        return false;
      }
    }
  return true;
}

}  // namespace

// Walks C by block columns. For each o, T(o,o) stays in slot 5 while u runs from 1 to o; slot 1
// takes A(u,o), slot 2 T(u,u), slot 4 the half product and slot 3 the finished block, which is
// written before the next u reuses the slots.
void CTRA20(const Int* MDIA, const Int* MDIT, const Int* MDIC, Int NEXT, Real* WORK, Int LBLK,
            Int NSLOT, Int IW, Int& IERR) {
  IERR = 0;
  const MdiCopy a{MDIA}, t{MDIT}, c{MDIC};
  if (t.type() != kDiagonalVector && t.type() != kBlockDiagonal) {
    IERR = -6;
    return writeTypeNotAllowed(t.type());
  }
  if (NSLOT < 5) {
    IERR = -6;
    return writeCtra20Error("COMMON WORK must be increased ");
  }
  Int numbers[4] = {};
  if (!blocksFit(a, t, c, numbers)) {
    IERR = -6;
    writeCtra20Error("ERROR IN DIMENSIONS");
    writeIW("(1X,'ERROR IN DIMENSIONS',' RC1, CB1, CC1, CT1',1X,'                   ',4I6)",
            {numbers[0], numbers[1], numbers[2], numbers[3]});
    return;
  }
  // Entry 0 stays null so that the index equals the slot number. With LBLK = 1000, slot 3 starts
  // at WORK + 2000.
  Real* slot[6] = {nullptr};
  for (Int s = 1; s <= 5; ++s) slot[s] = WORK + (s - 1) * LBLK;
  auto span = [&](Int s) { return std::span<Real>(slot[s], static_cast<std::size_t>(LBLK)); };
  const bool vectors = t.type() == kDiagonalVector;
  const bool symmetricC = c.type() == kSymmetric;
  const Int n = c.blockColumns();
  // Reads T(p,p) into slot s and reports its own failures, so callers just return. A negative
  // status of GETS20 becomes IERR unchanged; a zero diagonal block ends the transformation with
  // -8.
  auto readT = [&](Int p, Int s) -> bool {
    Int rows = 0, cols = 0, idiag = 0, status = 0, id = 0;
    GETS20(p, p, MDIT, rows, cols, span(s), idiag, status, id);
    if (status < 0) {
      IERR = status;
      writeCtra20Error("ERROR RETURN FROM GETS20");
      return false;
    }
    if (status == 1) {
      IERR = -8;
      writeCtra20Error("ERROR,TRIED TO READ ZERO-MATRIX, IERB1=1");
      return false;
    }
    return true;
  };
  for (Int o = 1; o <= n; ++o) {
    // T(o,o) is read before A's column is looked at, so a zero diagonal block of T gives -8 even
    // when column o of A holds no data.
    if (!readT(o, 5)) return;
    const Int to = t.rows(o);
    for (Int u = 1; u <= o; ++u) {
      Int ar = 0, ac = 0, idiag = 0, status = 0, id = 0;
      GETS20(u, o, MDIA, ar, ac, span(1), idiag, status, id);
      if (status < 0) {
        IERR = status;
        return writeCtra20Error("ERROR RETURN FROM GETS20");
      }
      // A zero block of A gives a zero product, and nothing is written for it. C(u,o) then keeps
      // what it held, which is why CTRA21 clears C first unless |IOP| is 10 or more.
      if (status == 1) continue;
      if (status == 2) {
        // A rectangular A stored below its diagonal is never asked for; a transposed read of a
        // symmetric A cannot occur for u <= o.
        IERR = -6;
        return writeCtra20Error("ERROR RETURN FROM GETS20");
      }
      // On the diagonal T(u,u) is T(o,o), already in slot 5, so slot 2 is filled only for u < o,
      // and only once A(u,o) is known to have data.
      const Real* tuu = slot[5];
      if (u != o) {
        if (!readT(u, 2)) return;
        tuu = slot[2];
      }
      const Int tu = t.rows(u);
      Int flag = 0;
      // With diagonal vectors, element (r,c) of C is t_u(r) a(r,c) t_o(c): the first call scales
      // the rows into slot 4, the second the columns into slot 3. For t_u(r) = 2, a(r,c) = 3 and
      // t_o(c) = 5 the results are 6 and then 30.
      if (vectors) {
        MULD11(tuu, slot[1], slot[4], tu, ac, 2, 1, 2, flag);
        if (flag == 0) MULD11(slot[4], slot[5], slot[3], tu, to, 1, 1, 1, flag);
      } else if (u == o && symmetricC && to <= kScratchVectorLength) {
        MCON11(slot[5], slot[1], slot[3], to, to, flag);
      } else {
        // The half product T(u,u)' A(u,o) is tu x ac, and blocksFit has ensured that ac equals to,
        // so the second product can use T(o,o) as its right factor.
        MULT10(tuu, slot[1], slot[4], tu, tu, ac, 2, flag);
        if (flag == 0) MULT10(slot[4], slot[5], slot[3], to, tu, to, 1, flag);
      }
      if (flag != 0) {
        IERR = flag;
        return writeCtra20Error("ERROR RETURN FROM SUBMAT MULTIPLICATION");
      }
      // Blocks are stored as they are finished, so a failure further on leaves the earlier blocks
      // of the new C in place.
      PUTS20(u, o, MDIC, tu, to, span(3), 0, status, id);
      if (status < 0) {
        IERR = status;
        return writeCtra20Error("ERROR RETURN FROM PUTS20");
      }
    }
  }
  (void)NEXT;
  (void)IW;
}

void CTRA21(Int IART, Int IPT, Int IARA, Int IPA, Int IARC, Int IPC, Int IOP, Int& IERR) {
  IERR = 0;
  static Real timer[3] = {0, 0, 0};
  const bool trace = safe.IPSW02() >= 1;
  auto argumentLine = [&]() {
    writeIW("(1X,'IARA,IPA,IART,IPT,IARC,IPC,IOP=',I4,I8,I4,I8,I4,I8,I4)",
            {IARA, IPA, IART, IPT, IARC, IPC, IOP});
  };
  // IERR must be set before the call, since the heading prints it. The data-handling flag is
  // cleared for the dumps and put back afterwards, so that the caller sees the original failure
  // and not one raised by a dump.
  auto report = [&](std::string_view cause) {
    writeIW("(/,1X,'**ERROR IN CTRA21,IERR=',I4,/)", {IERR});
    writeIW("(1X,A)", {std::string(cause)});
    writeIW("(/,1X,'** ERROR DUMP FROM CTRA21 **',/)");
    argumentLine();
    const Int saved = safe.IERR();
    safe.IERR() = 0;
    writeIW("(/,1X,' The matrix A ')");
    DMCD03(IARA, IPA, 2);
    writeIW("(/,1X,' The matrix T ')");
    DMCD03(IART, IPT, 2);
    writeIW("(/,1X,' The matrix C ')");
    DMCD03(IARC, IPC, 2);
    safe.IERR() = saved;
  };
  if (trace) {
    writeIW("(/,1X,' Entering CTRA21 ')");
    argumentLine();
    TIMR00(timer[0], timer[1], timer[2], 2);
  }
  if (safe.IPSW02() >= 2) {
    // Trace level 2 prints with option 1, higher levels with option 3. A failed print is treated
    // as a data-handling error, before any operand is copied.
    const Int option = safe.IPSW02() == 2 ? 1 : 3;
    writeIW("(/,1X,' The matrix A ')");
    PRSM05(IARA, IPA, option);
    writeIW("(/,1X,' The matrix T ')");
    PRSM05(IART, IPT, option);
    if (safe.IERR() < 0) {
      IERR = -1;
      return report("ERROR FROM KELDAT DHS ");
    }
  }
  if (!validArray(IARA) || !validArray(IART) || !validArray(IARC) || IPA < 1 || IPT < 1 ||
      IPC < 1) {
    IERR = -1;
    return report("ERROR FROM KELDAT DHS ");
  }
  // The operands are copied and checked before C is touched.
  Int pos[3] = {}, next = 0;
  // Lays the three MDIs one behind the other in IWORK, with pos their starts and next the first
  // free word. Word 2 of each copy is replaced by the file of its block data, as CTRA20 expects.
  auto copyAll = [&]() -> bool {
    if (!copyOperandMdis({{IARA, IPA}, {IART, IPT}, {IARC, IPC}}, pos, next)) return false;
    for (Int k = 0; k < 3; ++k) {
      Int* m = &iwork(pos[k]);
      const MdiCopy copy{m};
      if (copy.type() >= 2 && copy.type() <= 5) m[1] = maFile(copy);
    }
    return !dhsFailed();
  };
  if (!copyAll()) {
    IERR = -1;
    return report("ERROR FROM KELDAT DHS ");
  }
  // next may point one past the end: with NIWORK = 1000, next = 1001 means that the copies fill
  // IWORK exactly, and 1002 is refused.
  if (next > safe.NIWORK() + 1) {
    IERR = -5;
    return report("COMMON IWORK must be increased ");
  }
  {
    const MdiCopy a{&iwork(pos[0])}, t{&iwork(pos[1])}, c{&iwork(pos[2])};
    if (t.type() != kDiagonalVector && t.type() != kBlockDiagonal) {
      IERR = -6;
      writeTypeNotAllowed(t.type());
      return report("ERROR IN MULT20 ");
    }
    // C cleared first would wipe an operand that shares its address array.
    const auto sharesMa = [&](const MdiCopy& x) {
      return x.IAMA() == c.IAMA() && x.IPMA() == c.IPMA();
    };
    if (sharesMa(a) || sharesMa(t)) {
      IERR = -6;
      return report("OUTPUT MATRIX OVERWRITING INPUT MATRIX");
    }
    const bool aOk = (a.type() == kSymmetric || a.type() == kRectangular) && mdiConsistent(a);
    const bool cOk = (c.type() == kSymmetric || c.type() == kRectangular) && mdiConsistent(c);
    if (!aOk || !cOk || !mdiConsistent(t)) {
      IERR = -6;
      writeTypeNotAllowed(aOk ? c.type() : a.type());
      return report("ERROR IN MULT20 ");
    }
  }
  // One slot length serves all three matrices, so it is derived from the largest sector size among
  // their files. This relies on word 2 of the copies holding the file, as copyAll left it.
  Int sector = 1;
  for (Int k = 0; k < 3; ++k) sector = std::max(sector, std::abs(NWSI02(iwork(pos[k] + 1))));
  const Int lblk = blockLength(sector);
  // Five slots are the minimum: with lblk = 4000, NWORK must be at least 20000. The quotient
  // passed to CTRA20 as NSLOT is then at least 5.
  if (safe.NWORK() < 5 * lblk) {
    IERR = -6;
    return report("COMMON WORK must be increased ");
  }
  if (std::abs(IOP) < 10) {
    Int flag = 0;
    ZERO21(IARC, IPC, flag);
    if (flag != 0) {
      IERR = flag;
      return report("ERROR RETURN FROM ZERO21");
    }
    // The copies are taken again after the clearing, so that CTRA20 works from the control data as
    // ZERO21 left it and not from the earlier state.
    if (!copyAll()) {
      IERR = -1;
      return report("ERROR FROM KELDAT DHS ");
    }
  }
  Int flag = 0;
  CTRA20(&iwork(pos[0]), &iwork(pos[1]), &iwork(pos[2]), next, WORK(), lblk, safe.NWORK() / lblk,
         safe.IW(), flag);
  if (flag != 0) {
    IERR = flag;
    return report("ERROR IN MULT20 ");
  }
  // Catches a data-handling failure that is still flagged although CTRA20 itself returned 0.
  if (dhsFailed()) {
    IERR = -1;
    return report("ERROR FROM KELDAT DHS ");
  }
  if (trace) {
    writeIW("(/,1X,' Leaving  CTRA21 ')");
    TIMR00(timer[0], timer[1], timer[2], 3);
  }
  if (safe.IPSW02() >= 3) {
    writeIW("(/,1X,' The matrix C ')");
    PRSM05(IARC, IPC, 2);
  }
}

}  // namespace pelmox
