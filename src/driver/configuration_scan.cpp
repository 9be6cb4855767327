// Parallel configuration scan of the pre-scanned input cards: see the header.
#include "driver/configuration_scan.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "parallel/launch_identity.hpp"
#include "parallel/named_variables.hpp"
#include "parallel/task_pool.hpp"
#include "parallel/task_schedulers.hpp"
#include "platform/format_engine.hpp"
#include "platform/units.hpp"
#include "shell/print_module.hpp"
#include "shell/system_information.hpp"
#include "shell/text_utilities.hpp"

namespace pelmox {
namespace {

// Status of the scan for a PPAR card whose process count or speed cannot be honoured.
constexpr Int kBadProcessCount = -11;

// Columns FIRST..LAST of CARD read by READ (TXTINT or TXTREA); a blank or unreadable field,
// or one beyond the card, reads as 0.
template <class Read>
auto columns(std::string_view card, std::size_t first, std::size_t last, Read read) {
  using Value = decltype(read(std::string_view(), std::declval<Int4&>()));
  // A card that ends before the last column of the field gives zero, even when its first columns
  // hold digits. The scan therefore pads each card to 80 columns before it reads fields from it.
  if (card.size() < last) return Value{};
  const std::string_view f = card.substr(first - 1, last - first + 1);
  if (isBlankText(f)) return Value{};
  Int4 status = 0;
  const Value v = read(f, status);
  // The value is dropped when the status is not 0, so callers can't tell an unreadable field from
  // a blank one. A card that needs this distinction, such as PPAR, is checked separately.
  return status == 0 ? v : Value{};
}

Int field(std::string_view card, std::size_t first, std::size_t last) {
  return columns(card, first, last, [](std::string_view f, Int4& st) { return TXTINT(f, st); });
}

Real realField(std::string_view card, std::size_t first, std::size_t last) {
  return columns(card, first, last, [](std::string_view f, Int4& st) { return Real(TXTREA(f, st)); });
}

// Word N of the text made of one blank and columns 6 to 80; blank when there is none.
std::string word(std::string_view card, Int4 n) {
  // A card of five characters or fewer leaves just the one blank here. W is handed over at its
  // full length of 80, and its trailing blanks are cut off on return.
  std::string text = " " + std::string(card.size() > 5 ? card.substr(5) : std::string_view());
  std::string w(80, ' ');
  Int4 status = 0;
  NTHWRD(text, n, " ", w, status);
  return status == 0 ? std::string(trimmedRight(w)) : std::string();
}

// Holds the state that one card leaves for the next, so the order of the cards matters: PPAR and
// DNAM without a node name apply to the node in node_, and after the first IDTY card PNOD and DNAM
// describe scheduling entries instead of nodes. The caller's name, count and list are held by
// reference and change as the cards are read, also when a later card fails.
class Scanner {
 public:
  Scanner(std::string& iname, Int& ntop, std::span<Int> itop) : iname_(iname), ntop_(ntop), itop_(itop) {}

  // The result is 0 only when a card with Z in column 1 is reached after a PARA card. Without PARA
  // it is -1, and when the cards run out first it is -10. The first card that act refuses ends the
  // scan with its status.
  Int run(Int ncard, std::span<const std::string> cards, Int iprint) {
    const Int kind = namedInteger("PARCOM+IPAR1");
    // Done before the first card, so that PPAR or DNAM cards without a preceding PNOD already have
    // a node in node_ to apply to.
    if (kind == 1 || kind == 2 || kind == 3) registerComputer();
    if (iprint > 0) WRLINE(" End of input in configuration file");
    const Int n = std::min<Int>(ncard, static_cast<Int>(cards.size()));
    for (Int i = 0; i < n; ++i) {
      const std::string card = padded(cards[std::size_t(i)], 80);
      if (iprint > 0) WRLINE(card);
      if (card[0] == 'Z') {
        if (!paraSeen_) return -1;
        SPLT00("PUT", "", paraKind_);
        // The count must wait for the end card, because each PPAR card may change the processors
        // of a node.
        countProcesses();
        return 0;
      }
      if (const Int s = act(card); s != 0) return s;
    }
    return -10;
  }
  Int status = 0;  // of the last store operation

 private:
  // The texts are taken by value, so PARVAR works on copies and the caller's node_ stays as it is.
  bool store(std::string_view op, std::string_view name, std::string t1, std::string t2,
             Int value) {
    PARVAR(op, name, t1, t2, value, status);
    return status == 0;
  }
  bool putInt(std::string_view name, Int value) { return store("PUT", name, "", "", value); }
  Int get(std::string_view name) { return namedInteger(name, &status); }

  void registerComputer() {
    std::string computer(52, ' ');
    GETCMP(computer);
    node_ = std::string(trimmedRight(computer));
    store("INITIALIZE", "NODNAM", node_, "", 0);
    putNodeValue("NODEPM+NCPU", 1);
    putNodeValue("NODEPM+SPEED", 1000000);
    putInt("PARCOM+IPAR2", 1);
    std::string here(72, ' ');
    CURDIR(here);  // blank, the current folder too, when the folder is longer than 72
    store("PUT", "ADMDIR1", "", std::string(trimmedRight(here)), 0);
    store("APPEND", "WRKDIR", node_, std::string(trimmedRight(here)), 0);
  }
  // "PARCOM+NPROC": the processors of all nodes, at most the 32 process slots.
  void countProcesses() {
    // The launcher's counts must be in the node table before the sum is made. Negative counts add
    // nothing, and a sum of 40 is stored as 32.
    if (const LaunchIdentity id = launchIdentity(); id.launched) launcherProcesses(id);
    Int n = 0;
    for (const auto& node : steering.NODEPM) n += std::max<Int>(0, node[0]);
    putInt("PARCOM+NPROC", std::min<Int>(n, 32));
  }
  // Under a cluster launcher the copies it started are the run's processes, each taking tasks:
  // their count (node by node when the launcher says how they lie) replaces the processors of
  // the nodes, a differing PPAR count included, which the print file notes. The nodes keep the
  // first node's speed; no more than the 32 process slots take tasks.
  void launcherProcesses(const LaunchIdentity& id) {
    std::vector<Int> counts = id.tasksPerNode;
    if (counts.empty()) counts = {id.tasks};
    const Int speed = steering.NODEPM[0][1] > 0 ? steering.NODEPM[0][1] : 1000000;
    Int room = kProcessSlots;
    for (std::size_t k = 0; k < steering.NODEPM.size(); ++k) {
      // Nodes are filled in order until the slots are used up: counts of 20 and 20 become 20 and
      // 12, and every later node gets 0. Nodes for which the launcher gives no count also get 0,
      // whatever their PPAR card said.
      const Int here = k < counts.size() ? std::min<Int>(counts[k], room) : 0;
      steering.NODEPM[k][0] = here;
      if (here > 0 && steering.NODEPM[k][1] <= 0) steering.NODEPM[k][1] = speed;
      room -= here;
    }
    std::vector<std::string> lines;
    // The comparison uses the last PPAR card read and the full number of started processes, before
    // the cut to the slots. A value of 0 means that no PPAR card was accepted, and no note is due.
    if (pparProcesses_ > 0 && pparProcesses_ != id.tasks)
      lines.push_back(" *** NOTE: PPAR" + intField(pparProcesses_, 5) + " IS OVERRIDDEN: THE LAUNCHER (" + id.source +
                      ") STARTED" + intField(id.tasks, 5) + " PROCESSES, WHICH SHARE THE TASKS OF THE RUN.");
    if (id.tasks > kProcessSlots)
      lines.push_back(" *** NOTE: ONLY" + intField(kProcessSlots, 3) + " OF THE" + intField(id.tasks, 5) +
                      " PROCESSES THE LAUNCHER (" + id.source + ") STARTED TAKE TASKS.");
    for (const std::string& l : lines) {
      writeLine(7, l);
      if (inquireUnit(6).open) writeLine(6, l);
    }
  }
  bool putNodeValue(std::string_view name, Int value) { return store("PUT", name, node_, "", value); }

  // Acts on one card by its first four columns and returns 0 or the negative status that ends the
  // scan. Cards with other names are passed over with 0.
  Int act(const std::string& card) {
    const std::string_view name(card.data(), 4);
    if (name == "IDTY") {
      groupType_ = field(card, 6, 10);
      // The entry for this type is not opened here but by the first PNOD or DNAM card that
      // follows, so an IDTY card without either uses up no scheduling entry.
      entryOpen_ = false;
      inGroup_ = true;
      return 0;
    }
    if (name == "INAM") {
      const std::size_t first = card.find_first_not_of(' ', 5);
      iname_ = padded(first == std::string::npos ? "" : card.substr(first), 72);
    } else if (name == "CMAS") {
      // FREST packs two settings: CMAS adds to the tens and REST sets the units digit. From 0, a
      // CMAS field of 2 gives 20 and REST then gives 20 / 10 * 10 + 1 = 21; the other order gives
      // 21 too.
      putInt("PARCOM+FREST", get("PARCOM+FREST") + 10 * field(card, 31, 35));
    } else if (name == "REST") {
      if (field(card, 11, 20) == 1) putInt("PARCOM+FREST", get("PARCOM+FREST") / 10 * 10 + 1);
    } else if (name == "DHSP") {
      putInt("PARCOM+DHS+NWR", field(card, 6, 10));
      putInt("PARCOM+DHS+MAXSUB", field(card, 11, 15));
    } else if (name == "ITOP") {
      return itop(card);
    } else if (name == "PARA") {
      return para(card);
    } else if (name == "PNOD") {
      // Before the first IDTY card PNOD adds a node; afterwards it picks the node of the current
      // entry. The call in the condition also opens that entry.
      return scheduling_ || (inGroup_ && groupOpens()) ? groupNode(card) : pnod(card);
    } else if (name == "PPAR") {
      Int processes = 0;
      if (!processCountReadable(card, processes)) return kBadProcessCount;
      // The speed is stored in millionths: 0.5 on the card becomes 500000, and a blank or zero
      // field becomes 1000000.
      Int speed = nearestInt(realField(card, 11, 15) * 1000000.0);
      if (speed == 0) speed = 1000000;
      pparProcesses_ = processes;
      if (!putNodeValue("NODEPM+NCPU", processes) ||
          !putNodeValue("NODEPM+SPEED", speed) || !putNodeValue("NODEPM+M+NCPU", field(card, 16, 20)))
        return -4;
    } else if (name == "DNAM") {
      return scheduling_ || (inGroup_ && groupOpens()) ? groupDirectory(card) : dnam(card);
    } else if (name == "PEXE") {
      // This also changes the current node, so later PPAR and DNAM cards without a node name apply
      // to the node given here.
      node_ = word(card, 1);
      const std::string kind = word(card, 2);
      if (!store("APPEND", "NODNAM", node_, "", 0) ||
          !store("INITIALIZE", "EXEDIR+" + kind, node_, word(card, 3), 0))
        return -6;
    } else if (name == "ANAM") {
      if (!store("PUT", "ADMDIR1", "", word(card, 1), 0)) return -7;
    } else if (name == "DUMP") {
      putInt("PARCOM+IPRINT", field(card, 41, 45));
    }
    return 0;
  }

  // Whether the PPAR card's process count (columns 6-10) and speed (11-15) can be honoured: a
  // whole number of processes from 1 to the 32 process slots, and a speed that is a number
  // from 0 (the default) to 1E6. Anything else would leave the run with no process to take its
  // tasks, each waiting for the others without end: the card is refused with its value.
  // PROCESSES receives the count.
  bool processCountReadable(const std::string& card, Int& processes) {
    Real n = 0.0, speed = 0.0;
    const bool count = !isBlankText(card.substr(5, 5)) && readText("(5X,F5.0)", card, {{FmtItem(n)}}) == 0 &&
                       std::isfinite(n) && n >= 1.0 && n <= Real(kProcessSlots) && n == std::floor(n);
    // No blank test is needed for the speed, as a blank field reads as 0, which stands for the
    // default. The finite test and the bounds keep out NaN and Inf.
    const bool fast = readText("(10X,F5.0)", card, {{FmtItem(speed)}}) == 0 && std::isfinite(speed) &&
                      speed >= 0.0 && speed <= 1.0e6;
    processes = count ? static_cast<Int>(n) : 0;
    if (count && fast) return true;
    // The field's text as given, without its blanks.
    const auto given = [&](std::size_t first) {
      std::string f = card.substr(first, 5);
      // For a blank field the search finds nothing, and the minimum limits the erase to the whole
      // text, which leaves empty quotes in the message.
      f.erase(0, std::min(f.find_first_not_of(' '), f.size()));
      return std::string(trimmedRight(f));
    };
    const std::string line =
        !count ? " *** ERROR: PPAR: THE NUMBER OF PROCESSES \"" + given(5) + "\" IS NOT A WHOLE NUMBER FROM 1 TO" +
                     intField(kProcessSlots, 3) + "."
               : " *** ERROR: PPAR: THE SPEED \"" + given(10) + "\" IS NOT A NUMBER FROM 0 TO 1E6.";
    for (const std::string& l : {line, "     " + std::string(trimmedRight(card))}) {
      writeLine(static_cast<int>(namedInteger("PARCOM+IUPRINT")), l);
      // The second copy is skipped when the print unit is 6 itself, so the message doesn't appear
      // there twice.
      if (namedInteger("PARCOM+IUPRINT") != 6 && inquireUnit(6).open) writeLine(6, l);
    }
    return false;
  }

  Int itop(const std::string& card) {
    const Int first = field(card, 6, 10);
    putInt("PARCOM+DDSCTP", first);
    // Set only while still 0, so that a value from a PARA card wins in either order: an earlier
    // one is kept here, and a later one overwrites this.
    if (get("PARCOM+DDSTOP") == 0) putInt("PARCOM+DDSTOP", first);
    if (get("PARCOM+ADMNAM") == 0) putInt("PARCOM+ADMNAM", first);
    std::fill(itop_.begin(), itop_.end(), 0);
    Int count = 1;
    for (std::size_t k = 0; k < 9; ++k) {
      // The first value stands in columns 6-10; the others follow in fives from column 11, so k =
      // 1 reads 11-15 and k = 8 reads 46-50.
      const Int v = k == 0 ? first : field(card, 11 + 5 * (k - 1), 15 + 5 * (k - 1));
      if (k < itop_.size()) itop_[k] = v;
      if (k > 0 && v > 0) ++count;
    }
    ntop_ = count;
    return 0;
  }

  Int para(const std::string& card) {
    paraSeen_ = true;
    paraKind_ = field(card, 6, 10);
    bool ok = putInt("PARCOM+IPAR1", paraKind_);
    // Must come before the next field is stored: the top number is the default for ADMNAM, which
    // columns 11-15 may replace. With 3 in 11-15 and 7 in 16-20, DDSTOP is 7 and ADMNAM is 3. Once
    // a store fails the remaining ones are skipped, so status keeps the code of the failure.
    if (const Int top = field(card, 16, 20); top > 0)
      ok = ok && putInt("PARCOM+DDSTOP", top) && putInt("PARCOM+ADMNAM", top);
    if (const Int adm = field(card, 11, 15); adm > 0) ok = ok && putInt("PARCOM+ADMNAM", adm);
    if (const Int ipar2 = field(card, 21, 25); ipar2 > 0) ok = ok && putInt("PARCOM+IPAR2", ipar2);
    ok = ok && putInt("PARCOM+ALGO", field(card, 26, 30));
    const char* names[] = {"PARCOM+MAMA", "PARCOM+MIMA", "PARCOM+PIOM", "PARCOM+BCBLK"};
    for (std::size_t k = 0; k < 4; ++k)
      if (const Int v = field(card, 31 + 5 * k, 35 + 5 * k); v > 0) ok = ok && putInt(names[k], v);
    return ok ? 0 : -2;
  }

  Int pnod(const std::string& card) {
    node_ = word(card, 1);
    return store("APPEND", "NODNAM", node_, "", 0) ? 0 : -3;
  }

  // The DNAM text: from column 6, or 7 when column 6 is blank; NODE and DIR from it.
  void splitDirectory(const std::string& card, std::string& node, std::string& dir) const {
    // For "DNAM  host::/work" the text is "host::/work", which gives the node "host" and the
    // directory "/work". Without "::" the current node is used. The directory ends at its first
    // blank.
    const std::string text(card.substr(card[5] == ' ' ? 6 : 5));
    const std::size_t sep = text.find("::");
    node = node_;
    std::string rest = text;
    if (sep != std::string::npos) {
      node = std::string(trimmedRight(text.substr(0, sep)));
      node.erase(0, std::min(node.find_first_not_of(' '), node.size()));
      rest = text.substr(sep + 2);
    }
    const std::size_t b = rest.find_first_not_of(' ');
    dir = b == std::string::npos ? "" : rest.substr(b, rest.find(' ', b) - b);
  }

  Int dnam(const std::string& card) {
    std::string node, dir;
    splitDirectory(card, node, dir);
    if (node != node_ || card.find("::") != std::string::npos) {
      node_ = node;
      if (!store("APPEND", "NODNAM", node_, "", 0)) return -5;
    }
    // Only DNAM cards before the first IDTY card get here. The first of them stores with
    // INITIALIZE, the later ones with APPEND.
    const bool ok = store(firstDirectory_ ? "INITIALIZE" : "APPEND", "WRKDIR", node_, dir, 0);
    firstDirectory_ = false;
    return ok ? 0 : -5;
  }

  // Whether the current IDTY group has an entry, opening one (and the scheduling) when not.
  bool groupOpens() {
    if (entryOpen_) return true;
    if (entries_ >= kScheduleEntries) {
      tooMany_ = true;
      return true;
    }
    ++entries_;
    steering.schedule(entries_, 1) = groupType_;
    putInt("PARCOM+SCHED", 2);
    entryOpen_ = true;
    scheduling_ = true;
    return true;
  }

  Int groupNode(const std::string& card) {
    groupOpens();
    if (tooMany_) return -9;
    std::string name = word(card, 1);
    // Starts at -1, so a lookup that leaves it unchanged counts as not found. Unlike pnod, this
    // leaves node_ alone, so a later DNAM card without "::" does not refer to the node picked
    // here.
    Int index = -1;
    NODX85("I", name, index);
    if (index < 1) return -3;
    steering.schedule(entries_, 2) = index;
    return 0;
  }

  Int groupDirectory(const std::string& card) {
    groupOpens();
    if (tooMany_) return -9;
    std::string node, dir;
    splitDirectory(card, node, dir);
    Int index = -1;
    NODX85("I", node, index);
    if (index < 1) return -8;
    Int position = -1;
    WDIX85(index, dir, position);
    Int list = index;
    // A directory not listed for the node is appended to the list kWorkDirNodes and looked up
    // again there, since the entry needs its position. Columns 3 and 4 of the entry belong
    // together: the list, then the place in it.
    if (position < 1) {
      list = kWorkDirNodes;
      if (!store("APPEND", "WRKDIR", "", dir, kWorkDirNodes)) return -8;
      WDIX85(kWorkDirNodes, dir, position);
      if (position < 1) return -8;
    }
    steering.schedule(entries_, 3) = list;
    steering.schedule(entries_, 4) = position;
    return 0;
  }

  std::string& iname_;
  Int& ntop_;
  std::span<Int> itop_;
  std::string node_;
  bool paraSeen_ = false, inGroup_ = false, entryOpen_ = false, scheduling_ = false,
       firstDirectory_ = true, tooMany_ = false;
  Int paraKind_ = 0, groupType_ = 0, entries_ = 0, pparProcesses_ = 0;
};

}  // namespace

void SCAN85(Int NCARD, std::span<const std::string> CARDS, std::string& INAME, Int& NTOP,
            std::span<Int> ITOP, Int& IERR, Int IPRINT) {
  // Both are cleared first, so that without INAM and ITOP cards the caller gets a blank name and
  // zeros. NTOP is written only by an ITOP card and otherwise keeps the caller's value.
  INAME = std::string(72, ' ');
  std::fill(ITOP.begin(), ITOP.end(), 0);
  const Int unit = namedInteger("PARCOM+IUPRINT");
  Scanner scanner(INAME, NTOP, ITOP);
  IERR = scanner.run(NCARD, CARDS, IPRINT);
  if (IERR < 0) {
    writeLine(static_cast<int>(unit), " *** ERROR FROM SCAN85 ***");
    writeLine(static_cast<int>(unit), "     IERR  =" + intField(IERR, 4));
    writeLine(static_cast<int>(unit), "     ISTAT =" + intField(scanner.status, 4));
    writeLine(static_cast<int>(unit), "");
    return;
  }
  if (namedInteger("PARCOM+IPRINT") > 0) DUMP85("PARCOM", 0, "Parallel tables tst i scan85");
}

}  // namespace pelmox
