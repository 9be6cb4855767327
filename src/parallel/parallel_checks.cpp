// Parallel command checks and error texts: see the header.
#include "parallel/parallel_checks.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "control/line_helpers.hpp"
#include "parallel/named_variables.hpp"
#include "parallel/pool_creation.hpp"
#include "platform/units.hpp"
#include "shell/print_module.hpp"

namespace pelmox {
namespace {

// Turns a failed pool set-up step or an illegal steering value into numbered text lines on the
// print file and the steering unit. CHSP85 first maps the incoming status pair through kIndex to
// lines of kTexts, then reads the PARA values from the named-variable store and checks them one
// after another. Its checks don't stop at a failure, so one call can report several. A Report
// carries both outputs and remembers whether the page was begun. The type checks need a pool that
// is already built, because the tree of known types is collected from it.
constexpr std::array<std::string_view, kErrorTextLines> kTexts = {
    "No TEXT defined, check error values in Maint file ",
    "Too many DNAM commands are given.                 ",
    "No PARA command given when starting PELMOX_PRLL.  ",
    "PARA command is mandatory.                        ",
    "IDTY seq. is not terminated by another IDTY or Z. ",
    "FEM-files not found. Check INAM and permission of ",
    "the directory.                                    ",
    "Specified directory for the ADM-file does not     ",
    "exist. Cannot open the ADM-file.                  ",
    "Cannot write to the ADM-file. Check protection and",
    " whether disk space and quotas are large enough.  ",
    "Old ADM file expected and not found.              ",
    "Illegal value of IPAR in PARA command.  0-2 legal ",
    "Illegal value of HTOP in the PARA command.        ",
    "Illegal value of NWRK in PARA command.  0-2 legal ",
    "Illegal value of ALGO in PARA command.  0-5 legal ",
    "Illegal value of TYPE in the IDTY command.        ",
    "Error setting restart configuration.              ",
    "RTOP is given but no REST command.                ",
    "Error opening temporary copy of input file. Check ",
    "the permission on the ADM directory or full disk. ",
    "PELMOX reports error to PELMOX_PRLL,              ",
    "See error messages in PELMOX print files          ",
    "Too many PNOD commands are given.                 ",
    "PELMOX_PRLL is started with IPAR=1 in PARA command",
    "Unknown TYPE no in IDTY command for DNAM,PNOD,PEXE",
    "Too many DNAM commands are given.                 ",
    "PELMOX_PRLL cannot start any PELMOX. Check PEXE, p",
    "ermission of PELMOX & that rsh does not ask passwd",
    "PELMOX is started with IPAR=2 in PARA command.    ",
    "Use PELMOX_PRLL to start parallel computation.    ",
    "Old ADM file expected and not found.              ",
    "Check the ADM command.                            ",
};

// (c, b) -> (first line, number of lines); every other pair selects line 1 alone.
struct TextIndex {
  Int c, b, first, count;
};
constexpr std::array<TextIndex, 23> kIndex = {{
    {1, 5, 13, 1}, {1, 6, 14, 1}, {1, 7, 15, 1},  {1, 8, 16, 1},  {1, 9, 19, 1},  {1, 10, 26, 1},
    {2, 1, 3, 2},  {2, 2, 26, 1}, {2, 3, 24, 1},  {2, 4, 5, 1},   {2, 5, 2, 1},   {2, 8, 27, 1},
    {3, 1, 6, 2},  {4, 1, 8, 2},  {5, 1, 10, 2},  {6, 1, 11, 1},  {6, 2, 32, 2},  {7, 1, 18, 1},
    {8, 1, 20, 2}, {9, 2, 28, 2}, {10, 1, 22, 2}, {11, 1, 25, 1}, {12, 1, 30, 2},
}};

// The error output of CHSP85: the print file and the "PARCOM+IUPRINT" unit.
class Report {
 public:
  explicit Report(Int unit) : unit_(unit) {}
  // Begins the page once per report, however many checks fail; later calls return at once.
  void startPage() {
    if (started) return;
    CHGPAG(0);
    started = true;
  }
  void both(std::string_view text) {
    WRLINE(text);
    writeLine(static_cast<int>(unit_), text);
  }
  // A text line: on the print file and, after three blanks, on the unit.
  void textLine(Int n) {
    const std::string_view t = parallelErrorText(n);
    WRLINE(t);
    writeLine(static_cast<int>(unit_), "   " + std::string(t));
  }
  void unitOnly(std::string_view text) { writeLine(static_cast<int>(unit_), text); }
  // A failed check: a page if none yet, an empty line and text line N.
  void check(Int n) {
    startPage();
    CHGLIN(1);
    textLine(n);
  }
  // Read by CHSP85 at its end as well, to decide on the closing line.
  bool started = false;

 private:
  Int unit_;
};

}  // namespace

std::string_view parallelErrorText(Int N) {
  if (N < 1 || N > kErrorTextLines) N = 1;
  return kTexts[std::size_t(N - 1)];
}

void parallelErrorLines(Int C, Int B, Int& FIRST, Int& COUNT) {
  FIRST = 1;
  COUNT = 1;
  for (const TextIndex& t : kIndex) {
    if (t.c == C && t.b == B) {
      FIRST = t.first;
      COUNT = t.count;
    }
  }
}

void CHSP85(Int& ISTAT, Int& ISUB, std::span<Int> LIST, Int NLIST, Int ICALL) {
  const std::array<std::string, 2> heading = {
      std::string(132, ' '),
      padded(" *** INPUT ERROR DETECTED, CHECK ERROR MESSAGE, CORRECT AND START AGAIN.", 132)};
  TABHDG(heading, 2);
  Int status = 0;
  const Int unit = namedInteger("PARCOM+IUPRINT", &status);
  Report report(unit);
  Int code = 0;
  bool failed = false;
  if (ISTAT < 0) {
    const Int b = ISUB == 0 ? 1 : -ISUB;
    Int first = 1, count = 1;
    parallelErrorLines(-ISTAT, b, first, count);
    report.startPage();
    CHGLIN(1);
    for (Int n = first; n < first + count; ++n) report.textLine(n);
    // Both lines speak of too many DNAM commands, so the limit is printed after either.
    if (first == 2 || first == 27)
      report.both(" Maximum no. of DNAM commands (for each node) is:" + intField(kWorkDirs, 5));
    if (first == 24) report.both(" Maximum no. of nodes is:" + intField(kMaxNodes, 5));
    report.unitOnly(" Error values from POOL85 and subroutine:" + intField(ISTAT, 5) +
                    intField(ISUB, 5));
    // Kept as the returned code unless a check below fails and replaces it.
    code = b;
  }
  // Prints the text line and records the code without leaving CHSP85. The last failure wins: IPAR2
  // = 3 and ALGO = 7 are both reported, but ISUB returns as -8.
  auto fail = [&](Int line, Int c) {
    report.check(line);
    code = c;
    failed = true;
  };
  const Int ipar1 = namedInteger("PARCOM+IPAR1");
  const bool iparFailed = ipar1 < 0 || ipar1 > 2;
  if (iparFailed) {
    fail(13, 5);
    report.both(" Parameter value :" + intField(ipar1, 5));
  }
  std::vector<Int> tree;
  const Int htop = namedInteger("PARCOM+DDSTOP");
  if (ICALL == 1) {
    // Stored before LIST[0] is read below: with NLIST 0 and room in LIST, this word is LIST[0]
    // itself, so the list counts as starting with the top type and is not looked through.
    if (NLIST >= 0 && NLIST < static_cast<Int>(LIST.size())) LIST[std::size_t(NLIST)] = htop;
    tree.assign(1000, 0);
    Int ncap = 1000, e = 0;
    const std::array<Int, 1> top{htop};
    SUBL85(1, top, ncap, tree, e);
    // SUBL85 takes ncap as the room and gives it back as the number of types found, so the unused
    // zeros are cut off here.
    tree.resize(std::size_t(std::max<Int>(0, ncap)));
    const Int first = LIST.empty() ? 0 : LIST[0];
    // A first type of 0 names no superelement, and a list headed by the top type is accepted as it
    // stands.
    if (!iparFailed && ISTAT != -12 && first != 0 && first != htop) {
      for (Int i = 1; i <= NLIST && i <= static_cast<Int>(LIST.size()); ++i) {
        const Int type = LIST[std::size_t(i - 1)];
        if (type <= 0 || std::find(tree.begin(), tree.end(), type) != tree.end()) continue;
        // Reported for each unknown type in the list, unlike the IDTY check below, which ends at
        // its first.
        fail(14, 6);
        report.both(" HTOP=" + intField(htop, 6) + ". ITOP=" + intField(type, 6) +
                    " is not in the tree below HTOP.");
      }
    }
  }
  const Int ipar2 = namedInteger("PARCOM+IPAR2");
  if (ipar2 < 0 || ipar2 > 2) {
    fail(15, 7);
    report.both(" Parameter value :" + intField(ipar2, 5));
  }
  const Int algo = namedInteger("PARCOM+ALGO");
  if (algo < 0 || algo > 5) {
    fail(16, 8);
    report.both(" Parameter value :" + intField(algo, 5));
  }
  Int frestStatus = 0;
  const Int frest = namedInteger("PARCOM+FREST", &frestStatus);
  if (frestStatus != 0) {
    // The look-up's own status goes back to the caller; the restart and IDTY checks are skipped,
    // and the -1 of a failed check does not overwrite it at the end.
    ISTAT = frestStatus;
  } else {
    // True for a value of 10 or more whose last digit is 0: 20 fails, while 21 and 2 pass.
    if (frest / 10 > 0 && frest % 10 == 0) {
      fail(19, 9);
      WRLINE(" The administration file may be erroneously updated.");
      WRLINE(" Use of backup is recommended.");
      report.unitOnly(" Error values from POOL85 and subroutine:" + intField(ISTAT, 5) +
                      intField(ISUB, 5));
    }
    // The tree is filled only under this same condition; with an empty one, every assigned type
    // would be reported as unknown.
    if (ICALL == 1) {
      for (Int e = 1; e <= kScheduleEntries; ++e) {
        const Int type = steering.schedule(e, 1);
        // The first entry without a positive type ends the schedule list.
        if (type <= 0) break;
        if (std::find(tree.begin(), tree.end(), type) == tree.end()) {
          fail(26, 10);
          report.both(" IDTY command no " + intField(e, 5) + " unknown TYPE number:" +
                      intField(type, 5));
          break;
        }
      }
    }
  }
  TABHDG(heading, 0);
  // A failed check replaces even the set-up status that came in; without one, that status stays as
  // it was.
  if (frestStatus == 0 && failed) ISTAT = -1;
  ISUB = -code;
  if (report.started) report.unitOnly(" Error message printed by CHSP85");
}

}  // namespace pelmox
