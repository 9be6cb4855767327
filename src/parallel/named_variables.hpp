// Named-variable store: the steering record of a run (the integer steering variables PARCOM,
// the node table with its processor counts, speeds and directories, the administration
// directories, the two mailboxes of process identities, the schedule list and the family
// text), read and written by name through PARVAR with "INITIALIZE", "APPEND", "GET" and "PUT".
// Wrong names and full tables come back as negative statuses, never as messages. Also the
// start-up entries PINI00 and RMST00, the abort entry ABRT00 (which does nothing: the
// processes of a split run are started and ended outside the program), node-name and
// work-directory look-ups and the parallel module's version record.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// Whether each of the N characters from TEXT is a blank or a zero. A character is one of the
// two exactly when it is 0 with its 0x20 bit cleared, so eight are looked at in one word, and
// 32 in one step of four words gathered apart (a whole table of texts is looked through at once).
inline bool blankOrZero(const char* text, std::size_t n) {
  constexpr std::uint64_t kBeyondBlankBit = 0xDFDFDFDFDFDFDFDFull;
  std::uint64_t seen = 0;
  std::size_t k = 0;
  if (n >= 32) {
    std::uint64_t apart[4] = {0, 0, 0, 0};
    for (; k + 32 <= n; k += 32) {
      std::uint64_t words[4];
      std::memcpy(words, text + k, 32);
      for (int j = 0; j < 4; ++j) apart[j] |= words[j];
    }
    seen = (apart[0] | apart[1] | apart[2] | apart[3]) & kBeyondBlankBit;
  }
  for (; k + 8 <= n; k += 8) {
    std::uint64_t word;
    std::memcpy(&word, text + k, 8);
    seen |= word & kBeyondBlankBit;
  }
  for (; k < n; ++k) seen |= static_cast<unsigned char>(text[k]) & 0xDFu;
  return seen == 0;
}

// A fixed-length text of N characters, blank-padded; a longer text is cut at N. Comparisons
// ignore trailing blanks; an all-blank text marks a free entry.
template <std::size_t N>
struct FixedText {
  std::array<char, N> chars;

  constexpr FixedText() { chars.fill(' '); }
  // Stores TEXT blank-padded (or cut) to N characters.
  void assign(std::string_view text) {
    const std::size_t n = std::min(N, text.size());
    std::copy_n(text.data(), n, chars.data());
    std::fill(chars.begin() + static_cast<std::ptrdiff_t>(n), chars.end(), ' ');
  }
  // The whole field.
  std::string_view view() const { return {chars.data(), N}; }
  // The field without trailing blanks.
  std::string_view trimmed() const {
    std::size_t n = N;
    while (n > 0 && (chars[n - 1] == ' ' || chars[n - 1] == '\0')) --n;
    return {chars.data(), n};
  }
  // Whether every character is a blank or a zero (work directories are looked through by the
  // hundred).
  bool isBlank() const { return blankOrZero(chars.data(), N); }
  // Whether the field equals TEXT (cut at N), trailing blanks of both ignored.
  bool equals(std::string_view text) const {
    std::size_t n = std::min(N, text.size());
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\0')) --n;
    return trimmed() == text.substr(0, n);
  }
};

inline constexpr Int kParcomSize = 30;    // integer steering variables
inline constexpr Int kMaxNodes = 32;      // node table positions
inline constexpr Int kWorkDirNodes = 33;  // work-directory sets (32 nodes and an extra set)
inline constexpr Int kWorkDirs = 15;      // work directories per node position
inline constexpr Int kScheduleEntries = 300;

// The steering record of the process.
struct SteeringRecord {
  std::array<Int, kParcomSize> PARCOM{};                  // "PARCOM+<variable>", 1..30
  std::array<FixedText<52>, kMaxNodes> NODNAM;            // node names; blank = free slot
  std::array<std::array<Int, 3>, kMaxNodes> NODEPM{};     // NCPU, SPEED, M+NCPU per node
  std::array<std::array<FixedText<72>, kWorkDirs>, kWorkDirNodes> WRKDIR;
  std::array<std::array<FixedText<72>, 2>, kMaxNodes> EXEDIR;  // SUPER, MATRIX per node
  FixedText<72> ADMDIR1;                                  // directory of the administration file
  FixedText<72> ADMDIR2;
  std::array<Int, 6> MAILBX1{};  // NWIREC, MYNODE, MYPID, MANODE, MAPID, SUNIT
  std::array<Int, 6> MAILBX2{};
  std::array<std::array<Int, 4>, kScheduleEntries> SCHEDL{};  // type, node, dir node, dir index
  FixedText<80> familyText;      // the "TORVA_" text

  // PARCOM position POS (1..30); a scratch word reading 0 outside the table.
  Int& parcom(Int pos);
  // Word K (1..4) of schedule entry ENTRY (1..300); a scratch word outside the list.
  Int& schedule(Int entry, Int k);
};
inline SteeringRecord steering;

// Sets the whole steering record to its start values (PINI00) and blanks the administration
// directories and the family text, as at process start.
void resetNamedVariables();

// Status codes of PARVAR (0 done).
inline constexpr Int kParvarParcomName = -1;   // unknown PARCOM name, or PUT of MAXPRC1/2
inline constexpr Int kParvarNodnam = -2;       // NODNAM full, or operation not handled
inline constexpr Int kParvarNodepmName = -3;   // unknown NODEPM name
inline constexpr Int kParvarWrkdir = -4;       // WRKDIR of the node full, or operation not handled
inline constexpr Int kParvarSchedl = -6;       // schedule list not reachable by name
inline constexpr Int kParvarMailbxName = -7;   // unknown mailbox name
inline constexpr Int kParvarNoNode = -8;       // TEXT1 names no node of NODNAM
inline constexpr Int kParvarExedirName = -9;   // EXEDIR name other than SUPER and MATRIX

// Operation OP ("INITIALIZE", "APPEND", "GET", "PUT") on the variable NAME ("PARCOM+IPAR1",
// "NODEPM+SPEED", "WRKDIR", "ADMDIR1", "MAILBX1+SUNIT", ...). TEXT1 is the node name (out for a
// "GET" of NODNAM), TEXT2 the text value (out for "GET"), IVAL the integer value (out for
// "GET"; 33 selects the extra WRKDIR set). Text results are blank-padded (or cut) to the
// caller's length; an empty caller text receives the value without trailing blanks. IERR is 0
// or a negative status above; after a failure the store is unchanged.
void PARVAR(std::string_view OP, std::string_view NAME, std::string& TEXT1, std::string& TEXT2,
            Int& IVAL, Int& IERR);

// The integer variable NAME ("PARCOM+IPRINT", "MAILBX1+NWIREC", ...) by "GET"; STATUS (when
// given) receives PARVAR's status, and the value is 0 when that is not 0.
Int namedInteger(std::string_view NAME, Int* STATUS = nullptr);
// The text variable NAME ("ADMDIR1", ...) by "GET", blank-padded to 72 characters.
std::string namedText(std::string_view NAME);
// Stores VALUE in the integer variable NAME by "PUT"; returns PARVAR's status.
Int putNamedInteger(std::string_view NAME, Int VALUE);

// Sets every table of the steering record to its start values (ADMDIR1, ADMDIR2 and the family
// text are not touched).
void PINI00();

// Reads the start-up record of a parallel run: the process identity its starter gave it
// (launch_identity.hpp) into "PARCOM+INODE" and "PARCOM+IPRCI"; MODE 2 for a worker of a split
// run, else 0; STATUS 0. A worker that its run's first process started watches that process
// from here on (it ends when the first process ends).
void RMST00(Int& MODE, Int& STATUS);

// Node look-up: MODE "C" gives in NAME the node name at INDEX (blank outside 1..32); MODE "I"
// gives in INDEX the first position whose name equals NAME, or -1 (a blank NAME finds the
// first free slot). Any other MODE does nothing.
void NODX85(std::string_view MODE, std::string& NAME, Int& INDEX);

// INDEX of the first work directory (1..15) of node position NODE (1..33) that equals DIR,
// or -1 (also for a NODE outside 1..33).
void WDIX85(Int NODE, std::string_view DIR, Int& INDEX);

// The master's temporary input name "FOR005_master_tmp" in NAME, IERR 0; KIND is not used.
void MTMP00(std::string_view KIND, std::string& NAME, Int& IERR);

// Version record of the parallel module: name, title, version, two further texts, release
// date, each blank-padded (or cut) to the caller's length (an empty one gets the text itself).
void VRSPRL(std::string& NAME, std::string& TITLE, std::string& VERS, std::string& TEXT1,
            std::string& TEXT2, std::string& DATE);

// Abort entry of split runs: returns at once without effect.
void ABRT00(Int CODE, std::string_view TEXT);

}  // namespace pelmox
