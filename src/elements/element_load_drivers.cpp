// The element load driver and its member table (see the header). The scratch area that LPRE80
// reserves (load block, initial-strain block when the element has temperature records,
// acceleration block when the superelement has accelerations) and the transition solids'
// further block are given back on every return after they were taken, a failure included, so
// that the next element's area does not land behind a hole. The scratch area lives in memory
// while the driver runs and is given back without being written to its file.
#include "elements/element_load_drivers.hpp"

#include <algorithm>
#include <array>
#include <exception>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "elements/beam_truss_loads.hpp"
#include "elements/curved_shell_loads.hpp"
#include "elements/element_load_fetch.hpp"
#include "elements/element_load_matrices.hpp"
#include "elements/element_warnings.hpp"
#include "elements/flat_shell_loads.hpp"
#include "elements/freedom_blocks.hpp"
#include "elements/loop_constant_words.hpp"
#include "elements/loop_lookup_caches.hpp"
#include "elements/membrane_loads.hpp"
#include "elements/solid_element_loads.hpp"
#include "loads/element_inertia_loads.hpp"
#include "loads/load_sums.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

constexpr Int kSurface = 43, kVolume = 45, kLine = 46, kTemperature = 63;
constexpr Int kKinds[4] = {kSurface, kVolume, kLine, kTemperature};

// The built load routines by name. A family's load issue adds its rows here.
struct BuiltRoutine {
  const char* name;
  ElementLoadRoutine routine;
};
const BuiltRoutine kBuiltRoutines[] = {
    {"LITU80", &lituLoadRoutine}, {"LLSE80", &llseLoadRoutine}, {"LLBT80", &llbtLoadRoutine},
    {"LIBT80", &libtLoadRoutine}, {"LITR80", &LITR80},
    {"LLMC80", &llmcLoadRoutine}, {"LIMC80", &limcLoadRoutine}, {"LLMU80", &llmuLoadRoutine},
    {"LIMU80", &limuLoadRoutine}, {"LLML80", &llmlLoadRoutine}, {"LIML80", &limlLoadRoutine},
    {"LLMQ80", &llmqLoadRoutine}, {"LIMQ80", &limqLoadRoutine},
    {"LSLH80", &lslhLoadRoutine}, {"LSTE80", &lsteLoadRoutine}, {"LSTP80", &lstpLoadRoutine},
    {"LSVT80", &lsvtLoadRoutine}, {"LSVP80", &lsvpLoadRoutine}, {"LSVH80", &lsvhLoadRoutine},
    {"LLLH80", &lllhLoadRoutine}, {"LLTE80", &llteLoadRoutine}, {"LLTP80", &lltpLoadRoutine},
    {"LLVT80", &llvtLoadRoutine}, {"LLVP80", &llvpLoadRoutine}, {"LLVH80", &llvhLoadRoutine},
    {"LILH80", &lilhLoadRoutine}, {"LITE80", &liteLoadRoutine}, {"LITP80", &litpLoadRoutine},
    {"LIVT80", &livtLoadRoutine}, {"LIVP80", &livpLoadRoutine}, {"LIVH80", &livhLoadRoutine},
    {"LSFT80", &lsftLoadRoutine}, {"LLFT80", &llftLoadRoutine}, {"LIFT80", &liftLoadRoutine},
    {"LSFQ80", &lsfqLoadRoutine}, {"LLFQ80", &llfqLoadRoutine}, {"LIFQ80", &lifqLoadRoutine},
    {"LSST80", &lsstLoadRoutine}, {"LSSQ80", &lssqLoadRoutine}, {"LVST80", &lvstLoadRoutine},
    {"LVSQ80", &lvsqLoadRoutine}, {"LLST80", &llstLoadRoutine}, {"LLSQ80", &llsqLoadRoutine},
    {"LIST80", &listLoadRoutine}, {"LISQ80", &lisqLoadRoutine}, {"LSTR80", &lstrLoadRoutine},
};

// Fixed: a constant count; SixPerNode: the flat shells, whose routines place six rows a node, so
// every node must carry exactly six freedoms.
enum class Freedoms { Blocks, NodeSum, Fixed, SixPerNode };
enum class Special { None, Transition, Secb, Btss };
enum class TraceStyle { Standard, Wide, Shell };

// One member of the driver family; each entry finds its row once.
struct Member {
  const char* name;
  Int nnod;        // nodes set or fixed by the driver; 0 given by the caller
  Freedoms rule;
  Int nblo;        // Blocks: the list size (0: 3 NNOD)
  Int low, high;   // the freedom range (low 0: 3 NNOD); Fixed: NEDOF in both
  Int nbsv;        // initial-strain rows; 0: 6 NNOD; negative: that many per layer
  Int icfree;      // first free word of WORK for LACC80
  Int nout;        // record-buffer size of the family
  // The routines of kinds 43, 45, 46, 63: nullptr not accepted, "" accepted, counted, skipped.
  const char* routines[4];
  bool strainsOnFileOne;  // with IFILE 4 the initial-strain block is filed on file 1
  Special special;
  TraceStyle trace;
};

constexpr Member kMembers[] = {
    {"ELSQ80", 8, Freedoms::Fixed, 0, 48, 48, -80, 1, 60, {"LSSQ80", "LVSQ80", "LLSQ80", "LISQ80"}, true, Special::None, TraceStyle::Shell},
    {"ELFT80", 3, Freedoms::SixPerNode, 0, 18, 18, 18, 334, 60, {"LSFT80", "", "LLFT80", "LIFT80"}, false, Special::None, TraceStyle::Standard},
    {"ELFQ80", 4, Freedoms::SixPerNode, 0, 24, 24, 24, 586, 60, {"LSFQ80", "", "LLFQ80", "LIFQ80"}, false, Special::None, TraceStyle::Standard},
    {"ELTR80", 0, Freedoms::Fixed, 0, 0, 0, 120, 1, 128, {"LSTR80", "", nullptr, "LITR80"}, false, Special::Transition, TraceStyle::Standard},
    {"ELLH80", 0, Freedoms::Blocks, 0, 0, 48, 0, 1, 128, {"LSLH80", "", "LLLH80", "LILH80"}, false, Special::None, TraceStyle::Standard},
    {"ELTP80", 0, Freedoms::Blocks, 0, 0, 36, 0, 1, 128, {"LSTP80", "", "LLTP80", "LITP80"}, false, Special::None, TraceStyle::Standard},
    {"ELTE80", 0, Freedoms::Blocks, 0, 0, 24, 0, 1, 128, {"LSTE80", "", "LLTE80", "LITE80"}, false, Special::None, TraceStyle::Standard},
    {"ELVT80", 0, Freedoms::Blocks, 30, 30, 60, 60, 1, 68, {"LSVT80", "", "LLVT80", "LIVT80"}, false, Special::None, TraceStyle::Standard},
    {"ELML80", 6, Freedoms::NodeSum, 0, 18, 36, 18, 334, 60, {nullptr, nullptr, "LLML80", "LIML80"}, false, Special::None, TraceStyle::Standard},
    {"ELMQ80", 8, Freedoms::NodeSum, 0, 24, 48, 24, 586, 60, {nullptr, nullptr, "LLMQ80", "LIMQ80"}, false, Special::None, TraceStyle::Standard},
    {"ELMC80", 3, Freedoms::NodeSum, 0, 9, 18, 9, 91, 60, {nullptr, nullptr, "LLMC80", "LIMC80"}, false, Special::None, TraceStyle::Standard},
    {"ELMU80", 4, Freedoms::NodeSum, 0, 12, 24, 12, 154, 60, {nullptr, nullptr, "LLMU80", "LIMU80"}, false, Special::None, TraceStyle::Standard},
    {"ELBT80", 3, Freedoms::Fixed, 0, 18, 18, 18, 1, 60, {nullptr, nullptr, "LLBT80", "LIBT80"}, false, Special::Btss, TraceStyle::Standard},
    {"ELSE80", 3, Freedoms::Fixed, 0, 18, 18, 18, 1, 60, {nullptr, nullptr, "LLSE80", nullptr}, false, Special::Secb, TraceStyle::Standard},
    {"ELTU80", 2, Freedoms::NodeSum, 0, 6, 12, 1, 1, 60, {nullptr, nullptr, nullptr, "LITU80"}, false, Special::None, TraceStyle::Standard},
    {"ELVP80", 0, Freedoms::Blocks, 45, 45, 90, 90, 1, 128, {"LSVP80", "", "LLVP80", "LIVP80"}, true, Special::None, TraceStyle::Standard},
    {"ELVH80", 0, Freedoms::Blocks, 60, 60, 120, 120, 1, 128, {"LSVH80", "", "LLVH80", "LIVH80"}, true, Special::None, TraceStyle::Wide},
    {"ELST80", 6, Freedoms::Fixed, 0, 36, 36, -60, 1, 60, {"LSST80", "LVST80", "LLST80", "LIST80"}, true, Special::None, TraceStyle::Shell},
};

// The row of member NAME (the first row for a name not in the table), known when the entries
// are compiled where NAME is.
constexpr std::size_t memberIndex(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kMembers); ++i)
    if (name == kMembers[i].name) return i;
  return 0;
}

const Member& member(std::string_view name) { return kMembers[memberIndex(name)]; }

ElementLoadRoutine builtRoutine(std::string_view NAME);

// The kinds a member accepts, formed once per process from its row: the kinds of ITYPEV in
// the order 43, 45, 46, 63, the column of each in the row's routines, and the built routine of
// each (null for "" and for a routine not built): the table of built routines does not change
// while the program runs.
struct MemberKinds {
  Int itypev[4] = {};
  Int ntypev = 0;
  int slot[4] = {};
  ElementLoadRoutine routines[4] = {};
};

std::array<MemberKinds, std::size(kMembers)> formMemberKinds() {
  std::array<MemberKinds, std::size(kMembers)> table{};
  for (std::size_t i = 0; i < std::size(kMembers); ++i) {
    MemberKinds& kinds = table[i];
    for (int k = 0; k < 4; ++k) {
      const char* routine = kMembers[i].routines[k];
      if (routine == nullptr) continue;
      kinds.itypev[kinds.ntypev] = kKinds[k];
      kinds.slot[kinds.ntypev] = k;
      kinds.routines[kinds.ntypev] = *routine == '\0' ? nullptr : builtRoutine(routine);
      ++kinds.ntypev;
    }
  }
  return table;
}
const std::array<MemberKinds, std::size(kMembers)> kMemberKinds = formMemberKinds();

const MemberKinds& memberKinds(const Member& m) {
  return kMemberKinds[static_cast<std::size_t>(&m - kMembers)];
}

// The user number of basic element ISE of superelement IELT (ISE when it cannot be read).
Int userNumber(Int IELT, Int ISE) {
  Int user = ISE;
  const Int base = ICDR00(11, 14 * (IELT - 1) + 13);
  const Int p76 = safe.IERR() >= 0 ? ICDR00(12, base + 75) : 0;
  if (safe.IERR() >= 0 && p76 > 0) user = ICDR00(76, p76 + ISE - 1);
  if (safe.IERR() > 0) safe.IERR() = 0;
  return user;
}

}  // namespace

void volumeLoadWarning(Int IELT, Int ISE) { countVolumeLoadWarning(IELT, userNumber(IELT, ISE)); }

namespace {

// The superelement's words that the sequence reads first: its MPLCD base (entry word 13), MPLCD
// slots 14, 57, 61 and 68, and NLC (entry word 5).
struct DriverWords {
  Int ipmplc = 0, p14 = 0, ip57 = 0, IPLOAD = 0, IPLCOP = 0, NLC = 0;
};
LoopKeptWords<DriverWords> keptDriverWords;

// The words of superelement IELT read from the control data into W; false when a read failed.
// Once per element loop: out of line, away from the per-element path.
[[gnu::noinline, gnu::cold]] bool readDriverWordsOnce(Int IELT, DriverWords& w) {
  w.ipmplc = loopConstantWord(11, 14 * (IELT - 1) + 13);
  if (safe.IERR() < 0) return false;
  w.p14 = loopConstantWord(12, w.ipmplc + 13);
  w.ip57 = loopConstantWord(12, w.ipmplc + 56);
  w.IPLOAD = loopConstantWord(12, w.ipmplc + 60);
  w.IPLCOP = loopConstantWord(12, w.ipmplc + 67);
  w.NLC = loopConstantWord(11, 14 * (IELT - 1) + 5);
  return safe.IERR() >= 0;
}

// The words of superelement IELT into W (kept for the element loop); false when a read failed.
bool readDriverWords(Int IELT, DriverWords& W) {
  return keptDriverWords.get(IELT, W, [IELT](DriverWords& w) { return readDriverWordsOnce(IELT, w); });
}

// What the driver reserves for one element, given back on every way out: the scratch area
// (held in memory while the element's steps read and add into it) and the transition solids'
// further block. A way out that gave them back itself (SETTLED) leaves nothing to end; any other
// writes the held words back, or drops them while a stop unwinds the stack.
struct DriverScratch {
  ElementLoadCall& call;
  Int areaWords = 0, extraWords = 0;
  bool settled = false;
  explicit DriverScratch(ElementLoadCall& c) : call(c) {}
  DriverScratch(const DriverScratch&) = delete;
  DriverScratch& operator=(const DriverScratch&) = delete;
  ~DriverScratch() {
    if (settled) return;
    if (std::uncaught_exceptions() > 0) dropHeldArea();
    else releaseHeldArea();
  }
  // Gives back what was taken, an error pending or not (the flag comes back as it was, a
  // failure of the give-back itself set); false when that failed. The scratch area is given
  // back at once: its words, held in memory, are dropped there instead of written to the file
  // first; a hold of other words is written back. One copy out of line for every way out.
  [[gnu::noinline]] bool giveBack() {
    const Int keep = safe.IERR();
    if (keep < 0) [[unlikely]] safe.IERR() = 0;
    if (areaWords <= 0 || !dropHeldAreaWithin(call.IFMDSR, call.IPMDSR, areaWords)) releaseHeldArea();
    if (areaWords > 0) REMD03(call.IFMDSR, call.IPMDSR, areaWords);
    if (extraWords > 0) [[unlikely]] REMD03(call.IFMDSR, call.IPEXTRA, extraWords);
    areaWords = extraWords = 0;
    settled = true;
    const bool failed = safe.IERR() < 0;
    if (safe.IERR() > 0 || keep < 0) [[unlikely]] safe.IERR() = keep;
    return !failed;
  }
};

// The driver's input lines, of its trace and of its failure report.
[[gnu::noinline, gnu::cold]] void driverInputLines(const Member& m, const ElementLoadCall& call) {
  writeMessage("     WITH INPUT PARAMETERS: ");
  switch (m.trace) {
    case TraceStyle::Standard:
      writeMessage("     IELT =" + intField(call.IELT, 4) + "  ISE =" + intField(call.ISE, 5) +
                   "  IFILE =" + intField(call.IFILE, 3));
      break;
    case TraceStyle::Wide:
      writeMessage("     IELT =" + intField(call.IELT, 4) + "   ISE =" + intField(call.ISE, 5) +
                   "   IFILE =" + intField(call.IFILE, 3));
      break;
    case TraceStyle::Shell:
      writeMessage("     IELT =" + intField(call.IELT, 5) + "  ISE =" + intField(call.ISE, 5) +
                   "  IFILE =" + intField(call.IFILE, 3));
      break;
  }
  if (m.trace != TraceStyle::Shell) writeMessage("     NNOD  =" + intField(call.NNOD, 3));
}

// The driver's entry lines with trace TRACE above 2.
[[gnu::noinline, gnu::cold]] void driverEntryLines(const Member& m, const ElementLoadCall& call,
                                                   Int trace) {
  writeMessageBlanks(1);
  writeMessage(std::string(" ENTERING ") + m.name);
  if (trace > 3) driverInputLines(m, call);
}

// The driver's leaving line with trace above 2.
[[gnu::noinline, gnu::cold]] void driverLeavingLine(const Member& m) {
  writeMessage(std::string(" LEAVING ") + m.name + " ");
}

// A failure of the driver with flag FLAG: what was reserved is given back, then the error
// return is reported (and the leaving line with trace above 2).
[[gnu::noinline, gnu::cold]] void driverFailure(const Member& m, DriverScratch& scratch, Int flag,
                                                Int trace, Int& IERR) {
  IERR = flag;
  scratch.giveBack();
  writeMessageBlanks(1);
  writeMessage(std::string(" *** ERROR RETURN FROM ") + m.name);
  writeMessage("     ERROR FLAG =" + intField(IERR, 5));
  driverInputLines(m, scratch.call);
  if (trace > 2) driverLeavingLine(m);
}

// The refusal of a flat-shell element whose node K (1-based) carries COUNT freedoms, not six.
[[gnu::noinline, gnu::cold]] void sixFreedomsRefusal(const Member& m, const ElementLoadCall& call,
                                                     Int K, Int count) {
  CHGLIN(2);
  WRLINE(" *** ERROR *** Element no." + intField(userNumber(call.IELT, call.ISE), 8) + " (" +
         m.name + "): node no." + intField(K, 2) + " of the element has" + intField(count, 3) +
         " degrees of freedom, 6 are needed.");
}

// The lines of load routine ROUTINE, which is not built.
[[gnu::noinline, gnu::cold]] void missingRoutineLines(const char* routine) {
  const std::string line =
      " *** " + std::string(routine) + ": NOT AVAILABLE IN THIS VERSION OF PELMOX ***";
  writeMessage(line);
  CHGLIN(1);
  WRLINE(line);
}

// The nodes' freedom counts of CALL into COUNTS, as the superelement's node-freedom table gives
// them (written for every node before any is read); false when the nodes do not fit or a read
// failed.
bool nodeFreedomCounts(const ElementLoadCall& call, std::array<Int, 20>& counts) {
  return call.NNOD >= 0 && call.NNOD <= static_cast<Int>(counts.size()) &&
         elementNodeFreedoms(call.IELT, call.NNOD, call.NODE, counts.data());
}

// The flat shells' freedoms of CALL: every node must carry six, as their routines place six rows
// a node (a node of another count would shift the rows of every later node in the load sums and
// the stored matrix: refused, naming the element). 0, or the driver's failure flag. Out of line:
// one family's set-up, away from the others' path.
[[gnu::noinline]] Int sixFreedomsPerNode(const Member& m, ElementLoadCall& call,
                                         std::array<Int, 20>& counts) {
  if (!nodeFreedomCounts(call, counts)) [[unlikely]] return -1;
  call.COUNTS = counts.data();
  for (Int k = 0; k < call.NNOD; ++k) {
    const Int count = counts[static_cast<std::size_t>(k)];
    if (count != 6) [[unlikely]] {
      sixFreedomsRefusal(m, call, k + 1, count);
      return -3;
    }
  }
  call.NEDOF = m.low;
  return 0;
}

// Room for a freedom block list of SIZE entries, longer than the driver's own, cleared; kept
// from call to call, so that the driver's way out destroys nothing.
[[gnu::noinline, gnu::cold]] Int* longBlockList(std::size_t size) {
  static thread_local std::vector<Int> room;
  room.assign(size, 0);
  return room.data();
}

// IBLO80's freedom block list of CALL's NNOD nodes (NBLO entries into IBLO, NDOFT the freedom
// count), where the driver does not form it itself; false when IBLO80 failed.
[[gnu::noinline]] bool freedomBlocksOfIBLO80(Int ipmplc, const ElementLoadCall& call, Int nblo,
                                             Int* iblo, Int& ndoft) {
  Int e = 0;
  ndoft = 0;
  IBLO80(ipmplc, 2, call.NNOD, call.NODE, nblo, iblo, ndoft, e);
  return e >= 0;
}

// The element's inertia loads (LACC80) into the acceleration block at IPMSAC; LACC80's flag.
[[gnu::noinline]] Int inertiaLoads(const Member& m, const ElementLoadCall& call, Int ieltba,
                                   Int ipmsac) {
  Int icfree = m.icfree, e = 0;
  LACC80(call.IELT, ieltba, call.IFMDSR, call.IPMDSR, ipmsac, call.NLC, call.NNOD, call.NODE,
         icfree, WORK(), e);
  return e;
}

// The transition solids' further block of CALL: (59 - NEDOF) NLC words on the scratch file,
// cleared, noted in SCRATCH; false when the data handling failed.
[[gnu::noinline]] bool transitionBlock(ElementLoadCall& call, DriverScratch& scratch) {
  const Int words = (59 - call.NEDOF) * call.NLC;
  Int file = call.IFMDSR;
  call.IPEXTRA = IAMD03(file, words);
  if (safe.IERR() < 0) return false;
  scratch.extraWords = words;
  Int ip = call.IPEXTRA;
  MDAC02(call.IFMDSR, ip, words, 0.0);
  return safe.IERR() >= 0;
}

// FILI80's count of the element's records of kind IGROUP into NLISE, where the count of LPRE80's
// call does not serve; FILI80's flag.
[[gnu::noinline]] Int countKindRecords(const Member& m, const ElementLoadCall& call, Int IGROUP,
                                       Real* buffer, Int trace, Int& nlise) {
  Int ilt1 = 0, ilt2 = 0, e = 0;
  FILI80(call.ISE, IGROUP, 0, call.IPLCOP, call.IPLOAD, m.nout, ilt1, ilt2, nlise, buffer, trace, e);
  return e;
}

// Load routine ROUTINE (built as R, or null) on CALL, or the stand-in that tests put in its
// place; a routine that is not built prints its lines and fails with -1. Out of line: the
// common way calls R itself while no stand-in is set.
[[gnu::noinline, gnu::cold]] void runRoutineOrStandIn(ElementLoadRoutine r, const char* routine,
                                                      ElementLoadCall& call, Int& e) {
  auto stand = elementLoadRoutineStandIns.find(std::string_view(routine));
  if (stand != elementLoadRoutineStandIns.end()) {
    stand->second(call, e);
  } else if (r) {
    r(call, e);
  } else {
    missingRoutineLines(routine);
    e = -1;
  }
}

// The driver sequence of member M for CALL (its element data filled in by the entry).
// It and every routine it runs for each element (the entries, the record fetch, the families'
// load routines and kernels, the load sums, the matrix stores and the data handling calls under
// them) are marked hot: GCC puts them in .text.hot, which the linker gathers in one place, so
// that the code of one element lies together and spreads evenly over the instruction cache's
// sets instead of crowding some of them from a megabyte of text. Failure and trace ways stay cold.
[[gnu::always_inline]] inline void driverSequence(const Member& m, ElementLoadCall& call, Int IELTYP, Int NLAY,
                                                  Int& IERR) {
  const Int trace = safe.IPSW08();
  if (trace > 2) [[unlikely]] driverEntryLines(m, call, trace);

  // What is reserved, to be given back on every return.
  DriverScratch scratch(call);
  auto fail = [&](Int flag) { driverFailure(m, scratch, flag, trace, IERR); };
  auto leave = [&] {
    if (trace > 2) [[unlikely]] driverLeavingLine(m);
  };

  IERR = 0;
  // The element's lists and records are read once for the load-kind search, the driver and
  // the load routines.
  const ElementLoadRecordScope records;
  // The superelement's words, read once while the element loop runs.
  DriverWords w;
  if (!readDriverWords(call.IELT, w)) [[unlikely]] return fail(-1);
  const Int ipmplc = w.ipmplc, p14 = w.p14, ip57 = w.ip57;
  call.IPLOAD = w.IPLOAD;
  call.IPLCOP = w.IPLCOP;
  call.NLC = w.NLC;
  if (call.NLC <= 0) return leave();

  // Sizes and the freedom count.
  if (m.special == Special::Transition) [[unlikely]] {
    if (IELTYP < 36 || IELTYP > 38) return fail(-3);
    const Int k = IELTYP - 36;
    call.NNOD = 18 - 3 * k;
    call.NEDOF = 57 - 3 * k;
  } else if (m.nnod > 0) {
    call.NNOD = m.nnod;
  }
  call.NBSV = m.nbsv > 0 ? m.nbsv : m.nbsv == 0 ? 6 * call.NNOD : -m.nbsv * std::max<Int>(NLAY, 1);
  // The freedom block list: on the stack for the families' lists (60 entries at most), in a
  // kept vector for a longer one.
  std::array<Int, 64> ibloRoom;
  // The nodes' freedom counts.
  std::array<Int, 20> counts;
  switch (m.rule) {
    case Freedoms::Fixed:
      if (m.special != Special::Transition) call.NEDOF = m.low;
      break;
    case Freedoms::SixPerNode:
      if (const Int flag = sixFreedomsPerNode(m, call, counts); flag < 0) [[unlikely]]
        return fail(flag);
      break;
    case Freedoms::Blocks: {
      const Int nblo = m.nblo > 0 ? m.nblo : 3 * call.NNOD;
      const auto size = static_cast<std::size_t>(std::max<Int>(nblo, 1));
      Int* iblo = ibloRoom.data();
      if (size > ibloRoom.size()) [[unlikely]] iblo = longBlockList(size);
      Int ndoft = 0;
      // The nodes' freedom counts, which the load sums take too. Where every node has its three
      // rows the map is formed from them here, as IBLO80 forms it (a node's rows from one past
      // the freedoms of the nodes before it); IBLO80 itself where it would print a line (its
      // trace, a node of fewer than three freedoms, a list too short, a failed read).
      bool formed = false;
      if (trace < 5 && call.NNOD >= 1 && 3 * call.NNOD <= nblo && nodeFreedomCounts(call, counts)) {
        formed = true;
        for (Int i = 0; formed && i < call.NNOD; ++i) {
          const Int count = counts[static_cast<std::size_t>(i)];
          formed = count >= 3;
          iblo[3 * i] = ndoft + 1;
          iblo[3 * i + 1] = ndoft + 2;
          iblo[3 * i + 2] = ndoft + 3;
          ndoft += count;
        }
        if (formed) call.COUNTS = counts.data();
      }
      if (!formed && !freedomBlocksOfIBLO80(ipmplc, call, nblo, iblo, ndoft)) [[unlikely]]
        return fail(-2);
      // IBLO80 wrote the three rows of each node; the words behind them (a list longer than
      // the element's nodes fill) read as 0. Only those are cleared: the list of a whole
      // element is written before it is read.
      std::fill(iblo + std::min<std::size_t>(static_cast<std::size_t>(3 * call.NNOD), size),
                iblo + size, 0);
      const Int low = m.low > 0 ? m.low : 3 * call.NNOD;
      if (ndoft < low || ndoft > m.high) [[unlikely]] return fail(-3);
      call.NEDOF = ndoft;
      call.IBLO = iblo;
      call.NBLO = nblo;
      break;
    }
    case Freedoms::NodeSum: {
      if (!nodeFreedomCounts(call, counts)) [[unlikely]] return fail(-1);
      call.COUNTS = counts.data();
      Int sum = 0;
      for (Int k = 0; k < call.NNOD; ++k) sum += counts[static_cast<std::size_t>(k)];
      if (sum < m.low || sum > m.high) [[unlikely]] return fail(-3);
      call.NEDOF = sum;
      break;
    }
  }
  call.ICFREE = m.icfree;

  // Kinds present, the scratch area.
  const MemberKinds& kinds = memberKinds(m);
  Int ieloa = 0, inacc = 0, ipmsac = 0, e = 0;
  Real buffer[1] = {0.0};
  Int kindCounts[4];  // LPRE80's record count of each kind of ITYPEV, -1 none
  LPRE80(call.ISE, call.NEDOF, call.NBSV, call.NLC, ip57, call.IPLOAD, call.IPLCOP, kinds.itypev,
         kinds.ntypev, buffer, ieloa, inacc, call.IFMDSR, call.IPMDSR, call.IPMSRE, ipmsac, e,
         kindCounts);
  if (e < 0) [[unlikely]] return fail(-2);
  if (call.IPMDSR > 0) {
    scratch.areaWords = call.NEDOF * call.NLC + (call.IPMSRE > 0 ? call.NBSV * call.NLC : 0) +
                (ipmsac > 0 ? call.NEDOF * call.NLC : 0);
    holdMatrixDataArea(call.IFMDSR, call.IPMDSR, scratch.areaWords);
  }
  if (m.special == Special::Transition) inacc = 0;  // no inertia loads on transition solids
  if (ieloa <= 0 && inacc <= 0) {
    if (!scratch.giveBack()) return fail(-1);
    return leave();
  }
  // The basic element's entry number, from the element loop's window of array 14 while its
  // caches are on.
  bool failed = false;
  const Int ieltba = p14 + call.ISE - 1 >= 1 ? elementTableNumber(p14, call.ISE, failed)
                                             : ICDR00(14, p14 + call.ISE - 1);
  if (failed || safe.IERR() < 0) [[unlikely]] return fail(-1);
  if (m.special == Special::Transition) [[unlikely]] {
    if (!transitionBlock(call, scratch)) return fail(-1);
  }
  if (inacc > 0) {
    e = inertiaLoads(m, call, ieltba, ipmsac);
    if (e < 0) [[unlikely]] return fail(-2);
  }
  if (ieloa > 0) {
    for (Int kind = 0; kind < kinds.ntypev; ++kind) {
      const int k = kinds.slot[kind];
      const char* routine = m.routines[k];
      if (m.special == Special::Secb) {
        call.NLISE = 0;  // LLSE80 counts its records itself
      } else {
        Int nlise = 0;
        // The count that LPRE80's FILI80 call has just given, where the same call again would
        // print nothing: it finds the words that call kept for the element (the record scope is
        // open) and reads none.
        if (const Int counted = kindCounts[kind]; counted >= 0 && trace <= 3) [[likely]] {
          nlise = counted;
          e = 0;
        } else {
          e = countKindRecords(m, call, kKinds[k], buffer, trace, nlise);
        }
        if (e < 0) [[unlikely]] return fail(-2);
        if (e > 0 || nlise <= 0) continue;
        call.NLISE = nlise;
      }
      if (*routine == '\0') {
        if (kKinds[k] == kVolume) volumeLoadWarning(call.IELT, call.ISE);
        continue;
      }
      if (ElementLoadRoutine r = kinds.routines[kind]; r && elementLoadRoutineStandIns.empty()) [[likely]]
        r(call, e);
      else
        runRoutineOrStandIn(r, routine, call, e);
      if (e < 0) [[unlikely]] return fail(-2);
      if (kKinds[k] == kTemperature && m.special != Special::Transition) {
        const Int file = m.strainsOnFileOne && call.IFILE == 4 ? 1 : call.IFILE;
        ALLP81(ieltba, 3, call.NBSV, call.NLC, call.IFMDSR, call.IPMSRE, file, e);
        if (e < 0) [[unlikely]] return fail(-2);
      }
    }
  }
  PSUM80(call.IELT, call.IFMDSR, call.IPMDSR, call.NLC, call.NNOD, call.NODE, call.X, call.Y,
         call.Z, e, call.COUNTS);
  if (e < 0) [[unlikely]] return fail(-2);
  if (m.special == Special::Secb)
    ALLP80(ieltba, call.NEDOF, call.NLC, call.IFMDSR, call.IPMDSR, call.IFILE, e);
  else
    ALLP81(ieltba, 1, call.NEDOF, call.NLC, call.IFMDSR, call.IPMDSR, call.IFILE, e);
  if (e < 0) [[unlikely]] return fail(-2);
  if (m.special == Special::Transition) {
    ALLP81(ieltba, 2, 59 - call.NEDOF, call.NLC, call.IFMDSR, call.IPEXTRA, call.IFILE, e);
    if (e < 0) [[unlikely]] return fail(-2);
  }
  if (safe.IERR() < 0 || !scratch.giveBack()) [[unlikely]] return fail(-1);
  leave();
}

// The driver sequence of any member, its row read as the sequence runs.
[[gnu::hot]] void runDriver(const Member& m, ElementLoadCall& call, Int IELTYP, Int NLAY, Int& IERR) {
  driverSequence(m, call, IELTYP, NLAY, IERR);
}

// The driver sequence of member I, compiled with its row as constants: the members whose
// elements come by the hundred thousand (solids, trusses, membranes) take only their own
// freedom rule, kinds and specials, in fewer instruction-cache lines. M is row I.
template <std::size_t I>
[[gnu::hot]] void runMemberDriver(const Member&, ElementLoadCall& call, Int IELTYP, Int NLAY, Int& IERR) {
  if (!compiledMemberDrivers) [[unlikely]] return runDriver(kMembers[I], call, IELTYP, NLAY, IERR);
  driverSequence(kMembers[I], call, IELTYP, NLAY, IERR);
}

// The family's own data of a call (ElementLoadCall's arrays, options and scalar).
struct FamilyData {
  std::array<const Real*, 8> arrays{};
  std::array<Int, 4> options{};
  Real scalar = 0.0;
};

// The call of the members with node coordinates X, Y, Z and the family's data F. One object per
// thread serves every element: a fresh one would be cleared whole for each element. Each field
// is either set here or written by the driver on every path before anything reads it (the
// superelement's words, NEDOF, NBSV, ICFREE, the scratch area, NLISE); the ones the driver sets
// for some families only (the freedom block list, the node freedom counts, the transition
// solids' further block) are cleared here, so that nothing of the previous element's call
// reaches this one.
// Expanded in each entry, so that the family's data go straight into the object.
[[gnu::always_inline]] inline ElementLoadCall& solidCall(Int IELT, Int ISE, Int IFILE, Int NNOD,
                                                         const Int* NODES, const Real* X,
                                                         const Real* Y, const Real* Z,
                                                         const FamilyData& F = {}) {
  thread_local ElementLoadCall c;
  c.IELT = IELT;
  c.ISE = ISE;
  c.IFILE = IFILE;
  c.NNOD = NNOD;
  c.NODE = NODES;
  c.X = X;
  c.Y = Y;
  c.Z = Z;
  c.IPEXTRA = 0;
  c.IBLO = nullptr;
  c.NBLO = 0;
  c.COUNTS = nullptr;
  c.arrays = F.arrays;
  c.options = F.options;
  c.scalar = F.scalar;
  return c;
}

// The membrane and flat-shell members: X, Y in element axes go to the routines, the
// superelement coordinates COOR (NNOD x 3) to the load sums.
template <auto Run = &runDriver>
[[gnu::hot]] void planeDriver(const Member& m, Int IELT, Int ISE, Int IEX, Int IFILE, Int NNOD,
                 const Int* NODES, const Real* X, const Real* Y, const Real* COOR, const Real* TH,
                 Real DELTA, Int opt1, Int opt2, const Real* DATA, Int& IERR) {
  const Int n = m.nnod > 0 ? m.nnod : NNOD;
  ElementLoadCall& c = solidCall(IELT, ISE, IFILE, n, NODES, COOR, COOR + n, COOR + 2 * n,
                                 {{X, Y, COOR, TH, DATA}, {IEX, opt1, opt2}, DELTA});
  Run(m, c, 0, 1, IERR);
}

void shellDriver(const Member& m, Int IELT, Int ISE, const Real* GELM, Int NGELM, Int IFILE,
                 const Int* NODES, const Real* X, const Real* Y, const Real* Z, const Real* TH,
                 Int NLAY, Int& IERR) {
  ElementLoadCall& c =
      solidCall(IELT, ISE, IFILE, m.nnod, NODES, X, Y, Z, {{GELM, TH}, {NGELM, NLAY}});
  runDriver(m, c, 0, NLAY, IERR);
}

template <auto Run = &runDriver>
[[gnu::hot]] void solidDriver(const Member& m, Int IELT, Int ISE, Int IFILE, Int NNOD, const Int* NODES,
                 const Real* X, const Real* Y, const Real* Z, const Real* A1, const Real* D,
                 const Real* T, Int opt1, Int opt2, Int& IERR) {
  ElementLoadCall& c = solidCall(IELT, ISE, IFILE, NNOD, NODES, X, Y, Z, {{D, T, A1}, {opt1, opt2}});
  Run(m, c, 0, 1, IERR);
}

}  // namespace

ElementLoadRoutine elementLoadRoutine(std::string_view NAME) { return builtRoutine(NAME); }

namespace {

ElementLoadRoutine builtRoutine(std::string_view NAME) {
  for (const BuiltRoutine& b : kBuiltRoutines)
    if (NAME == b.name) return b.routine;
  return nullptr;
}

}  // namespace

void LITR80(ElementLoadCall& call, Int& IERR) {
  IERR = 0;
  countTransitionTemperatureWarning(call.IELT, userNumber(call.IELT, call.ISE));
}

void ELTU80(Int IELT, Int ISE, Int IFILE, Int NNOD, const Int* NODES, const Real* X,
            const Real* Y, const Real* Z, Real AREA, Int& IERR) {
  ElementLoadCall& c = solidCall(IELT, ISE, IFILE, NNOD, NODES, X, Y, Z, {{}, {}, AREA});
  constexpr std::size_t row = memberIndex("ELTU80");
  runMemberDriver<row>(kMembers[row], c, 0, 1, IERR);
}

void ELBT80(Int IELT, Int ISE, Int IFILE, const Real* EPM, Int NEPM, const Real* EPC, Int NEPC,
            const Int* NODES, const Real* COORD, const Real* A1, const Real* A2, Int& IERR) {
  // The coordinates arrive node by node; the load sums take three arrays.
  Real X[3], Y[3], Z[3];
  for (int k = 0; k < 3; ++k) {
    X[k] = COORD[3 * k];
    Y[k] = COORD[3 * k + 1];
    Z[k] = COORD[3 * k + 2];
  }
  ElementLoadCall& c = solidCall(IELT, ISE, IFILE, 3, NODES, X, Y, Z, {{EPM, EPC, A1, A2}, {NEPM, NEPC}});
  static const Member& driver = member("ELBT80");
  runDriver(driver, c, 0, 1, IERR);
}

void ELSE80(Int IELT, Int ISE, Int IFILE, Int NNOD, const Int* NODES, const Real* X, const Real* Y,
            const Real* Z, Int& IERR) {
  ElementLoadCall& c = solidCall(IELT, ISE, IFILE, NNOD, NODES, X, Y, Z);
  static const Member& driver = member("ELSE80");
  runDriver(driver, c, 0, 1, IERR);
}

void ELMC80(Int IELT, Int ISE, Int IEX, Int IFILE, Int NNOD, const Int* NODES, const Real* X,
            const Real* Y, const Real* COOR, const Real* TH, Real DELTA, Int& IERR) {
  static const Member& driver = member("ELMC80");
  planeDriver(driver, IELT, ISE, IEX, IFILE, NNOD, NODES, X, Y, COOR, TH, DELTA, 0, 0, nullptr, IERR);
}
void ELML80(Int IELT, Int ISE, Int IEX, Int IFILE, Int NNOD, const Int* NODES, const Real* X,
            const Real* Y, const Real* COOR, const Real* TH, Real DELTA, Int& IERR) {
  static const Member& driver = member("ELML80");
  planeDriver(driver, IELT, ISE, IEX, IFILE, NNOD, NODES, X, Y, COOR, TH, DELTA, 0, 0, nullptr, IERR);
}
void ELMQ80(Int IELT, Int ISE, Int IEX, Int IFILE, Int NNOD, const Int* NODES, const Real* X,
            const Real* Y, const Real* COOR, const Real* TH, Real DELTA, Int& IERR) {
  static const Member& driver = member("ELMQ80");
  planeDriver(driver, IELT, ISE, IEX, IFILE, NNOD, NODES, X, Y, COOR, TH, DELTA, 0, 0, nullptr, IERR);
}
[[gnu::hot]] void ELMU80(Int IELT, Int ISE, Int IEX, Int IFILE, Int NNOD, const Int* NODES, const Real* X,
            const Real* Y, const Real* COOR, const Real* TH, Real DELTA, Int& IERR) {
  constexpr std::size_t row = memberIndex("ELMU80");
  planeDriver<&runMemberDriver<row>>(kMembers[row], IELT, ISE, IEX, IFILE, NNOD, NODES, X, Y, COOR, TH, DELTA, 0, 0, nullptr, IERR);
}
void ELFT80(Int IELT, Int ISE, Int IEX, Int IFILE, Int NNOD, const Int* NODES, const Real* X,
            const Real* Y, const Real* COOR, const Real* TH, Real DELTA, Int IELVRS, Int& IERR) {
  static const Member& driver = member("ELFT80");
  planeDriver(driver, IELT, ISE, IEX, IFILE, NNOD, NODES, X, Y, COOR, TH, DELTA, IELVRS, 0, nullptr, IERR);
}
void ELFQ80(Int IELT, Int ISE, Int IFILE, Int NNOD, const Int* NODES, const Real* X,
            const Real* Y, const Real* COOR, const Real* TH, Real DELTA, Int ISHEAR, Int IELVRS,
            const Real* DATA, Int& IERR) {
  static const Member& driver = member("ELFQ80");
  planeDriver(driver, IELT, ISE, 0, IFILE, NNOD, NODES, X, Y, COOR, TH, DELTA, ISHEAR, IELVRS, DATA, IERR);
}
[[gnu::hot]] void ELLH80(Int IELT, Int ISE, Int IFILE, Int NNOD, const Int* NODES, const Real* X,
            const Real* Y, const Real* Z, const Real* A1, const Real* D, const Real* T, Int& IERR) {
  constexpr std::size_t row = memberIndex("ELLH80");
  solidDriver<&runMemberDriver<row>>(kMembers[row], IELT, ISE, IFILE, NNOD, NODES, X, Y, Z, A1, D, T, 0, 0, IERR);
}
void ELTP80(Int IELT, Int ISE, Int IFILE, Int NNOD, const Int* NODES, const Real* X,
            const Real* Y, const Real* Z, const Real* D, const Real* T, Int& IERR) {
  static const Member& driver = member("ELTP80");
  solidDriver(driver, IELT, ISE, IFILE, NNOD, NODES, X, Y, Z, nullptr, D, T, 0, 0, IERR);
}
void ELTE80(Int IELT, Int ISE, Int IFILE, Int NNOD, const Int* NODES, const Real* X,
            const Real* Y, const Real* Z, const Real* D, const Real* T, Int& IERR) {
  static const Member& driver = member("ELTE80");
  solidDriver(driver, IELT, ISE, IFILE, NNOD, NODES, X, Y, Z, nullptr, D, T, 0, 0, IERR);
}
void ELVT80(Int IELT, Int ISE, Int IFILE, Int NNOD, const Int* NODES, const Real* X,
            const Real* Y, const Real* Z, const Real* D, const Real* T, Int INT, Int& IERR) {
  static const Member& driver = member("ELVT80");
  solidDriver(driver, IELT, ISE, IFILE, NNOD, NODES, X, Y, Z, nullptr, D, T, INT, 0, IERR);
}
void ELVP80(Int IELT, Int ISE, Int IFILE, Int NNOD, const Int* NODES, const Real* X,
            const Real* Y, const Real* Z, const Real* D, const Real* T, Int INTT, Int INTZE,
            Int& IERR) {
  static const Member& driver = member("ELVP80");
  solidDriver(driver, IELT, ISE, IFILE, NNOD, NODES, X, Y, Z, nullptr, D, T, INTT, INTZE, IERR);
}
void ELVH80(Int IELT, Int ISE, Int IFILE, Int NNOD, const Int* NODES, const Real* X,
            const Real* Y, const Real* Z, const Real* D, const Real* T, Int INT1, Int& IERR) {
  static const Member& driver = member("ELVH80");
  solidDriver(driver, IELT, ISE, IFILE, NNOD, NODES, X, Y, Z, nullptr, D, T, INT1, 0, IERR);
}
void ELTR80(Int IELTYP, Int IELT, Int ISE, Int IFILE, Int NNOD, const Int* NODES, const Real* X,
            const Real* Y, const Real* Z, const Real* TH, const Real* D, const Real* T,
            const Real* EKIR, const Real* EKIINV, const Real* EKTRSI, const Real* TT, Int& IERR) {
  ElementLoadCall& c = solidCall(IELT, ISE, IFILE, NNOD, NODES, X, Y, Z,
                                 {{D, T, TH, EKIR, EKIINV, EKTRSI, TT}, {IELTYP}});
  static const Member& driver = member("ELTR80");
  runDriver(driver, c, IELTYP, 1, IERR);
}
void ELSQ80(Int IELT, Int ISE, const Real* GELM, Int NGELM, Int IFILE, const Int* NODES,
            const Real* X, const Real* Y, const Real* Z, const Real* TH, Int NLAY, Int& IERR) {
  static const Member& driver = member("ELSQ80");
  shellDriver(driver, IELT, ISE, GELM, NGELM, IFILE, NODES, X, Y, Z, TH, NLAY, IERR);
}
void ELST80(Int IELT, Int ISE, const Real* GELM, Int NGELM, Int IFILE, const Int* NODES,
            const Real* X, const Real* Y, const Real* Z, const Real* TH, Int NLAY, Int& IERR) {
  static const Member& driver = member("ELST80");
  shellDriver(driver, IELT, ISE, GELM, NGELM, IFILE, NODES, X, Y, Z, TH, NLAY, IERR);
}

}  // namespace pelmox
