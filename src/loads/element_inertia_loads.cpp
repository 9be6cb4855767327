// LACC80, ENAC80, ERIG80 and MUMV80. The vectors pass through memory one vector (or one block
// of vectors) at a time; the sets themselves stay on the element-load file. Record walks refuse
// a count word below 1 and a record that reaches past its group; a node outside 1..NIG is
// refused before its freedoms are looked up.
#include "loads/element_inertia_loads.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "loads/rigid_body_accelerations.hpp"
#include "loads/load_record_walk.hpp"
#include "matrix/incore_products.hpp"
#include "matrix/incore_to_supermatrix.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

constexpr Int kGcoord = 6, kBgrav = 61, kBnacclo = 67, kBrigac = 113;

// The slots of a superelement's MPLCD that the inertia loads read.
struct InertiaContext {
  // p61 leads to the partner table in array 61: its first word is IHLC, and word L after it is the
  // load case that holds the imaginary part of case L.
  Int NIG = 0, p15 = 0, p57 = 0, p61 = 0, p67 = 0, p81 = 0, IHLC = 0;
  bool read(Int IELT) {
    const Int p12 = mplcdStart(IELT);
    NIG = ICDR00(13, ICDR00(12, p12 + 12));
    p15 = ICDR00(12, p12 + 14);
    p57 = ICDR00(12, p12 + 56);
    p61 = ICDR00(12, p12 + 60);
    p67 = ICDR00(12, p12 + 66);
    p81 = ICDR00(12, p12 + 80);
    IHLC = p61 > 0 ? ICDR00(61, p61) : 0;
    // The status is tested once, after all slots are fetched, so the members may be used only when
    // read returned true.
    return safe.IERR() >= 0;
  }
  // Imaginary partner of load case L (0 when real or L outside 1..IHLC).
  Int partner(Int L) const { return (L >= 1 && L <= IHLC) ? ICDR00(61, p61 + L) : 0; }
};

// Freedom counts of the element nodes and their first positions in the element vector; false
// for a node outside 1..NIG.
bool nodeFreedoms(const InertiaContext& c, Int NNOD, const Int* NODE, std::vector<Int>& count,
                  std::vector<Int>& offset, Int& NEDOF) {
  // Nodes with 6, 3 and 6 freedoms give the offsets 0, 6 and 9 and NEDOF = 15. A node without
  // freedoms is accepted and takes no room in the vector.
  count.assign(static_cast<std::size_t>(std::max<Int>(NNOD, 0)), 0);
  offset = count;
  NEDOF = 0;
  for (Int i = 0; i < NNOD; ++i) {
    const Int node = NODE[i];
    if (node < 1 || node > c.NIG) return false;
    const Int F = ICDR00(15, c.p15 + node) - ICDR00(15, c.p15 + node - 1);
    if (F < 0) return false;
    count[static_cast<std::size_t>(i)] = F;
    offset[static_cast<std::size_t>(i)] = NEDOF;
    NEDOF += F;
  }
  // False covers both a bad node and a data handling failure; callers tell them apart by looking
  // at safe.IERR().
  return safe.IERR() >= 0;
}

bool readVector(Int file, Int at, Int n, Real* v) {
  MARD02(file, at, n, v);
  return safe.IERR() >= 0;
}
bool writeVector(Int file, Int at, Int n, const Real* v) {
  MAWT02(file, at, n, v);
  return safe.IERR() >= 0;
}
// Adds V to the stored vector at AT.
bool addVector(Int file, Int at, Int n, const Real* v, std::vector<Real>& buffer) {
  // The buffer belongs to the caller so that its storage can be reused from one vector to the
  // next; its old contents do not matter.
  buffer.assign(static_cast<std::size_t>(n), 0.0);
  if (!readVector(file, at, n, buffer.data())) return false;
  for (Int i = 0; i < n; ++i) buffer[static_cast<std::size_t>(i)] += v[i];
  return writeVector(file, at, n, buffer.data());
}

void inputRecordError(std::string_view record) {
  CHGLIN(1);
  const std::string line = std::string(" *** ERROR *** in Input Interface File record ") +
                           std::string(record);
  WRLINE(std::string_view(line));
  writeMessage(line);
  writeMessage("     or error in program logic");
}

// Turns the sparse set of N vectors (ISPARS) at BASE into the dense set of NLC vectors.
bool sparseToDense(Int file, Int base, Int NEDOF, Int NLC, const Int* ISPARS, Int N) {
  // The dense set lies over the sparse one at the same address, so all sparse vectors are taken
  // into memory before the area is cleared.
  std::vector<Real> held(static_cast<std::size_t>(N * NEDOF), 0.0);
  if (N > 0 && !readVector(file, base, N * NEDOF, held.data())) return false;
  Int at = base;
  MDAC02(file, at, NLC * NEDOF, 0.0);
  if (safe.IERR() < 0) return false;
  std::vector<Real> buffer;
  // Vector k goes to the position of its load case: with ISPARS = {3, 1} the first vector moves to
  // position 3 and the second to position 1. Adding instead of storing lets a case that is listed
  // twice keep both contributions.
  for (Int k = 0; k < N; ++k)
    if (!addVector(file, base + (ISPARS[k] - 1) * NEDOF, NEDOF, held.data() + k * NEDOF, buffer))
      return false;
  return true;
}

}  // namespace

namespace {
// ENAC80 on the context C that the caller has read.
void gravityAndNodalVectors(const InertiaContext& c, Int IELT, Int IFMDSR, Int IPMDSR, Int NLC,
                            Int NNOD, const Int* NODE, Int* ISPARS, Int NARR, Int& NSPARS,
                            Int& NEDOF, Int ICFREE, Int& IERR) {
  // Nodal accelerations come first because they settle the form of the set; gravity then extends
  // the sparse list or adds to the dense vectors. In dense form only the positions of listed cases
  // are written, so the set must be zero on entry.
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    loadErrorReturn("ENAC80", IERR, IELT);
  };
  std::array<Int, 3> grav{}, nacc{};
  if (!loadGroupEntry(c.p57, kBgrav, grav) || !loadGroupEntry(c.p57, kBnacclo, nacc))
    return fail(-1);
  // NEDOF is not set on this return, so LACC80 counts the freedoms itself when it gets -1.
  if (grav[2] < 1 && nacc[2] < 1) {
    ISPARS[0] = -1;
    NSPARS = -1;
    return;
  }
  std::vector<Int> F, off;
  if (!nodeFreedoms(c, NNOD, NODE, F, off, NEDOF)) return fail(safe.IERR() < 0 ? -1 : -5);
  if (2 * NEDOF + 100 + ICFREE > safe.NWORK()) return fail(-4);
  std::vector<Real> re(static_cast<std::size_t>(NEDOF)), im(re), buffer;
  bool sparse = true;
  Int count = 0;
  ISPARS[0] = -1;
  // Nodal accelerations.
  if (nacc[2] > 0) {
    // The entry in array 81 has the number of cases at P + 2, then one row address for each of the
    // NIG nodes, then the case numbers. Node n therefore has its row address at P + 2 + n, and the
    // cases start at P + 3 + NIG.
    const Int P = c.p81;
    if (P < 1) return fail(-5);
    const Int NLCA = ICDR00(81, P + 2);
    const Int NIMAG = NLC - c.IHLC;
    std::vector<Int> cases(static_cast<std::size_t>(std::max<Int>(NLCA, 0)));
    Int ip = P + 3 + c.NIG;
    if (NLCA > 0) NCDR01(81, ip, NLCA, cases.data());
    if (safe.IERR() < 0) return fail(-1);
    // The sparse form is taken when few cases carry accelerations and the list has room for their
    // partners. With IHLC = 20, NLCA = 3, NIMAG = 2 and NARR = 100, both 20 >= 15 and 100 >= 5
    // hold, so the set is sparse.
    sparse = c.IHLC >= 5 * NLCA && NARR >= NLCA + std::min(NIMAG, 2 * NLCA);
    Int complexSeen = 0;
    if (sparse) {
      for (Int k = 0; k < NLCA; ++k) ISPARS[k] = cases[static_cast<std::size_t>(k)];
      // All real parts come first and the partners follow in the same order. The positions used
      // for writing below must match: with NLCA = 3 and partners for the second and third case,
      // the imaginary vectors are numbers 4 and 5.
      count = NLCA;
      for (Int k = 0; k < NLCA; ++k)
        if (const Int q = c.partner(cases[static_cast<std::size_t>(k)]); q > 0) ISPARS[count++] = q;
    }
    Real d[30];
    for (Int k = 0; k < NLCA; ++k) {
      const Int L = cases[static_cast<std::size_t>(k)];
      const Int Q = c.partner(L);
      std::fill(re.begin(), re.end(), 0.0);
      std::fill(im.begin(), im.end(), 0.0);
      for (Int i = 0; i < NNOD; ++i) {
        const Int row = ICDR00(81, P + 2 + NODE[i]);
        const Int addr = row != 0 ? ICDR00(81, row + k) : 0;
        if (safe.IERR() < 0) return fail(-1);
        // A zero row or record address means no acceleration for this node and case; its part of
        // the vectors stays zero.
        if (addr == 0) continue;
        Real head = 0.0;
        if (!readVector(nacc[0], addr, 1, &head)) return fail(-1);
        const Int LEN = nearestInt(head);
        std::fill(std::begin(d), std::end(d), 0.0);
        const bool lenOk = LEN >= 7 && addr + LEN < nacc[1] + nacc[2] + 1;
        if (lenOk && !readVector(nacc[0], addr + 1, std::min<Int>(LEN, 30), d)) return fail(-1);
        const Int lc = nearestInt(d[0]), cplx = nearestInt(d[2]);
        const Int node = nearestInt(d[4]), ndof = nearestInt(d[5]);
        // The components read must lie inside the record.
        const Int need = 6 + ndof * (cplx == 1 ? 2 : 1);
        if (!lenOk || lc < 1 || lc > c.IHLC || lc != L || (cplx != 0 && cplx != 1) ||
            (cplx == 1 && Q == 0) || node != NODE[i] || ndof < 1 || need > LEN) {
          inputRecordError("BNACCLO");
          writeMessage("     IALC =" + intField(k + 1, 6) + " INOD =" + intField(i + 1, 6) +
                       " IG =" + intField(NODE[i], 8) + " IOPSPA =" + intField(sparse, 3));
          writeMessage("     ILCRE =" + intField(L, 6) + " ILCIM =" + intField(Q, 6) +
                       " IMAG =" + intField(cplx, 3) + " IVEC =" + intField(k + 1, 6));
          PRRM30(d, 1, std::min<Int>(std::max<Int>(LEN, 1), 30), "BNAC", IELT);
          return fail(-5);
        }
        // The components are read apart from the 30-word head, so a long record is not cut. Two
        // parts of 6 freedoms give need = 18, hence 12 components, starting behind the count word
        // and six leading words.
        std::vector<Real> rec(static_cast<std::size_t>(need - 6));
        if (!readVector(nacc[0], addr + 7, need - 6, rec.data())) return fail(-1);
        // The record may list more freedoms than the node has; the surplus is dropped so that it
        // cannot run into the next node's part.
        const Int n = std::min(ndof, F[static_cast<std::size_t>(i)]);
        const Int o = off[static_cast<std::size_t>(i)];
        for (Int j = 0; j < n; ++j) {
          // The sign is reversed so that the product with the mass matrix gives the inertia force,
          // minus mass times acceleration. The gravity components below keep their sign.
          re[static_cast<std::size_t>(o + j)] = -rec[static_cast<std::size_t>(j)];
          if (cplx == 1) im[static_cast<std::size_t>(o + j)] = -rec[static_cast<std::size_t>(ndof + j)];
        }
      }
      const Int posRe = sparse ? k + 1 : L;
      if (!writeVector(IFMDSR, IPMDSR + (posRe - 1) * NEDOF, NEDOF, re.data())) return fail(-1);
      // The imaginary vector is written for every case with a partner, even when all its records
      // were real, because the partner is already in the list and its position must hold zeros.
      if (Q > 0) {
        ++complexSeen;
        const Int posIm = sparse ? NLCA + complexSeen : Q;
        if (Q > NLC) return fail(-5);
        if (!writeVector(IFMDSR, IPMDSR + (posIm - 1) * NEDOF, NEDOF, im.data())) return fail(-1);
      }
    }
  }
  // Gravity, record by record in file order. The group is read at once; the vectors of the
  // sparse form are collected and written together.
  if (grav[2] > 0) {
    std::vector<Real> group(static_cast<std::size_t>(grav[2]));
    if (!readVector(grav[0], grav[1], grav[2], group.data())) return fail(-1);
    std::vector<Real> pending;  // sparse vectors not written yet, the last ones of the list
    auto flush = [&] {
      const Int n = static_cast<Int>(pending.size()) / std::max<Int>(NEDOF, 1);
      // The pending vectors are the last n of the count vectors in the list. With count = 5 and n
      // = 2 they go behind the first three.
      if (n > 0 && !writeVector(IFMDSR, IPMDSR + (count - n) * NEDOF, n * NEDOF, pending.data()))
        return false;
      pending.clear();
      return true;
    };
    for (Int at = 0; at < grav[2];) {
      Real d[8] = {};
      const Int cnt = nearestInt(group[static_cast<std::size_t>(at)]);
      // When the record is not inside the group d stays zero, so the print in the error branch
      // still shows defined values.
      const bool inside = cnt >= 1 && at + cnt < grav[2];
      for (Int k = 0; inside && k < std::min<Int>(cnt, 8); ++k)
        d[k] = group[static_cast<std::size_t>(at + 1 + k)];
      const Int L = nearestInt(d[0]);
      if (!inside || cnt != 8 || L < 1 || L > NLC) {
        inputRecordError("BGRAV");
        PRRM30(d, 1, 8, "BGRA", IELT);
        return fail(-6);
      }
      at += cnt + 1;
      std::fill(re.begin(), re.end(), 0.0);
      // Gravity acts on at most the first three freedoms of a node; the others stay zero.
      for (Int i = 0; i < NNOD; ++i)
        for (Int j = 0; j < std::min<Int>(3, F[static_cast<std::size_t>(i)]); ++j)
          re[static_cast<std::size_t>(off[static_cast<std::size_t>(i)] + j)] = d[4 + j];
      // When the list is full the set changes to dense form. The pending vectors must be on the
      // file first, because sparseToDense reads them from there; afterwards pending stays empty
      // and the last flush writes nothing.
      if (sparse && count + 1 > NARR) {
        if (!flush() || !sparseToDense(IFMDSR, IPMDSR, NEDOF, NLC, ISPARS, count))
          return fail(-1);
        sparse = false;
      }
      if (sparse) {
        // A load case with several gravity records, or with nodal accelerations as well, is listed
        // again with a vector of its own. The users of the list must therefore allow for repeated
        // cases.
        ISPARS[count++] = L;
        pending.insert(pending.end(), re.begin(), re.end());
      } else if (!addVector(IFMDSR, IPMDSR + (L - 1) * NEDOF, NEDOF, re.data(), buffer)) {
        return fail(-1);
      }
    }
    if (!flush()) return fail(-1);
  }
  // The result is a positive count for the sparse form, 0 for the dense form and -1 for no
  // vectors. ISPARS[0] follows it, since MUMV80 decides the form by that word.
  NSPARS = sparse ? count : 0;
  if (!sparse || count == 0) ISPARS[0] = sparse ? -1 : 0;
  if (sparse && count == 0) NSPARS = -1;
}
}  // namespace

void ENAC80(Int IELT, Int IFMDSR, Int IPMDSR, Int NLC, Int NNOD, const Int* NODE, Int* ISPARS,
            Int NARR, Int& NSPARS, Int& NEDOF, Int ICFREE, Int& IERR) {
  InertiaContext c;
  if (!c.read(IELT)) {
    IERR = -1;
    loadErrorReturn("ENAC80", IERR, IELT);
    return;
  }
  // LACC80 calls this worker directly with the context it has already read; this entry reads one
  // for callers that have none.
  gravityAndNodalVectors(c, IELT, IFMDSR, IPMDSR, NLC, NNOD, NODE, ISPARS, NARR, NSPARS, NEDOF,
                         ICFREE, IERR);
}

void ERIG80(Int IELT, Int /*IOPAC*/, const Int* LDAT, Int IFMDSR, Int IPMDSR, Int NLC, Int NNOD,
            const Int* NODE, Int* ISPARS, Int NARR, Int& NSPARS, Int& NEDOF, Int ICFREE,
            Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    loadErrorReturn("ERIG80", IERR, IELT);
  };
  if (LDAT[2] < 1) {
    ISPARS[0] = -1;
    NSPARS = -1;
    return;
  }
  // NSPARS is also input: a nonzero value asks for the sparse form and 0 for adding into the dense
  // set, which must then hold valid vectors already.
  const bool sparse = NSPARS != 0;
  InertiaContext c;
  std::array<Int, 3> coord{};
  if (!c.read(IELT) || !loadGroupEntry(c.p57, kGcoord, coord)) return fail(-1);
  std::vector<Int> F, off;
  if (!nodeFreedoms(c, NNOD, NODE, F, off, NEDOF)) return fail(safe.IERR() < 0 ? -1 : -5);
  if (3 * NEDOF + 3 * NNOD + ICFREE + 106 > safe.NWORK()) return fail(-4);
  std::vector<Real> xyz(static_cast<std::size_t>(3 * NNOD));
  for (Int i = 0; i < NNOD; ++i) {
    // The coordinates are addressed directly, which relies on GCOORD records of exactly 5 words in
    // node order. Node 3 has its x at offset 5 * 2 + 2 = 12, and the group must have at least 15
    // words.
    const Int at = coord[1] + 5 * (NODE[i] - 1) + 2;
    if (5 * NODE[i] > coord[2]) return fail(-5);
    if (!readVector(coord[0], at, 3, xyz.data() + 3 * i)) return fail(-1);
  }
  std::vector<Real> re(static_cast<std::size_t>(NEDOF)), im(re), buffer;
  Int count = 0;
  LoadRecordWalk walk(LDAT[0], LDAT[1], LDAT[2]);
  Real card[20];
  for (;;) {
    const auto step = walk.next(20, card);
    if (step == LoadRecordWalk::Step::End) break;
    if (step == LoadRecordWalk::Step::ReadFailed) return fail(-1);
    const Int L = nearestInt(card[0]), cplx = nearestInt(card[2]);
    // A record with a bad count ends here as well, with the same flag as a wrong load case or
    // complex flag.
    if (step != LoadRecordWalk::Step::Record || L < 1 || L > c.IHLC || L > NLC ||
        (cplx != 0 && cplx != 1)) {
      inputRecordError("BRIGAC");
      PRRM30(card, 1, 20, "BRIGAC", IELT);
      return fail(-5);
    }
    const Int Q = cplx == 1 ? c.partner(L) : 0;
    if (cplx == 1 && Q > NLC) return fail(-3);
    if (cplx == 1 && Q < 1) {
      inputRecordError("BRIGAC");
      PRRM30(card, 1, 20, "BRIGAC", IELT);
      return fail(-5);
    }
    // There is no change to dense form here as in ENAC80, so a full list is an error. A complex
    // card needs two places at once.
    if (sparse && count + (cplx == 1 ? 2 : 1) > NARR) return fail(-6);
    std::fill(re.begin(), re.end(), 0.0);
    std::fill(im.begin(), im.end(), 0.0);
    for (Int i = 0; i < NNOD; ++i) {
      Real ar[6] = {}, ai[6] = {};
      RIGA80(xyz.data() + 3 * i, card, ar, ai);
      const Int o = off[static_cast<std::size_t>(i)];
      // A node takes as many of the six rigid body components as it has freedoms.
      for (Int j = 0; j < std::min<Int>(6, F[static_cast<std::size_t>(i)]); ++j) {
        re[static_cast<std::size_t>(o + j)] = ar[j];
        im[static_cast<std::size_t>(o + j)] = ai[j];
      }
    }
    if (safe.IERR() < 0) return fail(-1);
    if (sparse) {
      ISPARS[count++] = L;
      if (!writeVector(IFMDSR, IPMDSR + (count - 1) * NEDOF, NEDOF, re.data())) return fail(-1);
      if (cplx == 1) {
        ISPARS[count++] = Q;
        if (!writeVector(IFMDSR, IPMDSR + (count - 1) * NEDOF, NEDOF, im.data())) return fail(-1);
      }
    } else {
      // The dense form sums all cards of a load case in place; the sparse form leaves the summing
      // to the product.
      if (!addVector(IFMDSR, IPMDSR + (L - 1) * NEDOF, NEDOF, re.data(), buffer)) return fail(-1);
      if (cplx == 1 && !addVector(IFMDSR, IPMDSR + (Q - 1) * NEDOF, NEDOF, im.data(), buffer))
        return fail(-1);
    }
  }
  if (sparse) {
    NSPARS = count > 0 ? count : -1;
    if (count == 0) ISPARS[0] = -1;
  }
}

void MUMV80(const Real* A, Int ITYPE, Int IFIN, Int IPIN, Int IFOUT, Int IPOUT, Int INDIM,
            Int NVEC, const Int* ISPARS, Int NSPARS, Int IOPADD, Real* W, Int NARR, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    loadErrorReturn("MUMV80", IERR, 0);
  };
  if (ITYPE != 2 && ITYPE != 4) return fail(-3);
  const Int N = INDIM;
  if (N < 1) return;
  // Operation 11 goes with the result vectors having been read beforehand, so that the product is
  // added to them; operation 1 stores the product alone.
  const Int op = IOPADD > 0 ? 11 : 1;
  auto product = [&](const Real* in, Real* out, Int nc) {
    Int f = 0;
    if (ITYPE == 2)
      MULD11(A, in, out, N, nc, 2, 1, op, f);
    else
      MULT10(A, in, out, N, N, nc, op, f);
    return f >= 0;
  };
  // A positive first word selects the sparse form: input vector k then belongs to load case
  // ISPARS[k]. With 0 or -1 there, NVEC vectors are taken in load case order.
  if (ISPARS[0] > 0) {
    if (NARR < 2 * N) return fail(-4);
    // Vectors of consecutive load cases are read, multiplied and written as one block.
    bool consecutive = NARR >= 2 * N * NSPARS;
    // ISPARS = {4, 5, 6} is one run, with results from offset 3 * N on. A gap or a repeated case
    // breaks the run and leads to the loop over single vectors.
    for (Int k = 1; consecutive && k < NSPARS; ++k) consecutive = ISPARS[k] == ISPARS[k - 1] + 1;
    if (consecutive && NSPARS > 0) {
      if (!readVector(IFIN, IPIN, N * NSPARS, W)) return fail(-1);
      if (IOPADD > 0 &&
          !readVector(IFOUT, IPOUT + (ISPARS[0] - 1) * N, N * NSPARS, W + N * NSPARS))
        return fail(-1);
      if (!product(W, W + N * NSPARS, NSPARS)) return fail(-2);
      if (!writeVector(IFOUT, IPOUT + (ISPARS[0] - 1) * N, N * NSPARS, W + N * NSPARS))
        return fail(-1);
      return;
    }
    for (Int k = 0; k < NSPARS; ++k) {
      // The input is found by its place in the list, the result by its load case. A repeated case
      // needs IOPADD > 0, otherwise its later product replaces the earlier one.
      const Int L = ISPARS[k];
      if (!readVector(IFIN, IPIN + k * N, N, W)) return fail(-1);
      if (IOPADD > 0 && !readVector(IFOUT, IPOUT + (L - 1) * N, N, W + N)) return fail(-1);
      if (!product(W, W + N, 1)) return fail(-2);
      if (!writeVector(IFOUT, IPOUT + (L - 1) * N, N, W + N)) return fail(-1);
    }
    return;
  }
  // Each vector needs room for input and result. NARR = 1000 and N = 24 give m = 20, so 50 vectors
  // go in blocks of 20, 20 and 10.
  const Int m = std::min<Int>(NARR / (2 * N), 100);
  if (m < 1) return fail(-4);
  for (Int j = 1; j <= NVEC; j += m) {
    const Int nc = std::min(m, NVEC - j + 1);
    // Here the results stand first and the input behind them, at a distance set by m and not by
    // nc, so a shorter last block uses the same places.
    Real* in = W + N * m;
    if (!readVector(IFIN, IPIN + (j - 1) * N, N * nc, in)) return fail(-1);
    if (IOPADD > 0 && !readVector(IFOUT, IPOUT + (j - 1) * N, N * nc, W)) return fail(-1);
    if (!product(in, W, nc)) return fail(-2);
    if (!writeVector(IFOUT, IPOUT + (j - 1) * N, N * nc, W)) return fail(-1);
  }
}

void LACC80(Int IELT, Int IELTBA, Int IFMDSR, Int IPMDSR, Int IPMSAC, Int NLC, Int NNOD,
            const Int* NODE, Int& ICFREE, Real* WORK, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    loadErrorReturn("LACC80", IERR, IELT);
  };
  if (IELTBA == 0) return fail(-7);
  // The mass read below may be one the element loop still keeps in its write batch.
  if (!flushInCoreWrites()) return fail(-1);
  Int IPMAS = 0;
  // A positive IELTBA names the element whose stored mass matrix is used, with its address in word
  // 8 of its entry in array 11. No address means no mass and a normal return. A negative IELTBA
  // points to a matrix in WORK.
  if (IELTBA > 0) {
    IPMAS = ICDR00(11, 14 * (IELTBA - 1) + 8);
    if (safe.IERR() < 0) return fail(-1);
    if (IPMAS < 1) return;
  }
  // A negative NLC asks for inertia relief: its size is the number of cases, the rigid body
  // records come from the fourth triplet at p67 instead of the BRIGAC group, and gravity and nodal
  // accelerations are left out.
  const bool relief = NLC < 0;
  const Int nlc = relief ? -NLC : NLC;
  InertiaContext c;
  if (!c.read(IELT)) return fail(-1);
  std::array<Int, 3> LDAT{};
  if (relief) {
    for (Int k = 0; k < 3; ++k) LDAT[static_cast<std::size_t>(k)] = ICDR00(67, c.p67 + 9 + k);
    if (safe.IERR() < 0) return fail(-1);
  } else if (!loadGroupEntry(c.p57, kBrigac, LDAT)) {
    return fail(-1);
  }
  const Int rigid = LDAT[2];
  // Fewer than 100 words of rigid body records select the sparse form. A record takes at least 2
  // words, so 99 words hold at most 49 records and 98 vectors, which fits the list of 100.
  const Int IOPAC = rigid < 1 ? -1 : (rigid < 100 ? 1 : 0);
  std::array<Int, 100> ISPARS{};
  Int NSPA = -1, NEDOF = 0, f = 0;
  if (!relief) {
    gravityAndNodalVectors(c, IELT, IFMDSR, IPMSAC, nlc, NNOD, NODE, ISPARS.data(), 100, NSPA,
                           NEDOF, ICFREE, f);
    if (f < 0) return fail(-2);
  }
  if (NSPA == -1 && rigid < 1) return;
  if (NSPA == -1) {
    // Without gravity and nodal accelerations the freedoms are counted here.
    std::vector<Int> F, off;
    if (!nodeFreedoms(c, NNOD, NODE, F, off, NEDOF)) return fail(safe.IERR() < 0 ? -1 : -2);
    ISPARS[0] = -1;
  }
  if (NEDOF < 1) return;
  // The mass matrix: in WORK from the caller, or the element's own supermatrix copied there.
  const Real* A = nullptr;
  Int ITYPE = 0, firstFree = ICFREE;
  if (IELTBA < 0) {
    // Position -IELTBA, counted from 1, holds the matrix type and the matrix follows. For IELTBA =
    // -201 the type is WORK[200] and A starts at WORK[201]; with NEDOF = 24 the free space begins
    // no earlier than 202 + 576 = 778.
    ITYPE = nearestInt(WORK[-IELTBA - 1]);
    A = WORK - IELTBA;
    firstFree = std::max(ICFREE, -IELTBA + 1 + NEDOF * NEDOF);
  } else {
    const Int maxsub = safe.MAXSUB();
    if (ICFREE + NEDOF * NEDOF + maxsub * maxsub > safe.NWORK()) return fail(-4);
    Real* M = WORK + ICFREE - 1;
    // A matrix of one partition is read as its single block; others through TRAM82.
    Int mdi[9] = {};
    Int ip = IPMAS;
    NCDR01(41, ip, 9, mdi);
    if (safe.IERR() < 0) return fail(-1);
    ITYPE = mdi[2];
    if ((ITYPE == 2 || ITYPE == 4) && mdi[5] == 1 && mdi[8] - 1 == NEDOF) {
      // Type 2 is stored as its diagonal alone, type 4 as the full square.
      const Int words = ITYPE == 2 ? NEDOF : NEDOF * NEDOF;
      const Int file = ICDR00(mdi[3], mdi[4]), address = ICDR00(mdi[3], mdi[4] + 2);
      if (safe.IERR() < 0) return fail(-1);
      if (address > 0) {
        if (!readVector(file, address, words, M)) return fail(-1);
      } else {
        // A block without an address is taken as zero.
        std::fill(M, M + words, 0.0);
      }
    } else {
      // The partition workspace lies behind the matrix. It is needed during TRAM82 only, so the
      // vector space W may start at the same place afterwards.
      std::span<Real> wsub(M + NEDOF * NEDOF, static_cast<std::size_t>(maxsub * maxsub));
      TRAM82(M, 41, IPMAS, 1, 1, NEDOF, NEDOF, wsub, -1, f);
      if (safe.IERR() < 0 || f < 0) return fail(-2);
    }
    A = M;
    firstFree = ICFREE + NEDOF * NEDOF;
    if (NSPA > 0 && rigid >= 1) ICFREE = firstFree;
  }
  Real* W = WORK + firstFree - 1;
  const Int NARR = safe.NWORK() - firstFree + 1;
  auto product = [&](Int nspars, Int add) {
    MUMV80(A, ITYPE, IFMDSR, IPMSAC, IFMDSR, IPMDSR, NEDOF, nlc, ISPARS.data(), nspars, add, W,
           NARR, f);
    return f >= 0;
  };
  auto rigidBody = [&](Int form) {
    // ERIG80 takes the wanted form through ns and returns its result there: -1 for no vectors, 0
    // for dense, a positive count for sparse. The value -2 is kept for a failure.
    Int ns = form == 1 ? 1 : 0;
    ERIG80(IELT, 1, LDAT.data(), IFMDSR, IPMSAC, nlc, NNOD, NODE, ISPARS.data(), 100, ns,
           NEDOF, firstFree, f);
    return f >= 0 ? ns : -2;
  };
  if (NSPA == -1) {
    const Int ns = rigidBody(IOPAC);
    if (ns == -2) return fail(-2);
    // Sparse vectors are added because several cards may name the same case. In the dense form
    // ERIG80 has already summed them, so the product is stored.
    if (ns != -1 && !product(ns, IOPAC == 1 ? 1 : 0)) return fail(-2);
  } else if (NSPA == 0) {
    // The rigid body accelerations are added into the same dense set, so one product covers all
    // contributions.
    if (rigid >= 1 && rigidBody(0) == -2) return fail(-2);
    if (!product(0, 0)) return fail(-2);
  } else {
    // The caller's vectors are zero: with every case listed once, storing is adding.
    bool distinct = true;
    for (Int i = 1; distinct && i < NSPA; ++i)
      for (Int j = 0; distinct && j < i; ++j) distinct = ISPARS[static_cast<std::size_t>(i)] != ISPARS[static_cast<std::size_t>(j)];
    // This product must come before ERIG80 runs, which reuses both ISPARS and the vector area. A
    // list such as {2, 5, 2} is not distinct and has to be added.
    if (!product(NSPA, distinct ? 0 : 1)) return fail(-2);
    if (rigid >= 1) {
      // The dense form of ERIG80 adds to what is stored, so the sparse vectors already multiplied
      // are cleared first. In sparse form they are simply overwritten.
      if (IOPAC == 0) {
        Int at = IPMSAC;
        MDAC02(IFMDSR, at, NSPA * NEDOF, 0.0);
        if (safe.IERR() < 0) return fail(-1);
      }
      const Int ns = rigidBody(IOPAC);
      if (ns == -2) return fail(-2);
      // The old list still begins with a load case number, which would send MUMV80 into its sparse
      // form; 0 makes it take the dense set.
      if (IOPAC == 0) ISPARS[0] = 0;
      // The results already hold the gravity and nodal contributions, so this product is added in
      // both forms.
      if (ns != -1 && !product(IOPAC == 1 ? ns : 0, 1)) return fail(-2);
    }
  }
  if (safe.IPSW08() >= 2)
    writeMessage(" LACC80 FOR IELTBA =" + intField(IELTBA, 8) + " : IPMAS =" +
                 intField(IPMAS, 8) + " NSPARS =" + intField(NSPA, 5));
}

}  // namespace pelmox
