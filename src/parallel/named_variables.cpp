// Named-variable store: PARVAR chooses the group by the first six (or seven) characters of the
// name, then the variable by a comparison of the whole name without trailing blanks; the
// tables are fixed arrays and no operation allocates (only a text result handed to an empty
// caller string takes memory). Also the start values (PINI00), the start-up record (RMST00),
// node and work-directory look-ups, the master's temporary input name, the version record of
// the parallel module and the abort entry.
#include "parallel/named_variables.hpp"

#include "parallel/launch_identity.hpp"
#include "platform/process_control.hpp"

namespace pelmox {

namespace {

// Scratch word handed out for a position outside a table: it reads 0 each time.
Int scratchWord = 0;

// TEXT without its trailing blanks (and NULs).
std::string_view trimmed(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\0')) --n;
  return text.substr(0, n);
}

// Copies VALUE into the caller's text RESULT, blank-padded or cut to its length; an empty
// RESULT receives VALUE without trailing blanks.
void giveText(std::string& result, std::string_view value) {
  if (result.empty()) {
    result.assign(trimmed(value));
    return;
  }
  const std::size_t n = std::min(result.size(), value.size());
  std::copy_n(value.data(), n, result.data());
  std::fill(result.begin() + static_cast<std::ptrdiff_t>(n), result.end(), ' ');
}

// The PARCOM variable names in position order.
constexpr std::string_view kParcomNames[kParcomSize] = {
    "ALGO",   "FREST",  "STATE",   "INODE",   "IPAR1",      "IPAR2",  "NPROC",   "IDIR",
    "SCHED",  "TASK",   "DDSCTP",  "DDSTOP",  "NIELT",      "DDS",    "IUPRINT", "JDIR",
    "IPRCI",  "IPRINT", "NOPUNT",  "DHS+NWR", "DHS+MAXSUB", "MAXPRC2", "IELT",   "ADMNAM",
    "MAXPRC1", "IRID",  "MAMA",    "MIMA",    "PIOM",       "BCBLK"};

constexpr Int kMaxprc2 = 22;  // positions of the two read-only constants
constexpr Int kMaxprc1 = 25;
constexpr Int kInode = 4;
constexpr Int kIdir = 8;
constexpr Int kJdir = 16;

// Position 1..30 of a PARCOM variable given as "PARCOM+<variable>", or 0.
Int parcomPosition(std::string_view name) {
  constexpr std::string_view prefix = "PARCOM+";
  if (!name.starts_with(prefix)) return 0;
  const std::string_view var = name.substr(prefix.size());
  for (Int k = 0; k < kParcomSize; ++k)
    if (var == kParcomNames[k]) return k + 1;
  return 0;
}

// Index 0..2 of a NODEPM variable, or -1.
int nodepmIndex(std::string_view name) {
  if (name == "NODEPM+NCPU") return 0;
  if (name == "NODEPM+SPEED") return 1;
  if (name == "NODEPM+M+NCPU") return 2;
  return -1;
}

// The mailbox word named NAME ("MAILBX1+NWIREC" ... "MAILBX2+SUNIT"), or null.
Int* mailboxWord(std::string_view name) {
  constexpr std::string_view kWords[6] = {"NWIREC", "MYNODE", "MYPID", "MANODE", "MAPID", "SUNIT"};
  std::array<Int, 6>* box = nullptr;
  if (name.starts_with("MAILBX1+")) box = &steering.MAILBX1;
  else if (name.starts_with("MAILBX2+")) box = &steering.MAILBX2;
  if (box == nullptr) return nullptr;
  const std::string_view var = name.substr(8);
  for (std::size_t k = 0; k < 6; ++k)
    if (var == kWords[k]) return &(*box)[k];
  return nullptr;
}

// Node position 1..32 whose name equals NAME, or -1 (a blank NAME finds the first free slot).
Int findNode(std::string_view name) {
  for (Int k = 0; k < kMaxNodes; ++k)
    if (steering.NODNAM[static_cast<std::size_t>(k)].equals(name)) return k + 1;
  return -1;
}

bool inRange(Int value, Int last) { return value >= 1 && value <= last; }

void parcomGroup(std::string_view op, std::string_view name, Int& IVAL, Int& IERR) {
  if (op == "INITIALIZE") {
    steering.PARCOM.fill(0);
    steering.parcom(kMaxprc2) = 25;
    steering.parcom(kMaxprc1) = 32;
    return;
  }
  const Int pos = parcomPosition(name);
  if (pos == 0) {
    IERR = kParvarParcomName;
    return;
  }
  if (op == "PUT") {
    if (pos == kMaxprc1 || pos == kMaxprc2) {
      IERR = kParvarParcomName;
      return;
    }
    steering.parcom(pos) = IVAL;
  } else if (op == "GET") {
    IVAL = steering.parcom(pos);
  }
}

void nodnamGroup(std::string_view op, std::string& TEXT1, std::string& TEXT2, Int& IVAL,
                 Int& IERR) {
  if (op == "INITIALIZE") {
    for (auto& n : steering.NODNAM) n.assign("");
    steering.NODNAM[0].assign(TEXT1);
  } else if (op == "APPEND") {
    if (findNode(TEXT1) > 0) return;
    for (auto& n : steering.NODNAM) {
      if (n.isBlank()) {
        n.assign(TEXT1);
        return;
      }
    }
    IERR = kParvarNodnam;
  } else if (op == "GET") {
    const Int inode = steering.parcom(kInode);
    IVAL = inode;
    if (!inRange(inode, kMaxNodes)) {
      // The current node index lies outside the table: no name to give.
      giveText(TEXT1, "");
      giveText(TEXT2, "");
      IERR = kParvarNodnam;
      return;
    }
    const std::string_view node = steering.NODNAM[static_cast<std::size_t>(inode - 1)].view();
    giveText(TEXT1, node);
    giveText(TEXT2, node);
  } else {
    IERR = kParvarNodnam;
  }
}

void nodepmGroup(std::string_view op, std::string_view name, std::string_view text1, Int& IVAL,
                 Int& IERR) {
  const Int node = findNode(text1);
  if (node < 0) {
    IERR = kParvarNoNode;
    return;
  }
  auto& words = steering.NODEPM[static_cast<std::size_t>(node - 1)];
  if (op == "INITIALIZE") {
    words.fill(0);
    return;
  }
  const int k = nodepmIndex(name);
  if (k < 0) {
    IERR = kParvarNodepmName;
    return;
  }
  if (op == "PUT") words[static_cast<std::size_t>(k)] = IVAL;
  else if (op == "GET") IVAL = words[static_cast<std::size_t>(k)];
}

void wrkdirGroup(std::string_view op, std::string_view text1, std::string& TEXT2, Int& IVAL,
                 Int& IERR) {
  if (op == "GET") {
    const Int jdir = steering.parcom(kJdir), idir = steering.parcom(kIdir);
    if (!inRange(jdir, kWorkDirNodes) || !inRange(idir, kWorkDirs)) {
      // The current directory indexes lie outside the table: no directory to give.
      giveText(TEXT2, "");
      IERR = kParvarWrkdir;
      return;
    }
    giveText(TEXT2, steering.WRKDIR[static_cast<std::size_t>(jdir - 1)]
                                   [static_cast<std::size_t>(idir - 1)].view());
    return;
  }
  Int node;
  if (IVAL == kWorkDirNodes) node = kWorkDirNodes;
  else if (trimmed(text1).empty()) node = 1;
  else node = findNode(text1);
  if (node < 0) {
    IERR = kParvarNoNode;
    return;
  }
  auto& dirs = steering.WRKDIR[static_cast<std::size_t>(node - 1)];
  if (op == "INITIALIZE") {
    for (auto& d : dirs) d.assign("");
    dirs[0].assign(TEXT2);
  } else if (op == "APPEND") {
    for (const auto& d : dirs)
      if (d.equals(TEXT2)) return;
    for (auto& d : dirs) {
      if (d.isBlank()) {
        d.assign(TEXT2);
        return;
      }
    }
    IERR = kParvarWrkdir;
  } else {
    IERR = kParvarWrkdir;
  }
}

void exedirGroup(std::string_view op, std::string_view name, std::string_view text1,
                 std::string& TEXT2, Int& IERR) {
  const Int node = findNode(text1);
  if (node < 0) {
    IERR = kParvarNoNode;
    return;
  }
  std::size_t slot;
  if (name == "EXEDIR+SUPER") slot = 0;
  else if (name == "EXEDIR+MATRIX") slot = 1;
  else {
    IERR = kParvarExedirName;
    return;
  }
  auto& dir = steering.EXEDIR[static_cast<std::size_t>(node - 1)][slot];
  if (op == "GET") giveText(TEXT2, dir.view());
  else dir.assign(TEXT2);
}

void mailboxGroup(std::string_view op, std::string_view name, Int& IVAL, Int& IERR) {
  if (op == "INITIALIZE") {
    if (name == "MAILBX1+NWIREC") steering.MAILBX1.fill(0);
    else if (name == "MAILBX2+NWIREC") steering.MAILBX2.fill(0);
    return;
  }
  Int* word = mailboxWord(name);
  if (word == nullptr) {
    IERR = kParvarMailbxName;
    return;
  }
  if (op == "PUT") *word = IVAL;
  else if (op == "GET") IVAL = *word;
}

// Stores or returns a text field for "PUT" / "GET"; other operations change nothing.
template <std::size_t N>
void textField(std::string_view op, FixedText<N>& field, std::string& TEXT2) {
  if (op == "PUT") field.assign(TEXT2);
  else if (op == "GET") giveText(TEXT2, field.view());
}

}  // namespace

Int& SteeringRecord::parcom(Int pos) {
  if (!inRange(pos, kParcomSize)) {
    scratchWord = 0;
    return scratchWord;
  }
  return PARCOM[static_cast<std::size_t>(pos - 1)];
}

Int& SteeringRecord::schedule(Int entry, Int k) {
  if (!inRange(entry, kScheduleEntries) || !inRange(k, 4)) {
    scratchWord = 0;
    return scratchWord;
  }
  return SCHEDL[static_cast<std::size_t>(entry - 1)][static_cast<std::size_t>(k - 1)];
}

void resetNamedVariables() {
  steering.ADMDIR1.assign("");
  steering.ADMDIR2.assign("");
  steering.familyText.assign("");
  PINI00();
}

void PARVAR(std::string_view OP, std::string_view NAME, std::string& TEXT1, std::string& TEXT2,
            Int& IVAL, Int& IERR) {
  IERR = 0;
  const std::string_view op = trimmed(OP);
  const std::string_view name = trimmed(NAME);
  const std::string_view group6 = name.substr(0, std::min<std::size_t>(6, name.size()));
  const std::string_view group7 = name.substr(0, std::min<std::size_t>(7, name.size()));
  if (group6 == "PARCOM") parcomGroup(op, name, IVAL, IERR);
  else if (group6 == "NODNAM") nodnamGroup(op, TEXT1, TEXT2, IVAL, IERR);
  else if (group6 == "NODEPM") nodepmGroup(op, name, TEXT1, IVAL, IERR);
  else if (group6 == "WRKDIR") wrkdirGroup(op, TEXT1, TEXT2, IVAL, IERR);
  else if (group6 == "EXEDIR") exedirGroup(op, name, TEXT1, TEXT2, IERR);
  else if (group7 == "ADMDIR1") textField(op, steering.ADMDIR1, TEXT2);
  else if (group7 == "ADMDIR2") textField(op, steering.ADMDIR2, TEXT2);
  else if (group6 == "SCHEDL") IERR = kParvarSchedl;
  else if (group6 == "MAILBX") mailboxGroup(op, name, IVAL, IERR);
  else if (group6 == "TORVA_") textField(op, steering.familyText, TEXT2);
}

void PINI00() {
  steering.PARCOM.fill(0);
  steering.parcom(kMaxprc2) = 25;
  steering.parcom(kIdir) = 1;
  steering.parcom(kMaxprc1) = 32;
  steering.parcom(kJdir) = 1;
  std::string blank = " ";
  Int ierr = 0;
  const auto put = [&](std::string_view name, Int value) {
    PARVAR("PUT", name, blank, blank, value, ierr);
  };
  put("PARCOM+INODE", 1);
  put("PARCOM+NOPUNT", 4);
  put("PARCOM+IPRCI", 1);
  put("PARCOM+IPAR2", 1);
  for (auto& n : steering.NODNAM) n.assign("");
  for (auto& w : steering.NODEPM) w.fill(0);
  for (auto& node : steering.WRKDIR)
    for (auto& d : node) d.assign("");
  for (auto& node : steering.EXEDIR)
    for (auto& d : node) d.assign("");
  for (auto& e : steering.SCHEDL) e.fill(0);
  steering.MAILBX1.fill(0);
  steering.MAILBX2.fill(0);
  put("MAILBX1+NWIREC", 26);
}

void RMST00(Int& MODE, Int& STATUS) {
  // The start-up record is the identity the starting process or the launcher gave this one.
  const LaunchIdentity id = launchIdentity();
  MODE = id.kind;
  STATUS = 0;
  // A process started by the first process of its run ends with it.
  if (id.kind == 2 && id.starter > 0) watchStartingProcess(static_cast<long>(id.starter), kStarterGrace);
  std::string blank = " ";
  Int node = id.node, process = id.process, ierr = 0;
  PARVAR("PUT", "PARCOM+INODE", blank, blank, node, ierr);
  PARVAR("PUT", "PARCOM+IPRCI", blank, blank, process, ierr);
}

void NODX85(std::string_view MODE, std::string& NAME, Int& INDEX) {
  const std::string_view mode = trimmed(MODE);
  if (mode == "C") {
    if (inRange(INDEX, kMaxNodes)) giveText(NAME, steering.NODNAM[static_cast<std::size_t>(INDEX - 1)].view());
    else giveText(NAME, " ");
  } else if (mode == "I") {
    INDEX = findNode(NAME);
  }
}

void WDIX85(Int NODE, std::string_view DIR, Int& INDEX) {
  INDEX = -1;
  if (!inRange(NODE, kWorkDirNodes)) return;
  const auto& dirs = steering.WRKDIR[static_cast<std::size_t>(NODE - 1)];
  for (Int k = 0; k < kWorkDirs; ++k) {
    if (dirs[static_cast<std::size_t>(k)].equals(DIR)) {
      INDEX = k + 1;
      return;
    }
  }
}

void MTMP00(std::string_view KIND, std::string& NAME, Int& IERR) {
  giveText(NAME, "FOR005_master_tmp");
  IERR = 0;
}

void VRSPRL(std::string& NAME, std::string& TITLE, std::string& VERS, std::string& TEXT1,
            std::string& TEXT2, std::string& DATE) {
  giveText(NAME, "PELMOX_PRLL");
  giveText(TITLE, "Parallel PELMOX startup program");
  giveText(VERS, "8.1-02");
  giveText(TEXT1, " ");
  giveText(TEXT2, " ");
  giveText(DATE, "20-NOV-2008");
}

void ABRT00(Int CODE, std::string_view TEXT) {}

Int namedInteger(std::string_view NAME, Int* STATUS) {
  std::string t1, t2;
  Int value = 0, status = 0;
  PARVAR("GET", NAME, t1, t2, value, status);
  if (STATUS != nullptr) *STATUS = status;
  return status == 0 ? value : 0;
}

std::string namedText(std::string_view NAME) {
  std::string t1, text(72, ' ');
  Int value = 0, status = 0;
  PARVAR("GET", NAME, t1, text, value, status);
  return text;
}

Int putNamedInteger(std::string_view NAME, Int VALUE) {
  std::string t1, t2;
  Int status = 0;
  PARVAR("PUT", NAME, t1, t2, VALUE, status);
  return status;
}

}  // namespace pelmox
