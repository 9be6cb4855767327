// Text output of reduced superelement matrices: see the header. Lines go to the numbered unit
// with writeLine; the print copies through WRLINE.
#include "matrixfile/matrix_text_output.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "platform/units.hpp"
#include "shell/print_module.hpp"
#include "solution/matrix_output_steps.hpp"

namespace pelmox {
namespace {

// Turns a superelement's retained-freedom list into three index lists in control data and prints
// its reduced matrices with their help. COUT60 builds and stores the lists; KOUT60 and ROUT60 read
// the node pointers back through nodePointers, fetch small blocks with TRAM82 and write them row
// by row through a TextSink. The writers share the control-data arrays, and KOUT60 and ROUT60 the
// WORK() area too. Control-data failures show only in safe.IERR(), which is tested after groups of
// reads, so values read before a test are provisional. Each failure path sets IERR, prints an
// error block and leaves, and lines already written stay on the unit.
constexpr Int kNodeStarts = 7, kKinds = 8, kNodes = 9;
// Sizes the fixed row and block arrays below, so a node's freedom count must be checked against it
// before any transfer into them.
constexpr Int kMaxFreedoms = 6;
// Indexed by kind - 1. Each label is three characters wide, as is the number printed for a kind
// outside 1 to 6, so the columns stay aligned.
constexpr const char* kKindLabel[kMaxFreedoms] = {"  X", "  Y", "  Z", " RX", " RY", " RZ"};

// The superelement's element-entry word K and MPLCD slot S.
Int entryWord(Int IELT, Int K) { return ICDR00(kMpcdArray, 14 * (IELT - 1) + K); }
Int slot(Int IELT, Int S) {
  // The element's entry gives the first word of its MPLCD block, and slot S lies S - 1 words
  // further: with e = 101, slot 13 is word 113. Without a block the result is 0, which callers
  // take as an absent array.
  const Int e = entryWord(IELT, mpcdWord::IPMPLC);
  return e > 0 ? ICDR00(kMplcdArray, e + S - 1) : 0;
}

// The error block of the three writers.
void errorBlock(const char* routine, const char* unitLabel, Int IELT, Int ISETYP, Int LEVEL,
                Int unit, Int IPRINT, Int IERR) {
  writeMessageBlanks(1);
  writeMessage(std::string(" *** ERROR RETURN FROM ") + routine);
  writeMessage("     ERROR FLAG =" + intField(IERR, 5));
  writeMessage("     WITH INPUT PARAMETERS:");
  writeMessage("     IELT =" + intField(IELT, 7) + " ISETYP =" + intField(ISETYP, 7) +
               " LEVEL =" + intField(LEVEL, 3));
  writeMessage(std::string("     ") + unitLabel + " =" + intField(unit, 3) + " IPRINT =" +
               intField(IPRINT, 3) + " IERR =" + intField(IERR, 3));
}

// Writes the lines on UNIT and, when COPY, on the print file.
struct TextSink {
  Int unit;
  bool copy;
  // Written whatever the copy flag says; the flag governs only the print file.
  void file(const std::string& line) const { writeLine(static_cast<int>(unit), line); }
  void print(const std::string& line) const {
    if (copy) WRLINE(std::string_view(line));
  }
  void both(const std::string& line) const {
    file(line);
    print(line);
  }
};

// The common heading: three empty lines, asterisks, the title lines, the unit, asterisks and
// an empty line.
void heading(const TextSink& out, const std::vector<std::string>& title) {
  const std::string stars = " " + std::string(79, '*');
  for (int k = 0; k < 3; ++k) out.both("");
  out.both(stars);
  for (const auto& t : title) out.both(t);
  out.both(" WRITTEN ON FORMATTED FORTRAN FILE (UNIT) NO.:" + intField(out.unit, 5));
  out.both(stars);
  out.both("");
}

std::string typeAndLevel(Int ISETYP, Int LEVEL) {
  return intField(ISETYP, 5) + " ON LEVEL:" + intField(LEVEL, 5);
}

// Values in 1PE22.14 side by side (the wide layout).
std::string wide(const Real* v, Int n) {
  std::string s;
  for (Int k = 0; k < n; ++k) s += realField("(1PE22.14)", v[k]);
  return s;
}
// The wide layout on the print file: six values fill 132 columns and the print line adds its
// control column, so the first column (always blank in 1PE22.14) is left out.
std::string widePrint(const Real* v, Int n) {
  const std::string s = wide(v, n);
  // The empty case is kept apart because substr(1) on an empty string throws; it occurs for a node
  // without freedoms.
  return s.empty() ? s : s.substr(1);
}
// Values in 1PE15.7 side by side.
std::string narrow(const Real* v, Int n) {
  std::string s;
  for (Int k = 0; k < n; ++k) s += realField("(1PE15.7)", v[k]);
  return s;
}

// The node pointers of list 7: NNODE and NNODE + 1 first freedoms. 0; -1 data handling; -4
// (with its line) NNODE not below NIWORK.
Int nodePointers(Int& NNODE, std::vector<Int>& first) {
  NNODE = ICDR00(kNodeStarts, 1);
  // NNODE sizes the vector below, so a failed read or a negative count must stop here.
  if (safe.IERR() < 0 || NNODE < 0) return -1;
  // NNODE + 1 pointers follow, so a count equal to NIWORK is already refused: with NIWORK 100, 99
  // nodes pass and 100 do not.
  if (NNODE >= safe.NIWORK()) {
    writeMessage("     THE NUMBER OF RETAINED NODES =" + intField(NNODE, 8) +
                 " EXCEEDS NIWORK =" + intField(safe.NIWORK(), 8));
    return -4;
  }
  first.assign(static_cast<std::size_t>(NNODE + 1), 0);
  // Word 1 holds the count, so the pointers start at word 2.
  Int ip = 2;
  NCDR01(kNodeStarts, ip, NNODE + 1, first.data());
  return safe.IERR() >= 0 ? 0 : -1;
}

// The trace line of a writer's end.
void leaving(const char* routine, Int IERR) {
  if (safe.IPSW06() <= 2) return;
  writeMessage(std::string(" LEAVING  ") + routine);
  writeMessage("     IERR =" + intField(IERR, 3));
}

}  // namespace

void COUT60(Int IELT, Int ISETYP, Int LEVEL, Int NF13, Int IPRINT, Int& IERR) {
  IERR = 0;
  if (safe.IPSW06() > 2) writeMessage(" ENTERING COUT60");
  auto fail = [&](Int flag) {
    // Set before the block is printed, since the block shows the flag. The callers return right
    // after this.
    IERR = flag;
    errorBlock("COUT60", "NF13", IELT, ISETYP, LEVEL, NF13, IPRINT, IERR);
  };
  // Step 1: the slots and the retained-freedom list.
  const Int p13 = slot(IELT, 13), p15 = slot(IELT, 15), p19 = slot(IELT, 19);
  const Int p55 = slot(IELT, 55), p57 = slot(IELT, 57), p77 = slot(IELT, 77);
  // The list's length is the third word of the block that starts at p13; without that block the
  // list counts as empty.
  const Int length = p13 > 0 ? ICDR00(kMparArray, p13 + 2) : 0;
  if (safe.IERR() < 0) return fail(-1);
  std::vector<Int> retained(static_cast<std::size_t>(std::max<Int>(length, 0)));
  if (length > 0) {
    if (p19 < 1) return fail(-1);
    Int ip = p19;
    NCDR01(19, ip, length, retained.data());
  }
  if (safe.IERR() < 0) return fail(-1);
  // Step 2: the three work lists.
  std::vector<Int> starts(1, 0), kinds, nodes;
  // A positive entry opens a node and a negative one names a local freedom of that node. The list
  // 5, -1, -2, 8, -3 gives nodes 5, 8 and starts 1, 3, and running ends at 4.
  Int running = 1, Q = 0;
  for (Int w : retained) {
    if (w > 0) {
      nodes.push_back(w);
      starts.push_back(running);
      Q = p15 > 0 ? ICDR00(15, p15 + w - 1) : 0;
    } else {
      // A freedom ahead of the first node has no Q to count from, so the list is rejected.
      if (nodes.empty() || p55 < 1) return fail(-1);
      ++running;
      // Q is the number of the node's first freedom, so local freedom -w has number Q - w - 1 and
      // its kind lies one word less past p55. With Q = 13 and w = -2 that is freedom 14, at word
      // p55 + 13.
      kinds.push_back(ICDR00(55, p55 + Q + (-w) - 2));
    }
    if (safe.IERR() < 0) return fail(-1);
  }
  // Step 3: the final index and the node count.
  const Int NNODE = static_cast<Int>(nodes.size());
  // The end pointer lets the last node's count be taken by difference like the others. With the
  // node count in element 0, the example above is stored as 2, 1, 3, 4, giving counts 2 and 1.
  starts.push_back(running);
  starts[0] = NNODE;
  Int ip = 1;
  NCDW01(kNodeStarts, ip, static_cast<Int>(starts.size()), starts.data());
  ip = 1;
  // An empty list is not written, so the array keeps what it held; readers are bounded by the
  // counts in list 7 and do not look at it then.
  if (!kinds.empty()) NCDW01(kKinds, ip, static_cast<Int>(kinds.size()), kinds.data());
  ip = 1;
  if (!nodes.empty()) NCDW01(kNodes, ip, NNODE, nodes.data());
  if (safe.IERR() < 0) return fail(-1);

  // Steps 4 and 5: the heading and one line per retained node.
  const TextSink out{NF13, IPRINT > 0};
  heading(out, {" CONNECTION BETWEEN SUBMATRIX INDICES AND NODES ",
                " FOR SUPER ELEMENT TYPE:" + typeAndLevel(ISETYP, LEVEL)});
  out.both(" ");
  out.both(" SUBMATRIX NODE    X-COORD.       Y-COORD.       Z-COORD.   DIM       DOFS      ");
  out.both("   INDEX    NO. ");
  // Without the coordinate group these stay 0, and the first node then fails the length test below
  // with -3.
  const Int coordFile = NNODE > 0 && p57 > 0 ? ICDR00(57, p57 + 15) : 0;
  const Int coordAt = NNODE > 0 && p57 > 0 ? ICDR00(57, p57 + 16) : 0;
  const Int coordWords = NNODE > 0 && p57 > 0 ? ICDR00(57, p57 + 17) : 0;
  if (safe.IERR() < 0) return fail(-1);
  for (Int i = 1; i <= NNODE; ++i) {
    const Int P = nodes[static_cast<std::size_t>(i - 1)];
    // Records are five words each and are found by position: node 3 needs 15 stored words and
    // starts 10 words past coordAt.
    if (5 * P > coordWords) return fail(-3);
    std::array<Real, 5> rec{};
    Int at = coordAt + 5 * (P - 1);
    MARD02(coordFile, at, 5, rec.data());
    if (safe.IERR() < 0) return fail(-1);
    // Access by position works only while the records stand in node order, so the node number in
    // the record's second word is compared before its coordinates are used.
    if (nearestInt(rec[1]) != P) return fail(-4);
    // Without array 77 the internal node number is printed instead.
    const Int external = p77 > 0 ? ICDR00(77, p77 + P - 1) : P;
    if (safe.IERR() < 0) return fail(-1);
    // f0 counts from 1 while kinds is indexed from 0, hence the f0 - 1 below.
    const Int f0 = starts[static_cast<std::size_t>(i)], n = starts[static_cast<std::size_t>(i + 1)] - f0;
    std::string line = " " + intField(i, 5) + intField(external, 7) + " " + narrow(&rec[2], 3) +
                       intField(n, 3);
    for (Int f = 0; f < n; ++f) {
      const Int kind = kinds[static_cast<std::size_t>(f0 - 1 + f)];
      line += kind >= 1 && kind <= kMaxFreedoms ? kKindLabel[kind - 1] : intField(kind, 3);
    }
    out.both(line);
  }
  leaving("COUT60", IERR);
}

void KOUT60(Int IELT, Int ISETYP, Int LEVEL, Int NF13, Int IFORM, Int IPRINT, Int& IERR) {
  IERR = 0;
  if (safe.IPSW06() > 2) writeMessage(" ENTERING KOUT60");
  auto fail = [&](Int flag) {
    IERR = flag;
    errorBlock("KOUT60", "NF13", IELT, ISETYP, LEVEL, NF13, IPRINT, IERR);
  };
  // Step 1: the node pointers.
  Int NNODE = 0;
  std::vector<Int> first;
  if (const Int code = nodePointers(NNODE, first); code < 0) return fail(code);
  // Node i counts from 1 and its pointer lies at index i - 1, so pointers 1, 3, 4 give node 1 two
  // freedoms and node 2 one.
  auto count = [&](Int i) { return first[static_cast<std::size_t>(i)] - first[static_cast<std::size_t>(i - 1)]; };
  // Step 2: layout 2 needs nodes alike (checked before anything is written).
  Int ndf = 0, ldgf = 0;
  if (IFORM == 2) {
    for (Int i = 1; i <= NNODE; ++i) {
      const Int n = count(i);
      if (n > kMaxFreedoms) return fail(-3);
      Int set = 0;
      for (Int f = 0; f < n; ++f) {
        Int at = first[static_cast<std::size_t>(i - 1)] + f;
        const Int kind = ICDR00(kKinds, at);
        if (safe.IERR() < 0) return fail(-1);
        // Each kind adds its own bit, so the order of a node's freedoms does not matter: kinds 1,
        // 2, 3 give 1 + 2 + 4 = 7 and all six give 63. The clamp keeps the shift between 0 and 30
        // for any stored kind.
        set += Int{1} << std::clamp<Int>(kind - 1, 0, 30);
      }
      // The first node sets the pattern. Later nodes are compared by count first and by kind set
      // only when the counts agree.
      if (i == 1) {
        ndf = n;
        ldgf = set;
      } else if (n != ndf) {
        writeMessage("     THE NUMBER OF DOFS" + intField(n, 2) + " IN THE" + intField(i, 3) +
                     ". NODE" + " DIFFERS FROM THE FIRST FOUND" + intField(ndf, 2));
        return fail(-5);
      } else if (set != ldgf) {
        writeMessage("     THE KIND OF DOFS, LDGF" + intField(set, 3) + " IN THE" + intField(i, 3) +
                     ". NODE" + " DIFFERS FROM THE FIRST LDGF FOUND=" + intField(ldgf, 3));
        return fail(-6);
      }
    }
  }
  // Step 3: the heading.
  const TextSink out{NF13, IPRINT > 0};
  heading(out, {" REDUCED STIFFNESS MATRIX FOR SUPER ELEMENT TYPE:" + typeAndLevel(ISETYP, LEVEL)});
  if (IFORM == 2)
    out.file(" NODES" + intField(NNODE, 3) + " NDF" + intField(ndf, 2) + " LDGF" + intField(ldgf, 3));
  // Step 4: the blocks i <= j.
  const Int mdi = entryWord(IELT, mpcdWord::IPMDIK);
  if (safe.IERR() < 0) return fail(-1);
  const Int maxsub = std::max<Int>(safe.MAXSUB(), 1);
  // TRAM82 works in a square area of maxsub x maxsub values at the start of WORK(), which must be
  // at least that large.
  std::span<Real> wsub(WORK(), static_cast<std::size_t>(maxsub * maxsub));
  std::array<Real, kMaxFreedoms * kMaxFreedoms> block{};
  for (Int i = 1; i <= NNODE; ++i)
    for (Int j = i; j <= NNODE; ++j) {
      const Int ni = count(i), nj = count(j);
      // The check before the heading runs for layout 2 only; for the other layouts this one
      // protects block, and by then the heading has been written.
      if (ni > kMaxFreedoms || nj > kMaxFreedoms) return fail(-3);
      Int e = 0;
      block.fill(0.0);
      // A pair with a node of no freedoms skips the transfer but still gets its SUBMATRIX line.
      if (ni > 0 && nj > 0)
        TRAM82(block.data(), 41, mdi, first[static_cast<std::size_t>(i - 1)],
               first[static_cast<std::size_t>(j - 1)], ni, nj, wsub, -1, e);
      if (e < 0) return fail(-2);
      const std::string head = " SUBMATRIX " + intField(i, 5) + intField(j, 5);
      if (IFORM != 2) out.file(" ");
      out.file(head);
      if (IFORM != 2) out.file(" ");
      out.print(" ");
      out.print(head + "    WITH DIMENSIONS, IDOFS:" + intField(ni, 5) + ", JDOFS:" + intField(nj, 5));
      out.print(" ");
      for (Int r = 0; r < ni; ++r) {
        Real row[kMaxFreedoms];
        // The block is packed column by column with ni values a column, not six: with ni = 3, row
        // 1 and column 2 (from 0) lie at index 7.
        for (Int c = 0; c < nj; ++c) row[c] = block[static_cast<std::size_t>(r + c * ni)];
        const Int first3 = std::min<Int>(nj, 3);
        switch (IFORM) {
          case 0:
            out.file(wide(row, nj));
            break;
          case 1:
            out.file(wide(row, first3));
            // The second line appears only when needed: 4 columns split into 3 and 1, 3 columns
            // stay on one line.
            if (nj > 3) out.file(wide(row + 3, nj - 3));
            break;
          case 2:
            out.file(" " + narrow(row, first3));
            if (nj > 3) out.file(" " + narrow(row + 3, nj - 3));
            break;
          default:
            break;
        }
        // Outside the switch, so the print copy has the wide layout whatever IFORM is, even for a
        // code that puts no values on the unit.
        out.print(widePrint(row, nj));
      }
    }
  if (safe.IERR() < 0) return fail(-1);
  leaving("KOUT60", IERR);
}

void ROUT60(Int IELT, Int ISETYP, Int LEVEL, Int NFIL, Int IFORM, Int IPRINT, Int& IERR) {
  IERR = 0;
  if (safe.IPSW06() > 2) writeMessage(" ENTERING ROUT60");
  auto fail = [&](Int flag) {
    IERR = flag;
    errorBlock("ROUT60", "NFIL", IELT, ISETYP, LEVEL, NFIL, IPRINT, IERR);
  };
  // Step 1: the pointers, the load cases and the load matrix.
  Int NNODE = 0;
  std::vector<Int> first;
  if (const Int code = nodePointers(NNODE, first); code < 0) return fail(code);
  // No check on these reads until the one below, which also covers the slot lookup; NLC and mdi
  // must not be used before it.
  const Int NLC = entryWord(IELT, mpcdWord::NLOAD), mdi = entryWord(IELT, mpcdWord::IPMDIP);
  const Int p77 = slot(IELT, 77);
  if (safe.IERR() < 0) return fail(-1);
  // Step 2: the heading, then each load case node by node.
  const TextSink out{NFIL, IPRINT > 0};
  heading(out, {" REDUCED LOAD VECTOR(S) FOR SUPER ELEMENT TYPE:" + typeAndLevel(ISETYP, LEVEL)});
  const Int maxsub = std::max<Int>(safe.MAXSUB(), 1);
  std::span<Real> wsub(WORK(), static_cast<std::size_t>(maxsub * maxsub));
  for (Int c = 1; c <= NLC; ++c) {
    const std::string caseLine = " LOADCASE NO.:" + intField(c, 6);
    switch (IFORM) {
      case 0:
        out.file(" ");
        out.file(caseLine);
        out.file(" ");
        break;
      case 1:
        out.file(" ");
        out.file(caseLine);
        out.file(" NODE NO. ");
        out.file(" ");
        break;
      case 2:
        out.file(" LOADING" + intField(c, 6));
        out.file(" JOINT LOAD ");
        break;
      default:
        break;
    }
    out.print(" ");
    out.print(caseLine);
    out.print(" ");
    for (Int k = 1; k <= NNODE; ++k) {
      const Int n = first[static_cast<std::size_t>(k)] - first[static_cast<std::size_t>(k - 1)];
      // v holds six values, so a larger node must stop before the transfer. The flag is -2 here,
      // where KOUT60 gives -3.
      if (n > kMaxFreedoms) return fail(-2);
      Int internal = 0;
      Int at = k;
      NCDR01(kNodes, at, 1, &internal);
      // List 9 gives the internal number at position k; array 77 turns it into the external one
      // when it exists, otherwise the internal number is printed.
      const Int node = p77 > 0 && internal > 0 ? ICDR00(77, p77 + internal - 1) : internal;
      if (safe.IERR() < 0) return fail(-1);
      Real v[kMaxFreedoms] = {};
      Int e = 0;
      // Load case c is a column of the load matrix, so the node's part is an n x 1 block starting
      // at its first reduced freedom.
      if (n > 0)
        TRAM82(v, 41, mdi, first[static_cast<std::size_t>(k - 1)], c, n, 1, wsub, -1, e);
      if (e < 0) return fail(-2);
      const Int first3 = std::min<Int>(n, 3);
      switch (IFORM) {
        case 0:
          out.file(wide(v, n));
          break;
        case 1:
          out.file(intField(node, 6) + " " + wide(v, first3));
          // Seven blanks match the six-character node number and the blank after it, so the second
          // line's values stand under the first.
          if (n > 3) out.file(std::string(7, ' ') + wide(v + 3, n - 3));
          break;
        case 2:
          // Both lines put 18 characters before their values (1 + 9 + 8 here, 11 + 7 below), and "
          // - " marks that a MOMENT line follows. The split goes by position, not kind: a fourth
          // freedom lands on the MOMENT line whatever it is.
          out.file(" " + intField(node, 9) + " FORCE  " + narrow(v, first3) + (n > 3 ? " - " : "   "));
          if (n > 3) out.file(std::string(11, ' ') + "MOMENT " + narrow(v + 3, n - 3));
          break;
        default:
          break;
      }
      // The print copy carries no node number; its lines follow the node order of list 9.
      out.print(widePrint(v, n));
    }
  }
  leaving("ROUT60", IERR);
}

void registerMatrixOutputActions() {
  // The processing step calls the writers through these pointers, so their signatures must stay in
  // step with the members of matrixOutputActions.
  matrixOutputActions.COUT60 = &COUT60;
  matrixOutputActions.KOUT60 = &KOUT60;
  matrixOutputActions.ROUT60 = &ROUT60;
}

}  // namespace pelmox
