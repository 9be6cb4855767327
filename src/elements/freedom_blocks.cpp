// Freedom blocks: the node-freedom table gives node n the rows F(n) .. F(n+1)-1 of its
// superelement; an element's node keeps its NW kernel freedoms in the first rows of its block.
#include "elements/freedom_blocks.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/loop_constant_words.hpp"
#include "elements/matrix_trace_prints.hpp"

namespace pelmox {

namespace {

constexpr Int kMplcdArray = 12;
constexpr Int kFreedomArray = 15;
constexpr Int kMostNodes = 20;

Int freedomsPerNode(Int netyp) { return netyp == 1 ? 2 : 3; }

// Freedom counts of the NNOD nodes NODE from the table starting at P0 into COUNTS; false on a
// data-handling failure.
bool nodeFreedoms(Int p0, Int nnod, const Int* node, Int* counts) {
  for (Int i = 0; i < nnod; ++i) {
    Int f[2] = {0, 0};
    Int pos = p0 + node[i] - 1;
    NCDR01(kFreedomArray, pos, 2, f);
    if (safe.IERR() < 0) return false;
    counts[i] = f[1] - f[0];
  }
  return true;
}

// What EMBL80 keeps while a FreedomCountScope lives: the table position of one superelement
// and, direct-mapped by node number, the counts read from it. The slots cover a node-number
// span wider than a row of a meshed region, so that the nodes an element shares with the row
// before it are still kept when it comes.
struct KeptFreedoms {
  static constexpr Int kSlots = 4096;
  bool on = false;
  Int ielt = 0;  // the superelement whose table position is kept (0 none)
  Int p0 = 0;
  std::array<Int, kSlots> node{};  // 0: empty slot
  std::array<Int, kSlots> count{};
};
KeptFreedoms keptFreedoms;

// The table position of superelement IELT (through what is kept while the scope lives); false
// on a data-handling failure.
[[gnu::hot]] bool freedomTablePosition(Int IELT, Int& p0) {
  if (safe.IERR() < 0) return false;
  KeptFreedoms& k = keptFreedoms;
  if (k.on && k.ielt == IELT && IELT != 0) {
    p0 = k.p0;
    return true;
  }
  const Int ipmplc = ICDR00(11, 14 * IELT - 1);
  p0 = ICDR00(kMplcdArray, ipmplc + 14);
  if (safe.IERR() < 0) return false;
  if (k.on) {
    k = KeptFreedoms{};
    k.on = true;
    k.ielt = IELT;
    k.p0 = p0;
  }
  return true;
}

std::size_t keptSlot(Int n) {
  return static_cast<std::size_t>(static_cast<std::uint64_t>(n) % KeptFreedoms::kSlots);
}

// Keeps the counts of the line of kLineNodes nodes that holds node N (1-based, aligned on the
// line), as far as the table at P0 has words for them, read in one transfer: a mesh numbered
// row by row meets a new node at almost every element. False when the table has no word for
// N's count there, or with control-data traces on (every count read alone, as without the
// line); the caller then reads N alone.
[[gnu::hot]] bool keepLineOf(Int p0, Int n) {
  constexpr Int kLineNodes = 64;
  if (n < 1 || safe.IPSWCD() != 0) return false;
  const Int first = (n - 1) / kLineNodes * kLineNodes + 1;
  // Node m's count is words p0+m-1 and p0+m: the written words bound the last node.
  const Int last = std::min(first + kLineNodes - 1, controlDataLength(kFreedomArray) - p0);
  if (last < n) return false;
  std::array<Int, kLineNodes + 1> words{};
  Int pos = p0 + first - 1;
  NCDR01(kFreedomArray, pos, last - first + 2, words.data());
  if (safe.IERR() < 0) return false;
  KeptFreedoms& k = keptFreedoms;
  for (Int m = first; m <= last; ++m) {
    const std::size_t slot = keptSlot(m);
    k.node[slot] = m;
    k.count[slot] = words[static_cast<std::size_t>(m - first + 1)] - words[static_cast<std::size_t>(m - first)];
  }
  return true;
}

// nodeFreedoms through the counts kept for the table at P0 while the scope lives.
[[gnu::hot]] bool keptNodeFreedoms(Int p0, Int nnod, const Int* node, Int* counts) {
  KeptFreedoms& k = keptFreedoms;
  if (!k.on || k.ielt == 0 || k.p0 != p0) return nodeFreedoms(p0, nnod, node, counts);
  for (Int i = 0; i < nnod; ++i) {
    const Int n = node[i];
    const std::size_t slot = keptSlot(n);
    if (n != 0 && (k.node[slot] == n || keepLineOf(p0, n))) {
      counts[i] = k.count[slot];
      continue;
    }
    if (safe.IERR() < 0 || !nodeFreedoms(p0, 1, &node[i], &counts[i])) return false;
    k.node[slot] = n;
    k.count[slot] = counts[i];
  }
  return true;
}

void errorHead(std::string_view name, Int ierr) {
  writeMessageBlanks(1);
  writeMessage(" *** ERROR RETURN FROM " + std::string(name));
  writeMessage("     ERROR FLAG =" + intField(ierr, 5));
}

}  // namespace

void IBLO80(Int IPMPLC, Int NETYP, Int NNOD, const Int* NODE, Int NBLO, Int* IBLO, Int& NDOFT,
            Int& IERR) {
  const bool trace = safe.IPSW08() >= 5;
  if (trace) {
    writeMessage(" ENTERING IBLO80");
    writeMessage("     IPMPLC =" + intField(IPMPLC, 8) + " NETYP =" + intField(NETYP, 4) +
                 " NNOD =" + intField(NNOD, 4) + " NBLO =" + intField(NBLO, 6));
  }
  auto fail = [&](Int flag) {
    IERR = flag;
    errorHead("IBLO80", IERR);
    writeMessage("     IPMPLC =" + intField(IPMPLC, 8) + " NETYP =" + intField(NETYP, 4) +
                 " NNOD =" + intField(NNOD, 4));
    writeMessage("     NBLO  =" + intField(NBLO, 8) + " IERR =" + intField(IERR, 4));
    PRIM80(NODE, 1, NODE != nullptr ? std::max<Int>(NNOD, 0) : 0, "NODE", 0);
  };
  const Int nw = freedomsPerNode(NETYP);
  if (NNOD < 0 || NNOD * nw > NBLO) return fail(-3);
  IERR = 0;
  // The node freedom table's base (MPLCD slot 15), the same for every element of a loop.
  const Int p0 = loopConstantWord(kMplcdArray, IPMPLC + 14);
  // The counts kept while an element loop runs, for the table at P0 (read from it otherwise);
  // room for the largest element without an allocation per call (each count written before it
  // is read).
  std::array<Int, kMostNodes> room;
  std::vector<Int> more;
  Int* counts = room.data();
  if (NNOD > kMostNodes) {
    more.assign(static_cast<std::size_t>(NNOD), 0);
    counts = more.data();
  }
  if (safe.IERR() < 0 || !keptNodeFreedoms(p0, NNOD, NODE, counts)) return fail(-1);
  Int s = 0, w = 0;
  for (Int i = 0; i < NNOD; ++i) {
    if (counts[i] < nw) return fail(-6);
    for (Int j = 1; j <= nw; ++j) IBLO[w++] = s + j;
    s += counts[i];
  }
  if (w != NNOD * nw) return fail(-5);
  NDOFT = s;
  if (trace) {
    if (safe.IPSW08() >= 6) {
      PRIM80(NODE, 1, NNOD, "NODE", 0);
      PRIM80(IBLO, 1, NBLO, "IBLO", 0);
    }
    writeMessage(" LEAVING IBLO80 ");
    writeMessage("     NDOFT =" + intField(NDOFT, 8) + " IERR =" + intField(IERR, 4));
  }
}

namespace {

// EMBL80's work. With SAME given, option 1 leaves a matrix whose layout is the node layout
// already (no node with extra freedoms) where it is, and *SAME says where the result is: EKIN
// then, EKUT otherwise.
void placeBlock(Int IELT, const Real* EKIN, Real* EKUT, Int NEKUT, Int NETYP, const Int* NODE,
                Int ISE, Int NNOD, Int& NROW, Int& NCOL, Int IBLO, Int& IERR, const Real** same) {
  const Int ipsw = safe.IPSW08();
  auto parameters = [&]() {
    writeMessage("     IELT =" + intField(IELT, 8) + "  NETYP   =" + intField(NETYP, 4) +
                 "   ISE =" + intField(ISE, 8) + "   NNOD  =" + intField(NNOD, 4));
    writeMessage("     NROW  =" + intField(NROW, 6) + "   NCOL   =" + intField(NCOL, 6) +
                 "   IBLO  =" + intField(IBLO, 4));
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    errorHead("EMBL80", IERR);
    parameters();
  };
  if (ipsw >= 3) writeMessage(" ENTERING EMBL80");
  if (ipsw >= 4) parameters();
  if (NNOD < 1 || NNOD > kMostNodes) return fail(-3);
  Int p0 = 0;
  std::array<Int, kMostNodes> c;  // each count written before it is read
  if (!freedomTablePosition(IELT, p0) || !keptNodeFreedoms(p0, NNOD, NODE, c.data())) return fail(-1);
  const Int nw = freedomsPerNode(NETYP);
  Int m = 0;
  for (Int i = 0; i < NNOD; ++i) m += c[static_cast<std::size_t>(i)];
  for (Int i = 0; i < NNOD; ++i)
    if (c[static_cast<std::size_t>(i)] < nw) return fail(-4);
  const Int n = NNOD * nw;
  if (ipsw >= 5) {
    if (IBLO == 1) PRRM30(EKIN, n, n, "EKIN", ISE);
    if (IBLO == 2) PRRM30(EKIN, NROW, n, "EKIN", ISE);
    if (IBLO == 3) PRRM30(EKIN, n, 1, "EKIN", ISE);
  }
  // Copies the NW values of every node of one element column (stride 1) into the node layout.
  auto spreadColumn = [&](const Real* in, Real* out) {
    for (Int i = 0; i < NNOD; ++i) {
      std::copy_n(in, nw, out);
      std::fill_n(out + nw, c[static_cast<std::size_t>(i)] - nw, 0.0);
      in += nw;
      out += c[static_cast<std::size_t>(i)];
    }
  };
  if (IBLO == 1) {
    if (NEKUT < m * m) return fail(-6);
    Real* out = EKUT;
    if (same != nullptr) *same = m == n ? EKIN : EKUT;
    if (m == n && same == nullptr) out = std::copy_n(EKIN, n * n, out);  // no node has extra freedoms
    for (Int i = 0; i < NNOD && m != n; ++i) {
      for (Int j = 0; j < nw; ++j, out += m) spreadColumn(EKIN + (i * nw + j) * n, out);
      const Int extra = c[static_cast<std::size_t>(i)] - nw;
      std::fill_n(out, extra * m, 0.0);
      out += extra * m;
    }
    NROW = NCOL = m;
  } else if (IBLO == 2) {
    if (NROW < 0 || NEKUT < NROW * m) return fail(-6);
    Real* out = EKUT;
    for (Int i = 0; i < NNOD; ++i) {
      out = std::copy_n(EKIN + i * nw * NROW, nw * NROW, out);
      const Int extra = (c[static_cast<std::size_t>(i)] - nw) * NROW;
      std::fill_n(out, extra, 0.0);
      out += extra;
    }
    NCOL = m;
  } else if (IBLO == 3) {
    if (NCOL != 1) return fail(-5);
    if (NEKUT < m) return fail(-6);
    spreadColumn(EKIN, EKUT);
    NROW = m;
  } else {
    return fail(-2);
  }
  if (ipsw >= 5) PRRM30(same != nullptr ? *same : EKUT, NROW, NCOL, "EKUT", ISE);
  if (ipsw >= 4) parameters();
  if (ipsw >= 3) writeMessage(" LEAVING EMBL80");
}

}  // namespace

void EMBL80(Int IELT, const Real* EKIN, Real* EKUT, Int NEKUT, Int NETYP, const Int* NODE,
            Int ISE, Int NNOD, Int& NROW, Int& NCOL, Int IBLO, Int& IERR) {
  placeBlock(IELT, EKIN, EKUT, NEKUT, NETYP, NODE, ISE, NNOD, NROW, NCOL, IBLO, IERR, nullptr);
}

const Real* placeSquareBlock(Int IELT, const Real* EKIN, Real* EKUT, Int NEKUT, Int NETYP,
                             const Int* NODE, Int ISE, Int NNOD, Int& N, Int& IERR) {
  const Real* result = nullptr;
  Int ncol = N, e = 0;
  placeBlock(IELT, EKIN, EKUT, NEKUT, NETYP, NODE, ISE, NNOD, N, ncol, 1, e, &result);
  if (e >= 0) return result;
  IERR = e;
  return nullptr;
}

[[gnu::hot]] bool elementNodeFreedoms(Int IELT, Int NNOD, const Int* NODE, Int* COUNTS) {
  Int p0 = 0;
  return freedomTablePosition(IELT, p0) && keptNodeFreedoms(p0, NNOD, NODE, COUNTS);
}

FreedomCountScope::FreedomCountScope() {
  keptFreedoms = KeptFreedoms{};
  keptFreedoms.on = true;
}
FreedomCountScope::~FreedomCountScope() { keptFreedoms = KeptFreedoms{}; }

void ESBL80(Real* X, Int NBGNBG, Int ISE, Int NNOD, Int NROW, Int NCOL, Int IBLO, Int& IERR) {
  const Int ipsw = safe.IPSW08();
  auto parameters = [&]() {
    writeMessage("  NBGNBG  =" + intField(NBGNBG, 8) + "   ISE =" + intField(ISE, 8) +
                 "   NNOD  =" + intField(NNOD, 4));
    writeMessage("     NROW  =" + intField(NROW, 6) + "   NCOL   =" + intField(NCOL, 6) +
                 "   IBLO  =" + intField(IBLO, 4));
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    errorHead("ESBL80", IERR);
    parameters();
  };
  if (ipsw >= 3) writeMessage(" ENTERING ESBL80");
  if (ipsw >= 4) parameters();
  const Int n = NNOD, n5 = 5 * NNOD, n6 = 6 * NNOD;
  Int inWords = 0, outRows = 0, outCols = 0;
  if (IBLO == 1) {
    if (NROW != n5 || NCOL != n5) return fail(-1);
    inWords = n5 * n5, outRows = n6, outCols = n6;
  } else if (IBLO == 2) {
    if (NROW != 5 || NCOL != n5) return fail(-2);
    inWords = 5 * n5, outRows = 5, outCols = n6;
  } else if (IBLO == 3) {
    if (NROW != n5 || NCOL > n5) return fail(-3);
    inWords = n5 * n5, outRows = n6, outCols = n5;
  } else {
    return fail(-4);
  }
  if (n < 1 || NBGNBG < inWords || NBGNBG < outRows * outCols) return fail(-5);
  // The input is read whole before the result, which overlaps it, is written.
  const std::vector<Real> in(X + (NBGNBG - inWords), X + NBGNBG);
  if (ipsw >= 5) PRRM30(in.data(), IBLO == 2 ? 5 : n5, n5, "X   ", ISE);
  Real* out = X;
  auto widenColumn = [&](const Real* col) {  // 5N values -> 6N, a zero after each node's five
    for (Int i = 0; i < n; ++i) {
      out = std::copy_n(col + 5 * i, 5, out);
      *out++ = 0.0;
    }
  };
  if (IBLO == 2) {
    for (Int i = 0; i < n; ++i) {
      out = std::copy_n(in.data() + 25 * i, 25, out);
      out = std::fill_n(out, 5, 0.0);
    }
  } else {
    for (Int j = 0; j < n5; ++j) {
      widenColumn(in.data() + j * n5);
      if (IBLO == 1 && j % 5 == 4) out = std::fill_n(out, n6, 0.0);
    }
  }
  if (ipsw >= 4) parameters();
  if (ipsw >= 3) writeMessage(" LEAVING ESBL80");
}

}  // namespace pelmox
