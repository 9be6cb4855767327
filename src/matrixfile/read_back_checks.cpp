// Checks of read-back displacements: see the header.
#include "matrixfile/read_back_checks.hpp"

#include <array>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrixfile/matrix_lookup.hpp"
#include "matrixfile/matrix_reports.hpp"
#include "shell/print_module.hpp"
#include "shell/text_utilities.hpp"

namespace pelmox {
namespace {

// Compares what a results file says about a superelement with the model in the database. RDCH80
// checks the totals and goes through all of them before it returns its flag, while FCHK80 checks
// one node of one load case and stops at the first difference. MAER80 turns a code into a message
// box and decides whether that code remains an error. The routines keep nothing between calls, so
// the running sums that FCHK80 tests must come from its caller.
constexpr Int kMparArray13 = 13, kLoadControlArray = 61;
constexpr Int kNodeFreedomPointers = 15, kSpecifiedFreedoms = 18, kNodeFreedomTypes = 55;
// Bounds both the count passed for a node and the count derived from the model's pointers;
// anything above it ends FCHK80 with -2.
constexpr Int kMaxNodeFreedoms = 1000;

bool failed() { return safe.IERR() < 0; }

// TEXT in a 132-character line with VALUE in five columns from column COLUMN.
std::string lineWithValue(std::string_view text, Int value, std::size_t column) {
  // The digits replace characters instead of being inserted, so the text must have blanks there.
  // COLUMN counts from 1: column 69 fills columns 69 to 73 and leaves the words after the gap in
  // place.
  std::string line = padded(text, 132);
  line.replace(column - 1, 5, intField(value, 5));
  return line;
}

// A line of the totals check on the print file and on the print unit IW.
void both(const std::string& line) {
  WRLINE(std::string_view(line));
  PRTTXT(static_cast<int>(safe.IW()), trimmedRight(line));
}

// The 22 words of IELT's MPAR block; false after a data handling failure.
bool readMpar(Int IELT, std::array<Int, 22>& mpar) {
  Int ipabs = 0;
  CDRD80(IELT, kMparArray13, 1, 22, ipabs, mpar.data());
  return !failed();
}

}  // namespace

// The result is 0 when all agrees, -1 for data handling, -2 for a failed command lookup, -3 for
// differing totals and -4 when the load cases and result cases of the model do not match.
void RDCH80(Int IELT, Int NRES, Int NRDRES, Int NIFIN, Int NGFIN, Int& IERR) {
  IERR = 0;
  auto parameters = [&] {
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage("     IELT =" + intField(IELT, 6) + " NRES =" + intField(NRES, 6) + " NRDRES =" +
                 intField(NRDRES, 6) + " NIFIN =" + intField(NIFIN, 6) + " NGFIN =" + intField(NGFIN, 6));
  };
  if (safe.IPSW08() > 2) {
    writeMessage(" ENTERING SUBROUTINE RDCH80");
    parameters();
  }
  auto finish = [&](Int flag) {
    IERR = flag;
    if (IERR != 0) {
      writeMessage(" *** ERROR RETURN FROM RDCH80");
      writeMessage("     ERROR FLAG =" + intField(IERR, 6));
      parameters();
    }
  };
  std::array<Int, 22> mpar{};
  if (!readMpar(IELT, mpar)) return finish(-1);
  // Words 14 and 22 of the block, the same two that FCHK80 uses as limits for its running sums.
  const Int NIF = mpar[13], NGF = mpar[21];
  const Int NLC = elementEntryWord(IELT, 5);
  const Int control = readMplcdSlot(mplcdStart(IELT), kLoadControlArray);
  // Without a load control array the number stays 0, and the comparison of result cases below is
  // then left out.
  const Int NRR = !failed() && control > 0 ? ICDR00(kLoadControlArray, control) : 0;
  if (failed()) return finish(-1);
  CHGLIN(1);
  // Collected instead of returned at once, so that each differing total is printed before the
  // routine ends.
  bool mismatch = false;
  // A count of 0 or less from the file is taken as not given and is not compared.
  if (NIFIN > 0 && NIFIN != NIF) {
    both(" *** ERROR ***");
    both(lineWithValue("     The number of internal degrees of freedom in MIF-file =              is not euqal to",
                       NIFIN, 69));
    both(lineWithValue("     the number of internal degrees of freedom in PELMOX database = ", NIF, 69));
    mismatch = true;
  }
  if (NGFIN > 0 && NGFIN != NGF) {
    both(" *** ERROR ***");
    both(lineWithValue(
        "     The number of generalised degrees of freedom in MIF-file =              is not euqal to", NGFIN, 72));
    both(lineWithValue("     the number of generalised degrees of freedom in PELMOX database = ", NGF, 72));
    mismatch = true;
  }
  if (NRR > 0 && NRR != NRES) {
    both(" *** ERROR ***");
    both(lineWithValue("     The number of resultcases in MIF-file =           is not euqal to", NRES, 50));
    both(lineWithValue("     the number of loadcases defined in PELMOX = ", NRR, 50));
    mismatch = true;
  }
  Int field = 0, st = 0;
  CARP80("SLCO", 0, 4, field, st);
  if (st < 0) return finish(-2);
  // The mismatch decides the flag if the model has no load cases, if its count equals NRR or if
  // the SLCO lookup gives a field above 0. Otherwise -4 takes its place: NLC 6 and NRR 4 with
  // field 0 end in -4 even when totals differed above.
  if (NLC <= 0 || NLC == NRR || field > 0) return finish(mismatch ? -3 : 0);
  writeMessage("     NLT =" + intField(NLC, 5) + " NRR =" + intField(NRR, 5));
  finish(-4);
}

// The checks go from cheap to costly: the sums so far, the node's freedom count, then the freedom
// types one by one. Differences from the model are boxed and give -1; data-handling failures and
// counts beyond the limit give -2 without a box.
void FCHK80(Int IELT, Int& ISELT, Int IRES, Int IINOD, Int NF, Int NFFILE, Int SUMI, Int SUMG,
            std::span<const Int> IDOF, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM 'FCHK80'");
    writeMessage("     ERROR FLAG = " + intField(IERR, 6));
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeMessage("     IELT =" + intField(IELT, 6) + " ISELT =" + intField(ISELT, 6) + " IRES =" +
                 intField(IRES, 6) + " IINOD =" + intField(IINOD, 6));
  };
  std::array<Int, 22> mpar{};
  if (!readMpar(IELT, mpar)) return fail(-2);
  const Int NNOD = mpar[0], NSPEC = mpar[1], NIF = mpar[13], NGF = mpar[21];
  // Set before the comparisons because their boxes show it; after a failed read of the block it
  // keeps the caller's value.
  ISELT = mpar[4];
  // SUMI covers the nodes read so far, so a smaller sum is normal and just an excess is an error.
  // The same holds for SUMG below.
  if (NIF < SUMI) {
    errorBox60("FCHK80", "NO. OF INTERN. FREEDOMS FROM 'MIF' FILE IS LARGER",
             "THAN FOUND IN 'PELMOX' FOR NODAL DISPLACEMENTS.",
             {"LOCAL NODE NO.:", "NO. OF INTERNAL DEGREES OF FREEDOM IN 'PELMOX':",
              "NO. OF SUMMED FREEDOMS TILL NOW FROM FILE:", "LOCAL LOADCASE:", "USER'S SUPERELEMENT TYPE NO.:"},
             {IINOD, NIF, SUMI, IRES, ISELT}, -1);
    return fail(-1);
  }
  if (NGF < SUMG) {
    errorBox60("FCHK80", "NO. OF GENERALISED FREEDOMS FROM 'MIF' FILE IS LARGER",
             "THAN FOUND IN 'PELMOX' FOR NODAL DISPLACEMENTS.",
             {"LOCAL NODE NO.:", "NO. OF GENERALISED FREEDOMS IN 'PELMOX':",
              "NO. OF SUMMED GEN. FREEDOMS TILL NOW FROM FILE:", "LOCAL LOADCASE:", "USER'S SUPERELEMENT TYPE NO.:"},
             {IINOD, NGF, SUMG, IRES, ISELT}, -1);
    return fail(-1);
  }
  const std::vector<std::string> countLabels = {"LOCAL NODE NO.:", "INTERNAL DEGREES OF FREEDOM IN 'PELMOX':",
                                                "NO. OF FREEDOMS ON 'RDNODRES' RECORD:", "LOCAL LOADCASE:",
                                                "USER'S SUPERELEMENT TYPE NO.:"};
  if (NF != NFFILE) {
    errorBox60("FCHK80", "NO. OF INTERN. DEGR. OF FREEDOM NOT THE SAME IN 'PELMOX'",
             "AS FOUND ON FILE FOR NODAL DISPLACEMENTS.", countLabels, {IINOD, NF, NFFILE, IRES, ISELT}, -1);
    return fail(-1);
  }
  if (NF > kMaxNodeFreedoms) return fail(-2);
  // For a node number beyond the model's nodes, or when no types are passed, the check ends here
  // with IERR 0.
  if (IINOD > NNOD || IDOF.empty()) return;
  // The node's freedom types in the model, in their order.
  Int ip = 0;
  std::array<Int, 2> range{};
  // The node's pointer and the following one enclose its types: 13 and 19 mean 6 types, starting
  // at the 13th of this superelement's list.
  CDRD80(IELT, kNodeFreedomPointers, IINOD, 2, ip, range.data());
  const Int s55 = failed() ? 0 : IPCD80(IELT, kNodeFreedomTypes);
  if (failed()) return fail(-2);
  const Int b = range[1] - range[0];
  if (b < 0 || b > kMaxNodeFreedoms) return fail(-2);
  std::vector<Int> types(static_cast<std::size_t>(b));
  if (b > 0) {
    Int at = s55 + range[0] - 1;
    NCDR01(kNodeFreedomTypes, at, b, types.data());
    if (failed()) return fail(-2);
  }
  // The specified freedoms of the node come out of the list when the counts differ.
  if (NSPEC > 0 && b != NF) {
    std::vector<Int> spec(static_cast<std::size_t>(NSPEC));
    Int at = IPCD80(IELT, kSpecifiedFreedoms);
    if (!failed()) NCDR01(kSpecifiedFreedoms, at, NSPEC, spec.data());
    if (failed()) return fail(-2);
    // The list holds a positive node number followed by its specified freedoms as negative
    // numbers. For node 5 with six freedoms, the words 5, -1, -3 take out the first and third type
    // and leave four to compare.
    for (Int i = 0; i < NSPEC; ++i) {
      if (spec[static_cast<std::size_t>(i)] != IINOD) continue;
      std::vector<bool> marked(static_cast<std::size_t>(b), false);
      Int nmarked = 0;
      bool endsAtNode = false;
      // At most six words belong to the node; a positive word is the next node and ends them
      // sooner.
      for (Int k = i + 1; k <= i + 6 && k < NSPEC; ++k) {
        const Int e = spec[static_cast<std::size_t>(k)];
        if (e > 0) {
          endsAtNode = true;
          break;
        }
        // Zeros, numbers beyond the node's count and repeats are passed over, so nmarked counts
        // distinct freedoms and can be compared with b.
        if (e < 0 && -e <= b && !marked[static_cast<std::size_t>(-e - 1)]) {
          marked[static_cast<std::size_t>(-e - 1)] = true;
          ++nmarked;
        }
      }
      if (!endsAtNode && (nmarked == 0 || nmarked == b)) {
        errorBox60("FCHK80", "NODES WITH ALL DEGR. OF FREED. AS SPECIFIED SHOULD",
                 "NOT BE READ FROM RESULTS TYPE FILE.", countLabels, {IINOD, NF, NFFILE, IRES, ISELT}, -1);
        return fail(-1);
      }
      // The remaining types keep their order, since the comparison below goes by position.
      std::vector<Int> kept;
      for (Int q = 0; q < b; ++q)
        if (!marked[static_cast<std::size_t>(q)]) kept.push_back(types[static_cast<std::size_t>(q)]);
      types = kept;
      break;
    }
  }
  // A list that is too short counts as 0 at the missing places. With types 1, 2 in the model and
  // 1, 2, 3 from the file, NF = 3 fails at the third freedom with 0 against 3.
  for (Int i = 1; i <= NF; ++i) {
    const Int model = i <= static_cast<Int>(types.size()) ? types[static_cast<std::size_t>(i - 1)] : 0;
    const Int file = i <= static_cast<Int>(IDOF.size()) ? IDOF[static_cast<std::size_t>(i - 1)] : 0;
    if (model == file) continue;
    errorBox60("FCHK80", "TYPE OF DEGREE OF FREEDOM FOUND ON RESULTS TYPE FILE IS NOT",
             "EQUAL TO WHAT 'PELMOX' GOVERNED FROM 'FEM' FILES.",
             {"INTERNAL NODE NO.:", "DEGREE OF FREEDOM NO.:", "NO. OF INTERNAL FREEDOMS IN NODE:",
              "TYPE OF DEGR. OF FREEDOM ON RESULTS TYPE FILE:", "TYPE OF DEGR. OF FREEDOM 'IN' PELMOX:",
              "USER'S SUPERELEMENT TYPE NO.:"},
             {IINOD, i, NF, file, model, ISELT}, -1);
    return fail(-1);
  }
}

// Looks ICODE up in the table and shows the matching box; a code that is not in the table passes
// without a message and stays as it is.
void MAER80(Int& ICODE, std::string_view NAME, std::span<const Int> VALUES) {
  struct Message {
    Int code;
    const char* line1;
    const char* line2;
    std::vector<std::string> labels;
  };
  const std::vector<std::string> common = {"TORVA CALCULATION TYPE NO. (ICALTY):", "LOCAL LOADCASE NO.:",
                                           "SUPERELEMENT TYPE NO.:"};
  const Message messages[] = {
      {1, "REMOTE CALC. OF DISPL. FROM COMPLEX LOADS IS NOT", "IMPLEMENTED.",
       {common[0], common[1], common[2], "NO. OF COMPL. LOADCASES TILL NOW:"}},
      {2, "REMOTE CALC. OF DISPL. FROM FORCED LINEAR HARMONICRESPONCE",
       "ANALYSIS, FREQUENCY DOMAIN IS NOT IMPLEMENTED.", common},
      {6, "REMOTE CALC. OF DISPL. FROM QUASI STATIC ANALYSIS", "IS NOT IMPLEMENTED.", common},
      {7, "REMOTE CALC. OF DISPL. FROM FORCED FREQ. RESP. ANAL.,", "PERIODIC NON-HARMONIC LOADS IS NOT IMPLEMENTED.",
       common},
      {8, "REMOTE CALC. OF DISPL. FROM AXISYMM. ANALYSIS WITH NON AXI-", "SYMMETRIC LOADS IS NOT IMPLEMENTED.",
       common},
      {10, "REMOTE CALC. OF DISPL. FROM A TORVA CALCULATION TYPE WITH",
       "CALC. TYPE NO. GREATER THAN 9 IS NOT IMPLEMENTED.", common},
      {-11, "REMOTE CALC. OF DISPL. NO. OF VARIABLES ON 'RDRESREF'", "RECORD IS LARGER THAN IT IS IN PELMOX.",
       {"NO. OF WORDS ON 'RDRESREF' RECORD:", "TORVA CALCULATION TYPE NO. (ICALTY):", "LOCAL LOADCASE NO.:",
        "SUPERELEMENT TYPE NO.:"}},
      {-12, "NO. OF DISP. VALUES ON 'RVNODDIS' RECORD IS LARGER ", "THAN THE BUFFER SIZE OF ARRAY 'REC' MINUS 5.",
       {"NO. OF DISP. VALUES ON 'RVNODDIS' RECORD:", "BUFFER SIZE OF PROGRAM ARRAY 'REC':", "LOCAL LOADCASE NO.:",
        "LOCAL NODE NO.:", "USER'S SUPERELEMENT TYPE NO.:"}},
  };
  for (const Message& m : messages) {
    if (m.code != ICODE) continue;
    if (ICODE < 0) {
      writeMessage(" *** ERROR RETURN FROM 'MAER80'");
      writeMessage("     ERROR FLAG = " + intField(ICODE, 6));
    }
    // The reporting routine's name, its second name part blank.
    std::string name = padded(NAME, 6);
    std::vector<Int> values(m.labels.size(), 0);
    // Values belong to the labels by position, so the caller has to pass them in label order.
    // Missing ones appear as 0 and surplus ones are ignored.
    for (std::size_t k = 0; k < values.size() && k < VALUES.size(); ++k) values[k] = VALUES[k];
    errorBox60(std::string(trimmedRight(name)), m.line1, m.line2, m.labels, values, ICODE);
    // Positive codes are notices: once shown they become 0, and the caller sees no error. Negative
    // codes stay set.
    if (ICODE > 0) ICODE = 0;
    return;
  }
}

}  // namespace pelmox
