// MLUM52 and RMER80. MLUM52 fills each diagonal matrix completely before the subelement's entry
// word 8 is switched to it, so that a failure leaves the consistent mass in place.
#include "superelement/merge_release.hpp"

#include <array>
#include <span>
#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/flush_and_close.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_copy.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "superelement/saved_working_files.hpp"
#include "superelement/output_selection.hpp"
#include "superelement/reduction_lines.hpp"

namespace pelmox {

namespace {
// Changes the reduced matrices of a superelement's subelements during the merge. MLUM52 turns each
// full mass matrix into a scaled diagonal, and RMER80 gives back matrices or file space according
// to the output options. Both walk the subelements through array 14, which yields an element type
// number, and from it compute the place of that type's entry. Because subelements may share a
// type, the changes are written to the entry or matrix description at once, and a later subelement
// of the same type finds the work done.
constexpr Int kMdi = 41;
constexpr Int kMa = 42;

// A supernode of a subelement: its first row in the subelement's matrix, its freedom count and
// the direction code of each freedom.
struct Supernode {
  // Rows count from 1, and the codes vector has one element for each of the n freedoms, in row
  // order.
  Int row = 0, n = 0;
  std::vector<Int> codes;
};
}  // namespace

// Works on one subelement at a time in two passes: the first gathers totals per direction from all
// blocks of the mass, the second scales the diagonal terms with them. Subelements handled before a
// failure keep their new diagonal.
void MLUM52(Int IELT, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW05() > 1;
  if (trace) {
    writeMessage(" ENTERING SUBROUTINE MLUM52");
    if (safe.IPSW05() > 2) writeMessage(" WITH INPUT PARAMETERS IELT =" + intField(IELT, 8));
  }
  Int handle = 0, attached = 0;
  // Detaches the subelement's file when one is attached, so an error exit inside the loop must
  // leave the attached flag true to the actual state.
  auto fail = [&](Int f) {
    IERR = f;
    if (attached > 0) MACL02(handle);
    writeMessage(" *** ERROR RETURN FROM MLUM52");
    writeMessage("     ERROR FLAG= " + intField(f, 5));
    writeMessage(" WITH INPUT PARAMETERS IELT =" + intField(IELT, 8));
  };
  SuperelementRecords p;
  if (!p.read(IELT)) return fail(-1);
  const Int nse = p.word(mpcdWord::NSE);
  const Int s14 = p.slot(14), s15 = p.slot(15), s16 = p.slot(16), s17 = p.slot(17),
            s55 = p.slot(55);
  const Int massFile = fileTableWord(8), scratch = fileTableWord(46);
  const Int maxsub = safe.MAXSUB();
  std::vector<Real> wsub(static_cast<std::size_t>(std::max<Int>(maxsub * maxsub, 1)));
  for (Int k = 1; k <= nse; ++k) {
    const Int L = ICDR00(14, s14 + k - 1);
    const Int entry = safe.NMPCD() * (L - 1) + mpcdWord::IPMDIM;
    const Int S = ICDR00(kMpcdArray, entry);
    if (safe.IERR() < 0) return fail(-1);
    // Types below 3 are passed over. The replacement is created as type 2, so a second subelement
    // of the same type L is not scaled again.
    if (S <= 0 || ICDR00(kMdi, S + 2) < 3) continue;
    Int e = 0;
    attached = 1;
    LRMD09(L, attached, handle, e);
    if (e < 0) {
      // Nothing was attached, so the flag is cleared before fail could try to close the handle.
      attached = 0;
      return fail(-1);
    }
    // The supernodes of L and their freedoms.
    std::vector<Supernode> nodes;
    // Array 16 has two words per subelement, the start and the end (exclusive) of its node list in
    // array 17: subelement 3 uses words s16+4 and s16+5.
    const Int first = ICDR00(16, s16 + 2 * (k - 1)), last = ICDR00(16, s16 + 2 * (k - 1) + 1);
    Int row = 1;
    for (Int q = first; q < last; ++q) {
      const Int node = ICDR00(17, s17 + q - 1);
      // Consecutive words of array 15 bound a node's freedoms: starts 7 and 13 give six freedoms,
      // 7 to 12, and move the next node's first row on by 6.
      const Int f0 = ICDR00(15, s15 + node - 1), f1 = ICDR00(15, s15 + node);
      Supernode sn;
      sn.row = row;
      sn.n = f1 - f0;
      for (Int f = f0; f < f1; ++f) sn.codes.push_back(ICDR00(55, s55 + f - 1));
      row += sn.n;
      nodes.push_back(sn);
    }
    if (safe.IERR() < 0) return fail(-1);
    // The diagonal matrix and the rectangular copy of S.
    const Int D = MPAR03(kMdi, S, kMdi, S, kMdi, kMa, 2, 1);
    Int f = massFile;
    if (D > 0) ALSM03(kMdi, D, f);
    if (D <= 0 || safe.IERR() < 0) return fail(-1);
    Int copy = 0;
    COPY21(kMdi, S, kMdi, copy, kMa, scratch, 1, 5, 1, e);
    if (e < 0) return fail(-2);
    std::array<Real, 6> T{}, Dsum{}, R{};
    std::vector<Real> diag(static_cast<std::size_t>(row - 1), 0.0);
    for (std::size_t a = 0; a < nodes.size(); ++a)
      for (std::size_t b = a; b < nodes.size(); ++b) {
        const Supernode &na = nodes[a], &nb = nodes[b];
        if (na.n < 1 || nb.n < 1) continue;
        std::vector<Real> blk(static_cast<std::size_t>(na.n * nb.n));
        // Mode -1 reads the block into blk, stored by columns: term (i, j) is at i + na.n * j.
        TRAM82(blk.data(), kMdi, copy, na.row, nb.row, na.n, nb.n, wsub, -1, e);
        if (e < 0) return fail(-3);
        if (a == b)
          for (Int i = 0; i < na.n; ++i) diag[static_cast<std::size_t>(na.row - 1 + i)] = blk[i + na.n * i];
        for (Int d = 1; d <= 6; ++d)
          for (Int i = 0; i < na.n; ++i) {
            if (na.codes[static_cast<std::size_t>(i)] != d) continue;
            for (Int j = 0; j < nb.n; ++j) {
              if (nb.codes[static_cast<std::size_t>(j)] != d) continue;
              const Real v = blk[i + na.n * j];
              if (a == b) {
                T[d - 1] += v;
                Dsum[d - 1] += v;
              } else {
                // Only blocks with b >= a are visited, so an off-diagonal term counts twice to
                // stand for its mirror image.
                T[d - 1] += 2 * v;
              }
            }
          }
      }
    // The ratio makes the scaled diagonal carry the direction's total. Two nodes with diagonal
    // terms 2 and 2 and coupling 1 give T = 2 + 2 + 2*1 = 6, Dsum = 4 and R = 1.5, so the terms
    // become 3 and 3. A direction with practically no diagonal mass gets 0 instead of a division
    // by zero.
    for (int d = 0; d < 6; ++d) R[d] = Dsum[d] < 1.0e-20 ? 0.0 : T[d] / Dsum[d];
    for (const auto& sn : nodes) {
      for (Int i = 0; i < sn.n; ++i) {
        const Int code = sn.codes[static_cast<std::size_t>(i)];
        // A freedom whose direction code lies outside 1 to 6 ends with no mass.
        diag[static_cast<std::size_t>(sn.row - 1 + i)] *= code >= 1 && code <= 6 ? R[code - 1] : 0.0;
      }
      if (sn.n < 1) continue;
      TRAM82(diag.data() + sn.row - 1, kMdi, D, sn.row, 1, sn.n, 1, wsub, 1, e);
      if (e < 0) return fail(-5);
    }
    // The diagonal is complete: the subelement points to it, and S goes.
    Int ip = entry;
    // The entry is switched before S is released, so that it does not name a matrix already given
    // back.
    SCDW00(kMpcdArray, ip, D);
    RESM03(kMdi, copy);
    RESM03(kMdi, S);
    if (safe.IERR() < 0) return fail(-1);
    if (attached > 0) MACL02(handle);
    attached = 0;
  }
  if (trace) {
    writeMessage(" LEAVING  SUBROUTINE MLUM52");
    if (safe.IPSW05() > 2) writeMessage(" WITH OUTPUT PARAMETERS IERR =" + intField(IERR, 5));
  }
}

// Treats Q of the superelement first, then each subelement by the first word of its entry:
// negative loses whole matrices, zero loses only stored blocks, positive is left alone.
void RMER80(Int IELT, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW08() > 2;
  if (trace) {
    writeMessage(" ENTERING RMER80");
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage("     IELT = " + intField(IELT, 8));
  }
  auto fail = [&](Int f) {
    IERR = f;
    writeMessage(" *** ERROR RETURN FROM RMER80");
    writeMessage("     ERROR FLAG =" + intField(f, 5));
    writeMessage("     IELT = " + intField(IELT, 8));
  };
  SuperelementRecords r;
  if (!r.read(IELT)) return fail(-1);
  std::array<Int, 10> opt{};
  Int e = 0;
  ODIR80(IELT, 10, opt.data(), e);
  if (e < 0) return fail(-2);
  Int ipq = r.slot(103);
  // The slot is cleared and written back along with the release, so that no pointer to Q remains.
  if (opt[2] > 0 && ipq > 0) {
    RESM03(kMdi, ipq);
    r.setSlot(103, 0);
    ipq = 0;
    if (safe.IERR() < 0 || !r.writeSlots()) return fail(-1);
  }
  bool listed = false;
  // Word 0 of the list is a mode that applies only to the types named in words 1 to 50; for an
  // unlisted type G is 0.
  for (std::size_t k = 1; k <= 50; ++k) listed = listed || outputTypeList.words[k] == IELT;
  const Int G = listed ? outputTypeList.words[0] : 0, H = opt[6], I = opt[7];
  if (G < 2 && H < 1 && I < 1) return;
  const Int nmpcd = safe.NMPCD();
  for (Int k = 1; k <= r.word(mpcdWord::NSE); ++k) {
    const Int L = ICDR00(14, r.slot(14) + k - 1);
    if (nmpcd > 20) return fail(-3);
    std::vector<Int> entry(static_cast<std::size_t>(nmpcd));
    Int ip = nmpcd * (L - 1) + 1;
    NCDR01(kMpcdArray, ip, nmpcd, entry.data());
    if (safe.IERR() < 0) return fail(-1);
    const Int w1 = entry[0];
    bool changed = false;
    if (w1 < 0 && I > 0) {
      for (Int w : {6, 8, 9}) {
        Int& p = entry[static_cast<std::size_t>(w - 1)];
        if (p > 0) RESM03(kMdi, p);
        p = 0;
      }
      changed = true;
    } else if (w1 == 0) {
      const Int type = ICDR00(54, r.slot(54) + k - 1);
      const bool kept = type == 15 || type == 16 || type == 18 || type == 40 || type == 70;
      // H = 1 spares the five types above, while G = 2 overrides that: type 40 is left alone with
      // H = 1 and G = 0, but released with G = 2.
      if (G == 2 || (H == 1 && !kept)) {
        for (Int w = 6; w <= 9; ++w) {
          const Int p = entry[static_cast<std::size_t>(w - 1)];
          std::vector<Int> mdi;
          if (p <= 0) continue;
          if (!readMdi(kMdi, p, mdi)) return fail(-1);
          const MdiCopy m{mdi.data()};
          if (m.type() != 2 && m.type() != 4 && m.type() != 5) continue;
          const Int file = ICDR00(m.IAMA(), m.IPMA());
          Int n = 0;
          forEachStoredBlock(m.type(), m.NRP(), m.NCP(), [&](Int rb, Int cb) {
            ++n;
            // Block addresses follow the file number after one further word: with IPMA = 100 the
            // file is in word 100 and the first block's address in word 102. The counter advances
            // for empty blocks too, to stay in step with the table.
            Int at = m.IPMA() + 1 + n;
            const Int addr = ICDR00(m.IAMA(), at);
            const Int size = m.blockWords(rb, cb);
            if (addr > 0 && size != 0) {
              REMD03(file, addr, size);
              // A failed release is not fatal: the matrix is dumped, the flag reset and the walk
              // goes on.
              if (safe.IERR() != 0) {
                writeMessage(" DUMP FROM RMER80 MPCD(I),I=" + intField(w, 5) + intField(IELT, 8));
                DMCD03(kMdi, p, 1);
                safe.IERR() = 0;
              }
              // Zeroing the address marks the block as gone, so a later subelement sharing this
              // matrix does not release its space twice.
              SCDW00(m.IAMA(), at, 0);
            }
            return safe.IERR() >= 0;
          });
          if (safe.IERR() < 0) return fail(-1);
        }
        changed = true;
      }
    }
    if (changed) {
      ip = nmpcd * (L - 1) + 1;
      NCDW01(kMpcdArray, ip, nmpcd, entry.data());
      if (safe.IERR() < 0) return fail(-1);
    }
  }
  if (trace) {
    writeMessage(" LEAVING  RMER80");
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeMessage("     IERR =" + intField(IERR, 5));
    writeMessage("     IPQ  =" + intField(ipq, 8));
  }
}

}  // namespace pelmox
