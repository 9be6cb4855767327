// Command reader: first pass over the cards into 13-word scratch records in input order,
// counting the words of every command slot; second pass (compaction) allocating each slot's
// area once with its exact size and moving the values into it, so that a command's data are
// later read with one transfer through a single directory triple.
#include "driver/command_reader.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "control/command_tables.hpp"
#include "control/line_helpers.hpp"
#include "driver/input_prescan.hpp"
#include "platform/format_engine.hpp"
#include "platform/io_status.hpp"
#include "platform/units.hpp"
#include "shell/file_opening.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

constexpr Int kDirectoryArray = 56;
constexpr Int kMdfiArray = 58;
constexpr Int kIdtyArray = 72;
constexpr Int kBlockTableArray = 73;
constexpr std::size_t kPrintWidth = 132;
constexpr Int kContinuationUnit = 2;
constexpr Int kInputUnit = 5;

// Word counts and area starts of the 70 slots of a table (index = slot).
struct SlotAreas {
  std::array<Int, kCommandSlots + 1> words{};
  std::array<Int, kCommandSlots + 1> start{};
};

// Working storage of the reader between cards.
struct ReaderState {
  Int held = 0;                          // number of held cards
  std::span<const std::string> cards;    // the held cards
  Int next = 1;                          // next held card; above HELD: from the unit
  Int unit = kInputUnit;                 // current input unit
  Int cardNumber = 0;                    // number of the current card in its file
  std::string fileName = "PELMOX.INP";   // the file the cards come from
  bool fromHeld = false;                 // the current card is a held card
  Int iprint = 0;
  Int dataFile = 0, scratchFile = 0;     // MDFI entries 1 and 20
  Int scratchFirst = 0, scratchEnd = 0;  // the scratch area
  bool blocksRead = false;               // a set of IDTY blocks has been read
  std::string card;                      // the current card
  std::string command;                   // the command of the instance being stored
  Int continuations = 0;                 // its continuation cards stored so far
  std::string pastCard;                  // what its line held after column 80 ("" nothing)
};
ReaderState reader;

enum class Take { Card, End, Error };

// Takes the next card into reader.card: a held card, else one line of the current unit.
// STATUS receives the read status of an Error (ios::kInvalidNumber for a tab character).
Take takeCard(int& status) {
  status = 0;
  if (reader.next <= reader.held) {
    const std::size_t k = static_cast<std::size_t>(reader.next - 1);
    reader.card = padded(reader.cards[k], kCardLength);
    // The pre-scan kept what the held lines of the input file held after column 80.
    reader.pastCard = reader.cards.data() == cardStore.cards.data() ? cardStore.pastCard[k] : std::string();
    ++reader.next;
    reader.fromHeld = true;
    ++reader.cardNumber;
  } else {
    std::string line;
    status = readLine(static_cast<int>(reader.unit), line);
    if (status == ios::kEndOfFile) return Take::End;
    reader.fromHeld = false;
    ++reader.cardNumber;
    if (status != 0) return Take::Error;
    reader.card = cardFromLine(line);
    reader.pastCard = textPastCard(line);
  }
  if (reader.card.find('\t') != std::string::npos) {
    status = ios::kInvalidNumber;
    return Take::Error;
  }
  return Take::Card;
}

std::string newPrintLine(std::string_view card) {
  std::string line(kPrintWidth, ' ');
  line.replace(2, 4, printableText(card.substr(0, 4)));
  line[6] = printableText(card.substr(4, 1))[0];
  return line;
}

// The slots of command names by a table's lookup, the last name's slot kept, so that a run of
// cards of one command costs one table search.
class CommandSlots {
 public:
  explicit CommandSlots(Int (*lookup)(std::string_view)) : lookup_(lookup) {}
  // The slot of command NAME; 0 for a name the table does not hold.
  Int of(const std::string& name) {
    if (name != name_) {
      name_ = name;
      slot_ = lookup_(name);
    }
    return slot_;
  }

 private:
  Int (*lookup_)(std::string_view);
  std::string name_;
  Int slot_ = 0;
};

// The closing lines of a reader routine ROUTINE that ends with the flag CODE.
void reportReaderError(std::string_view routine, Int code) {
  writeMessageBlanks(2);
  writeMessage(" *** ERROR RETURN FROM " + std::string(routine));
  writeMessage("     ERROR FLAG =" + intField(code, 4));
}

// Columns 6-80 of the card from column 8 of the print line.
void putCardText(std::string& line, std::string_view card) {
  line.replace(7, 75, printableText(card.substr(5, 75)));
}

// Echo: the first 82 characters on the maintenance file, the whole line on the print file.
void echo(const std::string& line) {
  if (reader.iprint != 0) return;
  writeMessage(std::string_view(line).substr(0, 82));
  WRLINE(trimmedRight(line));
}

// The two lines that locate the current card: its number and file, and the card itself.
std::array<std::string, 2> cardLocation() {
  std::string card = reader.card;
  std::replace(card.begin(), card.end(), '\t', ' ');
  card = printableText(card);
  return {"               Card" + intField(reader.cardNumber, 7) + " of " + reader.fileName + ":",
          "  " + std::string(trimmedRight(card))};
}

// Writes LINES between blank lines on the maintenance file and on the print file.
void reportBoth(std::initializer_list<std::string> lines) {
  writeMessageBlanks(2);
  for (const auto& l : lines) writeMessage(l);
  CHGLIN(1);
  for (const auto& l : lines) WRLINE(std::string_view(l));
  CHGLIN(1);
}

Int readError(int status, bool tab) {
  const auto where = cardLocation();
  writeMessageBlanks(2);
  writeMessage(" *** ERROR *** Status from FORTRAN READ :  IOSTAT =" + intField(status, 3));
  CHGLIN(1);
  WRLINE(std::string_view(" *** ERROR *** Reading Pelmox input file failed."));
  if (tab) {
    const std::string text =
        "               The card holds a tab character; place the fields with blanks.";
    writeMessage(text);
    WRLINE(std::string_view(text));
  }
  if (!reader.pastCard.empty()) {
    const std::string text = "               The card holds \"" + printableText(reader.pastCard) +
                             "\" after column 80, where its last field ends.";
    writeMessage(text);
    WRLINE(std::string_view(text));
  }
  if (reader.card.find(',') != std::string::npos) {
    // Values stand in fixed columns, never in a list.
    for (const char* text :
         {"               The card holds a comma: values stand in fixed columns, without commas",
          "               (from column 6: 5-column fields, then 10-column fields for reals)."}) {
      writeMessage(text);
      WRLINE(std::string_view(text));
    }
  }
  for (const auto& l : where) {
    writeMessage(l);
    WRLINE(std::string_view(l));
  }
  CHGLIN(1);
  return kReaderRead;
}

// Reports the failure of taking a card (a read status or a tab).
Int takeError(int status) { return readError(status, status == ios::kInvalidNumber); }

Int unknownCommand(std::string_view name) {
  const auto where = cardLocation();
  reportBoth({" *** ERROR *** Unknown record identification :" + std::string(5, ' ') +
                  std::string(4, ' ') + printableText(name),
              where[0], where[1]});
  return kReaderUnknown;
}

// The columns a command reads and the rule that says so, for the commands whose first field
// names the superelement type the card is about: a value standing in a field the command does
// not read, or behind a blank first field, is a value shifted out of its place.
struct ReadColumns {
  std::string_view name;
  std::size_t lastColumn;  // the last card column the command reads
  std::string_view rule;
};
constexpr ReadColumns kReadColumns[] = {
    {"ITOP", 50,
     "ITOP names the top superelement type in columns 6-10 and further top types in the "
     "5-column fields up to column 50."},
    {"IDTY", 10, "IDTY names the superelement type of the commands below it in columns 6-10 only."},
};

// The columns (first, last) of the field of a 12-value card that holds card column COLUMN.
std::pair<std::size_t, std::size_t> fieldOfColumn(std::size_t column) {
  if (column <= 50) {
    const std::size_t first = 6 + 5 * ((column - 6) / 5);
    return {first, first + 4};
  }
  const std::size_t first = 51 + 10 * ((column - 51) / 10);
  return {first, first + 9};
}

// Refuses the current card of NAME (one of kReadColumns; 0 for any other) when a value stands in
// a column past the command's read fields, or in a later field while the first field (columns
// 6-10) reads as 0: the card, the field's columns and the rule are reported.
Int shiftedValue(std::string_view name) {
  const auto* entry = std::find_if(std::begin(kReadColumns), std::end(kReadColumns),
                                   [&](const ReadColumns& r) { return r.name == name; });
  if (entry == std::end(kReadColumns)) return 0;
  const std::string card = padded(reader.card, kCardLength);
  const auto firstMarkIn = [&](std::size_t from, std::size_t to) {
    for (std::size_t c = from; c <= to; ++c)
      if (card[c - 1] != ' ') return c;
    return std::size_t{0};
  };
  std::size_t column = firstMarkIn(entry->lastColumn + 1, kCardLength);
  if (column == 0) {
    Real first = 0.0;
    readText("(5X,F5.0)", card, {{FmtItem(first)}});
    if (nearestInt(first) == 0) column = firstMarkIn(11, entry->lastColumn);
  }
  if (column == 0) return 0;
  const auto [from, to] = fieldOfColumn(column);
  const auto where = cardLocation();
  reportBoth({" *** ERROR *** A value of " + std::string(name) + " stands in columns " +
                  std::to_string(from) + "-" + std::to_string(to) +
                  (column > entry->lastColumn ? ", which the command does not read."
                                              : ", while the first field (columns 6-10) is blank or 0."),
              "               " + std::string(entry->rule), where[0], where[1]});
  return kReaderRead;
}

// The fields each command reads, for the commands whose readers take fixed values: a value
// that is not 0 in a field the command does not read stands out of its place (most often one
// field to the right of where it belongs) and is refused. Commands not listed here read every
// field they carry (lists, paths, pairs) or carry values that no step reads.
struct ReadFields {
  std::string_view name;
  Int first;                // the fields read on the command's card: 1 to FIRST
  std::uint32_t skipped;    // of those, fields never read (bit k-1 for field k)
  Int continuationCards;    // continuation cards read (-1 any number)
  Int continuationLast;     // on them the fields read: up to this one
  bool continuationFrom2;   // and not their first field (columns 6-10)
};
constexpr ReadFields kReadFields[] = {
    {"CMAS", 12, 0, 0, 0, false},   {"SAVE", 2, 0, 0, 0, false},    {"EIGL", 11, 0, 0, 0, false},
    {"EIGH", 11, 0, 0, 0, false},   {"EIGS", 12, 0, 0, 0, false},   {"EIGC", 9, 0, 0, 0, false},
    {"EIGA", 12, 0, 0, 0, false},   {"FRSP", 12, 0, 0, 0, false},   {"MDAP", 4, 0, 0, 0, false},
    {"FRQL", 7, 0, 0, 0, false},    {"DFIL", 11, 0, 0, 0, false},   {"CPRI", 2, 0, 0, 0, false},
    {"PTOL", 3, 0, 0, 0, false},    {"ELCH", 3, 0, 0, 0, false},    {"INRF", 3, 0, 0, 0, false},
    {"LOHI", 10, 0, -1, 10, false},   {"VAST", 6, 0, 0, 0, false},    {"DHSP", 10, 0, 0, 0, false},
    {"MATR", 5, 0, 0, 0, false},    {"SOLB", 10, 0, 0, 0, false},   {"DYMA", 3, 0, 0, 0, false},
    {"RCMS", 11, 0, 0, 0, false},   {"ODIS", 8, 0, 1, 2, false},    {"SELN", 8, 0x3, -1, 8, true},
    {"SELE", 8, 0x3, -1, 8, true},  {"RSEL", 8, 0, 0, 0, false},    {"LOCS", 4, 0, 0, 0, false},
    {"MOUT", 10, 0, 0, 0, false},
    // Lists of identified instances: their lookups leave out the first field of every
    // continuation card (values 9, 17, 25, ...), and so does the table of a HIST.
    {"LCOM", 8, 0, -1, 8, true},    {"TILO", 8, 0, -1, 8, true},    {"TOUT", 8, 0, -1, 8, true},
    {"FRLO", 8, 0, -1, 8, true},    {"SCAL", 8, 0, -1, 8, true},    {"HIST", 8, 0, -1, 8, true},
    // The added mass takes values 2-8; the rigid-body check values 1-7 and, on one continuation
    // card, 10-14.
    {"HYDM", 8, 0x1, 0, 0, false},  {"RIGD", 7, 0, 1, 6, true},
    // The shells' options 1 and 4 and the ITET mass rule 7; the split run's nine 5-column fields.
    {"ELOP", 7, 0x36, 0, 0, false}, {"PARA", 9, 0, 0, 0, false},
};

// Columns (first, last) of field F of a card of NW values.
std::pair<std::size_t, std::size_t> fieldColumns(Int NW, Int f) {
  const Int narrow = NW == 12 ? 9 : 1;
  if (f <= narrow) return {static_cast<std::size_t>(1 + 5 * f), static_cast<std::size_t>(5 + 5 * f)};
  const auto first = static_cast<std::size_t>(6 + 5 * narrow + 10 * (f - narrow - 1));
  return {first, first + 9};
}

// The columns of fields A to B of a card of NW values, as "columns 6-15".
std::string columnsOf(Int NW, Int a, Int b) {
  return "columns " + std::to_string(fieldColumns(NW, a).first) + "-" +
         std::to_string(fieldColumns(NW, b).second);
}

// Whether field F is read on a card of the command of ENTRY: the command's card when
// CONTINUATION is 0, else its CONTINUATION-th continuation card.
bool fieldRead(const ReadFields& entry, Int continuation, Int f) {
  if (continuation == 0) return f <= entry.first && (entry.skipped & (1u << (f - 1))) == 0;
  if (entry.continuationCards >= 0 && continuation > entry.continuationCards) return false;
  return f <= entry.continuationLast && (f > 1 || !entry.continuationFrom2);
}

// The rule of ENTRY's fields on the card of kind CONTINUATION, in words.
std::string readFieldsRule(const ReadFields& entry, Int NW, Int continuation) {
  const std::string name(entry.name);
  if (continuation == 0) {
    Int from = 1;
    while (from < entry.first && (entry.skipped & (1u << (from - 1))) != 0) ++from;
    if ((entry.skipped >> from) != 0) {
      // Fields left out between: each read field by its number and columns.
      std::string fields, columns;
      for (Int f = from; f <= entry.first; ++f) {
        if (!fieldRead(entry, 0, f)) continue;
        const std::string sep = fields.empty() ? "" : f == entry.first ? " and " : ", ";
        fields += sep + std::to_string(f);
        columns += sep + std::to_string(fieldColumns(NW, f).first) + "-" + std::to_string(fieldColumns(NW, f).second);
      }
      return name + " reads its fields " + fields + " (columns " + columns + ") only.";
    }
    // The fields read form one run, from the first not skipped to FIRST.
    return name + " reads " +
           (from == entry.first ? "its field " + std::to_string(from)
                                : "its fields " + std::to_string(from) + "-" + std::to_string(entry.first)) +
           " (" + columnsOf(NW, from, entry.first) + ") only.";
  }
  if (entry.continuationCards == 0) return name + " takes no continuation card.";
  if (entry.continuationCards >= 0 && continuation > entry.continuationCards)
    return name + " takes one continuation card only.";
  if (entry.continuationFrom2 && entry.continuationLast < NW)
    return "A continuation card of " + name + " holds its values in " + columnsOf(NW, 2, entry.continuationLast) +
           " only.";
  if (entry.continuationFrom2)
    return name + " goes on in columns 11-80 of a continuation card: columns 6-10 are not read.";
  return "A continuation card of " + name + " holds its values in " +
         columnsOf(NW, 1, entry.continuationLast) + " only.";
}

// Refuses the current card, whose NW values are VALUES, when its command (reader.command, the
// card being its reader.continuations-th continuation card) has a value that is not 0 in a
// field it does not read: the card, the field's columns and the rule are reported.
Int unreadValue(Int NW, const Real* values) {
  const auto* entry = std::find_if(std::begin(kReadFields), std::end(kReadFields),
                                   [&](const ReadFields& r) { return r.name == reader.command; });
  if (entry == std::end(kReadFields)) return 0;
  for (Int f = 1; f <= NW; ++f) {
    if (values[f - 1] == 0.0 || fieldRead(*entry, reader.continuations, f)) continue;
    const auto where = cardLocation();
    reportBoth({" *** ERROR *** A value of " + reader.command + " stands in " + columnsOf(NW, f, f) +
                    (reader.continuations > 0 ? " of a continuation card" : "") +
                    ", which the command does not read.",
                "               " + readFieldsRule(*entry, NW, reader.continuations), where[0],
                where[1]});
    return kReaderRead;
  }
  return 0;
}

Int orphanContinuation() {
  const auto where = cardLocation();
  reportBoth({" *** ERROR *** Continuation card without a command to continue.", where[0],
              where[1]});
  return kReaderContinuation;
}

Int scratchFull() {
  reportBoth({" *** ERROR *** More cards of analysis control data than the reader can store:",
              "               at most" + intField((kScratchWords - kScratchRecord) / kScratchRecord, 7) +
                  " cards with values."});
  return kReaderFull;
}

// Position check: a held card passes; any other is reported and marks the run.
bool positionCheck(const std::string& line, bool& misplaced) {
  if (reader.fromHeld) return true;
  writeMessage(std::string_view(line).substr(0, 82));
  WRLINE(trimmedRight(line));
  WRLINE(" *** ERROR     This card should have been among the first" + intField(reader.held, 4) +
         " lines of analysis control data.");
  WRLINE(std::string_view("               The command may be misinterpreted or ignored."));
  misplaced = true;
  return false;
}

// Stores the current card as a record of scratch: word 1 SLOT (0 for a continuation), its NW
// values; counts the words of COUNT_SLOT in AREAS. Returns 0 or a code.
Int storeCard(Int slot, Int countSlot, Int NW, Int& writeAddress, SlotAreas& areas,
              std::string& line) {
  if (writeAddress + 2 * kScratchRecord > reader.scratchEnd) return scratchFull();
  std::array<Real, kScratchRecord> record{};
  record[0] = static_cast<Real>(slot);
  // A value card ends at column 80: a number running past it would be read without its end.
  if (!reader.pastCard.empty()) return readError(ios::kInvalidNumber, false);
  const int status = readCardValues(reader.card, NW, record.data() + 1);
  if (status != 0) return readError(status, false);
  if (slot > 0) {
    reader.command = reader.card.substr(0, 4);
    reader.continuations = 0;
  } else {
    ++reader.continuations;
  }
  if (const Int refused = unreadValue(NW, record.data() + 1); refused != 0) return refused;
  writeCardValues(record.data() + 1, NW, line);
  areas.words[static_cast<std::size_t>(countSlot)] += NW + (slot > 0 ? 1 : 0);
  MAWT02(reader.scratchFile, writeAddress, kScratchRecord, record.data());
  return safe.IERR() < 0 ? kReaderDataHandling : 0;
}

Int writeClosingRecord(Int writeAddress) {
  std::array<Real, kScratchRecord> record{};
  record[0] = static_cast<Real>(kClosingRecord);
  MAWT02(reader.scratchFile, writeAddress, kScratchRecord, record.data());
  return safe.IERR() < 0 ? kReaderDataHandling : 0;
}

// First pass of the compaction: one area per slot with words, its triple written from word
// DIRSTART of array DIRARRAY. ANY tells whether a slot had words.
Int allocateAreas(SlotAreas& areas, Int dirArray, Int dirStart, bool& any) {
  any = false;
  for (Int k = 1; k <= kCommandSlots; ++k) {
    const Int words = areas.words[static_cast<std::size_t>(k)];
    if (words <= 0) continue;
    any = true;
    Int file = reader.dataFile;
    const Int first = IAMD03(file, words);
    areas.start[static_cast<std::size_t>(k)] = first;
    const Int triple[3] = {file, first, words};
    Int ip = dirStart + 3 * k - 3;
    NCDW01(dirArray, ip, 3, triple);
    if (safe.IERR() < 0) return kReaderDataHandling;
  }
  return 0;
}

// Second pass: moves the records from scratch word FIRST on into the areas, writing the value
// count of every instance into its first word, up to the closing record.
Int moveRecords(Int first, SlotAreas& areas, Int (*NWof)(Int)) {
  Int ip = first;
  Int current = 0, instanceStart = 0, writeAddress = 0;
  bool firstRecord = true;
  std::array<Real, kScratchRecord> record{};
  while (ip + kScratchRecord <= reader.scratchEnd) {
    MARD02(reader.scratchFile, ip, kScratchRecord, record.data());
    if (safe.IERR() < 0) return kReaderDataHandling;
    const Int m = nearestInt(record[0]);
    if (m > 0 && !firstRecord) {
      const Real count = static_cast<Real>(writeAddress - instanceStart - 1);
      Int p = instanceStart;
      MAWT02(reader.dataFile, p, 1, &count);
      areas.start[static_cast<std::size_t>(current)] = writeAddress;
    }
    if (m == kClosingRecord) return safe.IERR() < 0 ? kReaderDataHandling : 0;
    if (m > kCommandSlots || (m <= 0 && current == 0)) return kReaderDataHandling;
    if (m > 0) {
      current = m;
      instanceStart = areas.start[static_cast<std::size_t>(m)];
      writeAddress = instanceStart + 1;
    }
    MAWT02(reader.dataFile, writeAddress, NWof(current), record.data() + 1);
    if (safe.IERR() < 0) return kReaderDataHandling;
    firstRecord = false;
  }
  return kReaderDataHandling;
}

// Gives back the command data areas named by the directory triples in words 1 to N of array
// IA (file, first word, length; empty areas are skipped).
void releaseAreas(Int IA, Int n) {
  std::vector<Int> words(static_cast<std::size_t>(n));
  Int ip = 1;
  NCDR01(IA, ip, n, words.data());
  for (std::size_t i = 0; i + 2 < words.size(); i += 3)
    if (words[i + 2] > 0) REMD03(words[i], words[i + 1], words[i + 2]);
}

// Releases the command data of an earlier reading in this process.
void releaseEarlierData() {
  const Int p56 = IACD03(kDirectoryArray, 0);
  if (safe.IERR() >= 0 && p56 > 1) {
    releaseAreas(kDirectoryArray, p56 - 1);
    RECD03(kDirectoryArray, 1, p56 - 1);
    writeMessage("");
    writeMessage(" *** Old Pelmox input has been released ***");
    writeMessage("");
  }
  const Int p73 = IACD03(kBlockTableArray, 0);
  if (safe.IERR() >= 0 && p73 > 1) {
    releaseAreas(kBlockTableArray, p73 - 1);
    Int ip = 1;
    CDAC01(kBlockTableArray, ip, p73 - 1, 0);
    RECD03(kBlockTableArray, 1, p73 - 1);
  }
  const Int p72 = IACD03(kIdtyArray, 0);
  if (safe.IERR() >= 0 && p72 > 1) {
    Int ip = 1;
    CDAC01(kIdtyArray, ip, p72 - 1, 0);
    RECD03(kIdtyArray, 1, p72 - 1);
  }
}

void setTableHeading(std::string_view second) {
  const std::vector<std::string> lines = {std::string(), std::string(second), std::string()};
  TABHDG(lines, 3);
}

// The continuation file of the top superelement TOP: opens it on unit 2 and switches the card
// source to it. Returns 0 (also when no such file exists: OPENED stays false) or -6.
Int openContinuationFile(Int top, bool& opened) {
  opened = false;
  std::string number = intField(top, 8);
  number.erase(0, number.find_first_not_of(' '));
  const std::string name = padded("S" + number, 8);
  std::string prefix = fnames.inputPrefix;
  FILIDT("PUT-IDENT", "FEM-FILES", prefix, name);
  bool exists = false;
  INQFIL("", prefix, name, fnames.tFileExtension, exists);
  if (!exists && trimmedRight(fnames.loadPrefix) != trimmedRight(fnames.inputPrefix)) {
    prefix = fnames.loadPrefix;
    FILIDT("PUT-IDENT", "FEM-FILES", prefix, name);
    INQFIL("", prefix, name, fnames.tFileExtension, exists);
  }
  if (!exists) return 0;
  std::string fullName(80, ' ');
  FILNAM(prefix, name, fnames.tFileExtension, fullName);
  Int4 status = 0;
  OPNOLD(static_cast<Int4>(kContinuationUnit), prefix, name, fnames.tFileExtension, "OLD",
         "FORMATTED", status);
  if (status != 0) {
    writeMessageBlanks(2);
    const std::string first =
        " *** ERROR *** Attempt to open " + fullName.substr(0, 12) + " failed";
    writeMessage(first);
    writeMessage("               status from FORTRAN OPEN :  IOSTAT =" + intField(status, 3));
    CHGLIN(1);
    WRLINE(std::string_view(first));
    CHGLIN(1);
    return kReaderOpen;
  }
  const std::string heading = " PRINTOUT OF DATA GIVEN IN THE FILE " + fullName;
  setTableHeading(heading);
  writeMessage("");
  writeMessage(heading);
  writeMessage("");
  CHGLIN(1);
  WRLINE(trimmedRight(heading));
  CHGLIN(1);
  reader.next = reader.held + 1;
  reader.unit = kContinuationUnit;
  reader.cardNumber = 0;
  reader.fileName = std::string(trimmedRight(fullName));
  opened = true;
  return 0;
}

void closeContinuationFile() {
  if (reader.unit != kContinuationUnit) return;
  Int4 status = 0;
  CLOSUN(static_cast<Int4>(kContinuationUnit), status);
  reader.unit = kInputUnit;
}

}  // namespace

int readCardValues(std::string_view card, Int NW, Real* values) {
  const std::string_view fmt = NW == 12   ? "(5X,9F5.0,3E10.2)"
                               : NW == 15 ? "(5X,15F5.0)"
                                          : "(5X,F5.0,7E10.2)";
  std::vector<FmtItem> items;
  items.reserve(static_cast<std::size_t>(NW));
  appendItems(items, values, static_cast<std::size_t>(NW));
  const std::string text = padded(card, kCardLength);
  const int status = readText(fmt, text, items);
  if (status != 0) return status;
  // The two implied decimals of a 10-column field hold only for digits alone: a field with an
  // exponent and no decimal point ("1e-10", "5E3", "1-10") is the number as written.
  if (NW != 15) {
    const std::size_t first10 = NW == 12 ? 9 : 1;
    for (std::size_t f = first10; f < std::size_t(NW); ++f) {
      const std::size_t at = 5 + 5 * first10 + 10 * (f - first10);
      const std::string_view field = std::string_view(text).substr(at, 10);
      if (field.find('.') != std::string_view::npos) continue;
      const std::size_t lead = field.find_first_not_of(" +-");
      if (lead == std::string_view::npos ||
          field.find_first_of("EeDdQq+-", lead) == std::string_view::npos)
        continue;
      FmtItem one(values[f]);
      const int again = readText("(E10.0)", field, std::span<FmtItem>(&one, 1));
      if (again != 0) return again;
    }
  }
  // "NaN" and "Inf" pass the field reading but are no command values: refused as letters are.
  return std::all_of(values, values + NW, [](Real v) { return std::isfinite(v); })
             ? 0
             : ios::kInvalidNumber;
}

void writeCardValues(const Real* values, Int NW, std::string& line) {
  const std::string_view fmt = NW == 12 ? "(9F5.0,3E10.2)" : NW == 15 ? "(15F5.0)" : "(F5.0,7E10.2)";
  std::vector<FmtItem> items;
  items.reserve(static_cast<std::size_t>(NW));
  appendItems(items, values, static_cast<std::size_t>(NW));
  if (line.size() < kPrintWidth) line.resize(kPrintWidth, ' ');
  writeText(fmt, items, line.data() + 7, kPrintWidth - 7);
}

void MADN81(std::string_view CARD, std::string& NAME, std::string& KIND, Int IPRINT,
            Int& IWARN) {
  IWARN = 0;
  const std::string card = padded(CARD, kCardLength);
  std::string line = newPrintLine(card);
  putCardText(line, card);
  auto warn = [&](std::string_view what, std::size_t length) {
    writeMessageBlanks(2);
    writeMessage(" *** WARNING " + std::string(what) + " specification is too long,");
    writeMessage(" will be truncated after" + intField(static_cast<Int>(length), 3) + " characters.");
    writeMessage(std::string_view(line).substr(0, 82));
    CHGLIN(1);
    WRLINE(" *** WARNING " + std::string(what) + " specification is too long, will be truncated after" +
           intField(static_cast<Int>(length), 3) + " characters.");
    WRLINE("  " + printableText(trimmedRight(card)));
    CHGLIN(1);
  };
  // The word from position START up to the next blank (END), cut to LENGTH characters with
  // warning CODE about WHAT.
  auto wordAt = [&](std::size_t start, std::size_t length, Int code, std::string_view what,
                    std::size_t& end) {
    end = card.find(' ', start);
    if (end == std::string::npos) end = kCardLength;
    std::string word = card.substr(start, end - start);
    if (word.size() > length) {
      IWARN = code;
      warn(what, length);
      word.resize(length);
    }
    return word;
  };
  // Word 1 from column 6, or from column 7 when column 6 is blank.
  std::size_t position = 5;
  if (card[5] == ' ') position = 6;
  if (card[position] != ' ') {
    std::size_t end = 0;
    NAME = padded(wordAt(position, NAME.size(), 1, "Name", end), NAME.size());
    position = end;
  }
  // Word 2: the first non-blank character after word 1.
  const std::size_t start = card.find_first_not_of(' ', position);
  if (start != std::string::npos) {
    std::size_t end = 0;
    const std::string word = wordAt(start, KIND.size(), 2, "Format", end);
    std::string_view kind;
    auto begins = [&](std::string_view p) { return word.compare(0, p.size(), p) == 0; };
    if (begins("ZUF")) kind = "FORMATTED";
    if (begins("ZUF-U")) kind = "UNFORMATTED";
    if (begins("ZUF-N")) kind = "KELDAT";
    if (begins("ZUU")) kind = "UNFORMATTED";
    if (begins("ZUN")) kind = "KELDAT";
    if (begins("F")) kind = "FORMATTED";
    if (begins("U")) kind = "UNFORMATTED";
    if (begins("N") || begins("D")) kind = "KELDAT";
    if (!kind.empty()) KIND = padded(kind, KIND.size());
  }
  if (IPRINT == 0) {
    writeMessage(std::string_view(line).substr(0, 82));
    WRLINE(trimmedRight(line));
  }
}

void PSOP81(Int& IERR) {
  IERR = 0;
  if (safe.IPSW08() > 3) writeMessage(" ENTERING PSOP81");
  std::array<Int, kDirectoryWords> directory{};
  Int ip = 1;
  NCDR01(kDirectoryArray, ip, kDirectoryWords, directory.data());
  Int mode = 0;
  const bool split = SPLT00("GET", "SPLIT", mode);
  const bool matrix = !split && SPLT00("GET", "MATRIX", mode);
  if (safe.IERR() >= 0 && (split || matrix)) {
    const Real g = split ? 3.0 : 0.0;
    const std::array<std::array<Real, 8>, 2> values = {{{2.0, g, 1.0, 0, 0, 0, 0, 0},
                                                        {2.0, g, 0.0, 0, 0, 0, 0, 0}}};
    const std::array<Int, 2> slots = {2, 49};
    for (std::size_t i = 0; i < 2; ++i) {
      Int file = ICDR00(kMdfiArray, 1);
      const Int first = IAMD03(file, 8);
      Int p = first;
      MAWT02(file, p, 8, values[i].data());
      const std::size_t w = static_cast<std::size_t>(3 * slots[i] - 3);
      directory[w] = file;
      directory[w + 1] = first;
      directory[w + 2] = 8;
    }
    ip = 1;
    NCDW01(kDirectoryArray, ip, kDirectoryWords, directory.data());
  }
  writeMessageBlanks(2);
  if (safe.IERR() < 0) {
    IERR = -1;
    writeMessage(" *** ERROR RETURN FROM PSOP81 ");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
  }
  if (safe.IPSW08() > 3) {
    writeMessage(" LEAVING PSOP81 ");
    writeMessage("     IERR =" + intField(IERR, 5));
  }
}

void MADT81(Int IPSCR, std::string& CARD, Int NCARDS, std::span<const std::string> CARDS,
            Int& NEXT, Int IUNIT, Int IPRINT, Int& IERR) {
  IERR = 0;
  reader.held = std::min<Int>(NCARDS, static_cast<Int>(CARDS.size()));
  reader.cards = CARDS;
  reader.next = NEXT;
  reader.unit = IUNIT;
  reader.iprint = IPRINT;
  reader.card = padded(CARD, kCardLength);
  reader.dataFile = ICDR00(kMdfiArray, 1);
  reader.scratchFile = ICDR00(kMdfiArray, 20);
  Int counter = 2;
  std::vector<Int> typesSeen;
  bool nextBlock = true;
  while (nextBlock && IERR == 0) {
    nextBlock = false;
    const Int tableStart = IACD03(kBlockTableArray, kDirectoryWords);
    Int ip = tableStart;
    CDAC01(kBlockTableArray, ip, kDirectoryWords, 0);
    if (safe.IERR() < 0) {
      IERR = kReaderDataHandling;
      break;
    }
    std::string line = newPrintLine(reader.card);
    IERR = shiftedValue("IDTY");
    if (IERR != 0) break;
    Real typeValue = 0.0;
    int status = readText("(5X,F5.0)", reader.card, {{FmtItem(typeValue)}});
    if (status == 0 && !std::isfinite(typeValue)) status = ios::kInvalidNumber;
    if (status != 0) {
      IERR = readError(status, false);
      break;
    }
    writeText("(F5.0)", {{FmtItem(typeValue)}}, line.data() + 7, 5);
    const Int type = nearestInt(typeValue);
    if (std::find(typesSeen.begin(), typesSeen.end(), type) != typesSeen.end()) {
      const auto where = cardLocation();
      reportBoth({" *** ERROR *** A second IDTY block for superelement type" + intField(type, 8) +
                      " is not allowed.",
                  where[0], where[1]});
      IERR = kReaderIdty;
      break;
    }
    typesSeen.push_back(type);
    const Int pair[2] = {type, tableStart};
    NCDW01(kIdtyArray, counter, 2, pair);
    SlotAreas areas;
    Int writeAddress = IPSCR;
    CommandSlots commands(&superelementCommandSlot);
    Int current = 0, currentNW = 0;
    bool continuable = false;
    bool echoedEnd = false;
    while (IERR == 0) {
      echo(line);
      if (echoedEnd) break;
      int takeStatus = 0;
      const Take take = takeCard(takeStatus);
      if (take == Take::End) break;
      if (take == Take::Error) {
        IERR = takeError(takeStatus);
        break;
      }
      line = newPrintLine(reader.card);
      const std::string name = reader.card.substr(0, 4);
      if (isContinuationCard(reader.card)) {
        if (!continuable) {
          IERR = orphanContinuation();
        } else {
          IERR = storeCard(0, current, currentNW, writeAddress, areas, line);
        }
        continue;
      }
      if (isEndCard(reader.card)) {
        echoedEnd = true;
        continue;
      }
      if (name == "IDTY") {
        nextBlock = true;
        break;
      }
      if (name == "COMM") {
        putCardText(line, reader.card);
        continue;
      }
      const Int k = commands.of(name);
      if (k == 0) {
        IERR = unknownCommand(name);
        break;
      }
      if (k == 62 || k == 63) {
        putCardText(line, reader.card);
        continuable = false;
      } else {
        current = k;
        currentNW = superelementCommandNW(k);
        IERR = storeCard(k, k, currentNW, writeAddress, areas, line);
        continuable = IERR == 0;
      }
    }
    if (IERR != 0) break;
    IERR = writeClosingRecord(writeAddress);
    bool any = false;
    if (IERR == 0) IERR = allocateAreas(areas, kBlockTableArray, tableStart, any);
    if (IERR == 0 && !any) counter -= 2;
    if (IERR == 0 && any) IERR = moveRecords(IPSCR, areas, &superelementCommandNW);
  }
  if (IERR == 0) {
    Int ip = 1;
    SCDW00(kIdtyArray, ip, (counter - 2) / 2);
    IACD03(kIdtyArray, counter - 1);
    if (safe.IERR() < 0) IERR = kReaderDataHandling;
  }
  if (IERR != 0) reportReaderError("MADT81", IERR);
  NEXT = reader.next;
  CARD = reader.card;
}

void MADI81(Int& IPMADI, std::string& INPREF, Int NCARDS, std::span<const std::string> CARDS,
            Int IPRINT, Int& IERR) {
  IERR = 0;
  IPMADI = 0;
  fnames.inputPrefix.assign(75, ' ');
  fnames.loadPrefix.assign(75, ' ');
  setTableHeading(" PRINTOUT OF DATA GIVEN AS DIRECT INPUT TO PELMOX ");
  CHGPAG(0);

  reader = ReaderState{};
  reader.held = std::max<Int>(0, std::min<Int>(NCARDS, static_cast<Int>(CARDS.size())));
  reader.cards = CARDS;
  reader.iprint = IPRINT;

  releaseEarlierData();
  IPMADI = IACD03(kDirectoryArray, kDirectoryWords);
  Int ip = IPMADI;
  CDAC01(kDirectoryArray, ip, kDirectoryWords, 0);
  reader.dataFile = ICDR00(kMdfiArray, 1);
  reader.scratchFile = ICDR00(kMdfiArray, 20);
  Int scratchFile = reader.scratchFile;
  reader.scratchFirst = IAMD03(scratchFile, kScratchWords);
  reader.scratchFile = scratchFile;
  reader.scratchEnd = reader.scratchFirst + kScratchWords;
  if (safe.IERR() < 0) IERR = kReaderDataHandling;

  SlotAreas areas;
  Int writeAddress = reader.scratchFirst;
  CommandSlots commands(&globalCommandSlot);
  Int current = 0, currentNW = 0, top = 0;
  bool continuable = false, misplaced = false, fileEnded = false;
  std::string line;

  while (IERR == 0) {
    if (fileEnded) {
      fileEnded = false;
      bool opened = false;
      if (reader.unit == kInputUnit && top >= 1) IERR = openContinuationFile(top, opened);
      if (IERR != 0) break;
      if (opened) {
        continuable = false;
        continue;
      }
      closeContinuationFile();
      IERR = writeClosingRecord(writeAddress);
      bool any = false;
      if (IERR == 0) IERR = allocateAreas(areas, kDirectoryArray, IPMADI, any);
      if (IERR == 0) IERR = moveRecords(reader.scratchFirst, areas, &globalCommandNW);
      if (IERR == 0 && misplaced) IERR = kReaderMisplaced;
      if (IERR == 0) {
        REMD03(reader.scratchFile, reader.scratchFirst, kScratchWords);
        Int flag = 0;
        PSOP81(flag);
        if (flag != 0) IERR = kReaderDataHandling;
      }
      break;
    }
    int takeStatus = 0;
    const Take take = takeCard(takeStatus);
    if (take == Take::End) {
      fileEnded = true;
      continue;
    }
    if (take == Take::Error) {
      IERR = takeError(takeStatus);
      break;
    }
    line = newPrintLine(reader.card);
    const std::string name = reader.card.substr(0, 4);
    if (isContinuationCard(reader.card)) {
      IERR = continuable ? storeCard(0, current, currentNW, writeAddress, areas, line)
                         : orphanContinuation();
      if (IERR == 0) echo(line);
      continue;
    }
    if (isEndCard(reader.card)) {
      echo(line);
      fileEnded = true;
      continue;
    }
    if (name == "NONE") continue;
    if (name == "HEAD") {
      putCardText(line, reader.card);
      if (positionCheck(line, misplaced)) echo(line);
      continuable = false;
      continue;
    }
    if (name == "COMM") {
      putCardText(line, reader.card);
      echo(line);
      continue;
    }
    const Int k = commands.of(name);
    if (k == 0) {
      IERR = unknownCommand(name);
      break;
    }
    Int warning = 0;
    auto store = [&]() {
      current = k;
      currentNW = globalCommandNW(k);
      IERR = storeCard(k, k, currentNW, writeAddress, areas, line);
      continuable = IERR == 0;
      if (IERR == 0) echo(line);
    };
    switch (k) {
      case 2:
      case 49:
      case 52:
        if (positionCheck(line, misplaced)) {
          store();
        } else {
          continuable = false;
        }
        break;
      case 4:
        MADN81(reader.card, fnames.loadPrefix, fnames.loadKind, reader.iprint, warning);
        continuable = false;
        break;
      case 15:
        IERR = shiftedValue("ITOP");
        if (IERR == 0) store();
        if (IERR == 0) {
          Real value = 0.0;
          readText("(5X,F5.0)", reader.card, {{FmtItem(value)}});
          top = nearestInt(value);
        }
        break;
      case 30:
        if (reader.blocksRead) {
          const auto where = cardLocation();
          reportBoth({" *** ERROR *** A second set of IDTY blocks is not allowed:",
                      "               the IDTY blocks must stand together at the end of one file.",
                      where[0], where[1]});
          IERR = kReaderIdty;
          break;
        }
        reader.blocksRead = true;
        {
          Int flag = 0;
          std::string card = reader.card;
          Int next = reader.next;
          MADT81(writeAddress, card, reader.held, reader.cards, next, reader.unit, reader.iprint,
                 flag);
          if (flag != 0) IERR = kReaderBlocks;
        }
        continuable = false;
        fileEnded = true;
        break;
      case 32:
        fnames.resultsPrefix = fnames.defaultResultsPrefix;
        fnames.resultsKind = fnames.defaultResultsKind;
        MADN81(reader.card, fnames.resultsPrefix, fnames.resultsKind, reader.iprint, warning);
        continuable = false;
        break;
      case 44: {
        std::array<Real, 15> values{};
        const int status = reader.pastCard.empty() ? readCardValues(reader.card, 15, values.data())
                                                   : ios::kInvalidNumber;
        if (status != 0) {
          IERR = readError(status, false);
          break;
        }
        writeCardValues(values.data(), 15, line);
        for (Int i = 0; i < 15; ++i) safe.word(11 + i) = nearestInt(values[std::size_t(i)]);
        echo(line);
        continuable = false;
        break;
      }
      case 45:
        MADN81(reader.card, fnames.inputPrefix, fnames.inputKind, reader.iprint, warning);
        if (isBlankText(fnames.loadPrefix)) fnames.loadPrefix = fnames.inputPrefix;
        continuable = false;
        break;
      case 53:
      case 54:
      case 59:
      case 60:
      case 61:
      case 62:
        putCardText(line, reader.card);
        if (positionCheck(line, misplaced)) echo(line);
        continuable = false;
        break;
      case 56:
        fileEnded = true;
        break;
      case 58:
        MADN81(reader.card, fnames.matrixPrefix, fnames.matrixKind, reader.iprint, warning);
        continuable = false;
        break;
      default:
        store();
        break;
    }
  }
  if (IERR != 0) {
    closeContinuationFile();
    reportReaderError("MADI81", IERR);
  }
  INPREF = padded(fnames.inputPrefix, 75);
}

}  // namespace pelmox
