// MESSAG message buffer: template lines with "$" fields, filled and issued with a severity.
// The buffer is one block of 24 lines of 80 characters; the field search walks it by
// buffer position (line and column from the field line width) and never looks past the
// lines in use, so that the text of an earlier message cannot be taken for a field.
#include "shell/message_buffer.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/units.hpp"
#include "shell/windup.hpp"
#include "shell/file_opening.hpp"
#include "shell/orderly_stop.hpp"
#include "shell/text_utilities.hpp"
#include "shell/window_layer.hpp"

namespace pelmox {

namespace {

constexpr std::string_view kNoAbort = "NO ABORT";

MESSAG& mb() { return messageBuffer; }

// Star field width and severity in the ranges the issued line can hold.
int starWidth() { return std::clamp<Int4>(mb().starWidth, 0, 77); }
int lineCapacity() { return std::clamp<Int4>(mb().capacity, 0, kMessageLines); }
int fieldLineWidth() { return std::max<Int4>(mb().fieldLineWidth, 1); }

// The characters of a stored line without trailing blanks and NULs.
std::string_view trimmedLine(const char* line) {
  return std::string_view(line, static_cast<std::size_t>(LENTRM(std::string_view(line, kMessageWidth))));
}

// The stored character at buffer position P, or null when P lies outside the line store.
char* positionPtr(Int p) {
  if (p < 1) return nullptr;
  const Int L = fieldLineWidth();
  const Int line = (p - 1) / L;
  const Int column = (p - 1) % L;
  if (line >= kMessageLines || column >= kMessageWidth) return nullptr;
  return &mb().lines[line][column];
}
char charAt(Int p) {
  const char* c = positionPtr(p);
  return c ? *c : ' ';
}
void setCharAt(Int p, char value) {
  if (char* c = positionPtr(p)) *c = value;
}

// Last position the field search may look at: the search end, within the lines in use.
Int searchLimit() {
  return std::min<Int>(mb().searchEnd, static_cast<Int>(mb().lineCount) * fieldLineWidth());
}

void emptyBuffer() {
  mb().lineCount = 0;
  mb().searchPosition = 1;
}

// Appends TEXT (at most 80 characters) as a new blank-padded line; dropped when full.
bool appendLine(std::string_view text) {
  MESSAG& m = mb();
  if (m.lineCount >= lineCapacity()) return false;
  char* line = m.lines[m.lineCount];
  std::memset(line, ' ', kMessageWidth);
  std::memcpy(line, text.data(), std::min<std::size_t>(text.size(), kMessageWidth));
  ++m.lineCount;
  return true;
}

// Reports a tolerated misuse: "NO ABORT", then the report itself.
void reportTolerated(std::string_view routine, std::string_view text, Int4 value) {
  MSGERR(kNoAbort, "", 0);
  MSGERR(routine, text, value);
}

// Whether the log unit takes output (tested once, on first use).
bool logTakesOutput() {
  MESSAG& m = mb();
  if (m.logUnit <= 0) return false;
  if (!m.logTested) {
    m.logTested = true;
    m.logOpen = inquireUnit(m.logUnit).open;
  }
  return m.logOpen;
}

// Issues one line: to the text output of the box mode, the message window and the log.
void issueLine(std::string_view line, bool boxMode) {
  if (boxMode) KEXLTX(line);
  const std::string_view trimmed = line.substr(0, static_cast<std::size_t>(LENTRM(line)));
  Int4 hasWindow = 0;
  if (KexHasMsgWindow(hasWindow) != 0) {
    KexMsgLine(trimmed.substr(0, std::min<std::size_t>(trimmed.size(), 127)));
    MESSAG& m = mb();
    if (m.keptCount < kMessageLines) {
      char* kept = m.keptLines[m.keptCount++];
      std::memset(kept, ' ', kMessageWidth);
      std::memcpy(kept, line.data(), std::min<std::size_t>(line.size(), kMessageWidth));
    }
  }
  if (logTakesOutput()) {
    char record[kIssuedWidth + 1];
    record[0] = ' ';
    std::size_t start = 0;
    while (true) {
      const std::size_t end = std::min(trimmed.find('\n', start), trimmed.size());
      const std::size_t n = std::min<std::size_t>(end - start, kIssuedWidth);
      std::memcpy(record + 1, trimmed.data() + start, n);
      writeLine(mb().logUnit, std::string_view(record, n + 1));
      if (end >= trimmed.size()) break;
      start = end + 1;
    }
  }
}

// Issues an end code: codes 0, 1 and 2 (modulo 100) end the message; 102 raises the error
// box with the first kept line.
void issueEndCode(Int4 code) {
  const Int4 r = code % 100;
  if (r != 0 && r != 1 && r != 2) return;
  MESSAG& m = mb();
  if (code == 102) {
    const std::string_view first =
        m.keptCount > 0 ? std::string_view(m.keptLines[0], kMessageWidth) : std::string_view(" ");
    KexMessageBox(102, first);
  }
  m.keptCount = 0;
}

// Issues buffer line I (0-based) after PREFIX (W + 1 characters), the line cut so that the
// issued line holds at most 100 characters; at least one character of the line is issued
// when REQUIRE_ONE.
void issueBufferLine(const char* prefix, int prefixLength, int i, bool boxMode, bool requireOne) {
  char issued[kIssuedWidth + 1];
  std::memcpy(issued, prefix, static_cast<std::size_t>(prefixLength));
  std::string_view text = trimmedLine(mb().lines[i]);
  std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(kIssuedWidth - prefixLength));
  if (requireOne && n == 0) {
    text = " ";
    n = 1;
  }
  std::memcpy(issued + prefixLength, text.data(), n);
  issueLine(std::string_view(issued, prefixLength + n), boxMode);
}

// Whether a message of severity S is issued in the box mode.
bool boxModeFor(Int4 S) {
  const MESSAG& m = mb();
  if (m.inTextOutputStandIn) return false;  // the stand-in reports itself in the plain mode
  return m.boxSwitch != 0 && (m.boxThreshold == -1 || m.boxThreshold <= S);
}

bool isFieldLetter(char c) { return c == '.' || c == 'E' || c == 'F' || c == 'G'; }

// Writes TEXT (already fitted) right-justified or left-justified over the field.
void fillField(const MessageField& f, std::string_view text, bool rightJustify) {
  const Int start = static_cast<Int>(f.line - 1) * fieldLineWidth() + f.column;
  const Int w = f.width;
  const Int n = static_cast<Int>(text.size());
  const Int offset = rightJustify ? w - n : 0;
  for (Int k = 0; k < w; ++k) {
    const Int t = k - offset;
    setCharAt(start + k, t >= 0 && t < n ? text[static_cast<std::size_t>(t)] : ' ');
  }
}
void starField(const MessageField& f) {
  const Int start = static_cast<Int>(f.line - 1) * fieldLineWidth() + f.column;
  for (Int k = 0; k < f.width; ++k) setCharAt(start + k, '*');
}

}  // namespace

MESSAG::MESSAG() {
  std::memset(lines, ' ', sizeof lines);
  std::memset(keptLines, ' ', sizeof keptLines);
}

void resetMessageBuffer() { messageBuffer = MESSAG(); }

void initMessageBuffer(Int4 logUnit) {
  MESSAG& m = mb();
  m.logUnit = logUnit;
  m.boxSwitch = 0;
  m.capacity = kMessageLines;
  m.fieldLineWidth = kMessageWidth;
  m.lineCount = 0;
  m.searchPosition = 1;
  m.searchEnd = kMessageLines * kMessageWidth;
  m.starWidth = 5;
  m.maxSeverity = 5;
  m.defaultSeverity = 2;
  m.boxThreshold = 2;
  std::fill(std::begin(m.severityTable), std::end(m.severityTable), 0);
  m.severityTable[10] = 1;
  m.severityTable[11] = 2;
  m.logTested = false;
  m.logOpen = false;
  MSGICK(0);
}

void MSGICK(Int4 flag) {
  if (flag == 0) {
    mb().initialised = true;
  } else if (!mb().initialised) {
    MSGERR("MSGICK", "MESSAG HAS NOT BEEN INITIALISED", 0);
  }
}

void MSGPUT(std::string_view text) {
  MSGICK(1);
  MESSAG& m = mb();
  if (m.lineCount >= lineCapacity()) {
    reportTolerated("MSGPUT", "CLEARING BUFFER: TOO MANY LINES IN BUFFER:", m.lineCount);
    emptyBuffer();
  }
  const std::size_t n = static_cast<std::size_t>(LENTRM(text));
  if (n <= kMessageWidth) {
    appendLine(text.substr(0, n));
    return;
  }
  // Wrap: 78 characters and " &", then "& ", 76 characters and " &", last "& " and the rest.
  char line[kMessageWidth];
  std::memcpy(line, text.data(), 78);
  std::memcpy(line + 78, " &", 2);
  if (!appendLine(std::string_view(line, kMessageWidth))) return;
  std::size_t used = 78;
  while (n - used > 78) {
    std::memcpy(line, "& ", 2);
    std::memcpy(line + 2, text.data() + used, 76);
    std::memcpy(line + 78, " &", 2);
    if (!appendLine(std::string_view(line, kMessageWidth))) return;
    used += 76;
  }
  std::memcpy(line, "& ", 2);
  std::memcpy(line + 2, text.data() + used, n - used);
  appendLine(std::string_view(line, 2 + n - used));
}

void MSGADD(Int4 K, std::string_view text) {
  MSGICK(1);
  MESSAG& m = mb();
  const Int n = LENTRM(text);
  if (n == 0) return;
  if (m.lineCount == 0) appendLine("");
  char* last = m.lines[m.lineCount - 1];
  const Int u = LENTRM(std::string_view(last, kMessageWidth));
  const Int k = std::max<Int4>(K, 0);
  const Int U = 78 - starWidth();
  const Int s = u + k + 1;
  if (u + k + n <= U) {
    std::memcpy(last + (s - 1), text.data(), static_cast<std::size_t>(n));
    return;
  }
  if (s <= U) {
    const Int room = U - u - k;
    for (Int b = room; b >= 1; --b) {
      if (text[static_cast<std::size_t>(b - 1)] == ' ') {
        std::memcpy(last + (s - 1), text.data(), static_cast<std::size_t>(b));
        MSGPUT(text.substr(static_cast<std::size_t>(b), static_cast<std::size_t>(n - b)));
        return;
      }
    }
  }
  MSGPUT(text.substr(0, static_cast<std::size_t>(n)));
}

MessageField FINDLC() {
  MESSAG& m = mb();
  const Int end = searchLimit();
  const Int J = m.searchPosition;
  Int p = J;
  for (; p <= end; ++p) {
    const char c = charAt(p);
    if (c == '$') break;
    if (isFieldLetter(c) && p < end && charAt(p + 1) == '$') break;
  }
  if (p > end) {
    reportTolerated("FINDLC", "$$ FIELD NOT FOUND, J=", J);
    return MessageField{};
  }
  MessageField f;
  const Int L = fieldLineWidth();
  f.line = static_cast<Int4>((p - 1) / L + 1);
  f.column = static_cast<Int4>((p - 1) % L + 1);
  Int q = p;
  while (q <= end && charAt(q) == '$') ++q;
  if (q < end && isFieldLetter(charAt(q)) && charAt(q + 1) == '$') {
    const char letter = charAt(q);
    ++q;
    const Int second = q;
    while (q <= end && charAt(q) == '$') ++q;
    f.type = letter == '.' ? 'F' : letter;
    f.decimals = static_cast<Int4>(q - second);
    if (q <= end && isFieldLetter(charAt(q))) {
      MSGERR("FINDLC", "$$ FIELD MAY NOT END WITH . E F G", 0);
    }
  } else {
    f.type = 'I';
  }
  f.width = static_cast<Int4>(q - p);
  m.searchPosition = static_cast<Int4>(q);
  return f;
}

void MSGINT(Int4 value) {
  const MessageField f = FINDLC();
  char digits[24];
  const int n = std::snprintf(digits, sizeof digits, "%d", static_cast<int>(value));
  const std::string_view number(digits, static_cast<std::size_t>(n));
  if (f.type != ' ') {
    if (n <= f.width) {
      fillField(f, number, true);
    } else {
      starField(f);
    }
    return;
  }
  MSGICK(1);
  MSGADD(1, number);
}

void MSGCHR(std::string_view text) {
  const MessageField f = FINDLC();
  if (f.type != ' ') {
    const Int n = LENTRM(text);
    if (n <= f.width) {
      fillField(f, text.substr(0, static_cast<std::size_t>(n)), false);
    } else {
      starField(f);
    }
    return;
  }
  MSGADD(1, text);
}

Int4 MSGUSE(Int4 ISEV) {
  MESSAG& m = mb();
  Int4 s = 0;
  if (ISEV == -100) {
    s = 0;
  } else if (ISEV == -1 || ISEV == 99) {
    s = m.defaultSeverity;
  } else if (ISEV >= 0 && ISEV <= 98) {
    s = std::min(ISEV, m.maxSeverity);
  } else if (ISEV >= 100) {
    s = std::min(ISEV - 100, m.maxSeverity);
  } else {
    s = m.defaultSeverity;
    reportTolerated("MSGUSE", "ILLEGAL VALUE OF ISEV=", ISEV);
  }
  // Severities index a table of ten marks and fill part of the star field.
  const int W = starWidth();
  s = std::clamp<Int4>(s, 0, std::min(9, W));

  if (m.severityTable[s] >= 1) {
    emptyBuffer();
    return s;
  }
  const bool boxMode = ISEV != -100 && boxModeFor(s);
  if (m.lineCount == 0) return s;

  char prefix[kIssuedWidth];
  std::memset(prefix, ' ', sizeof prefix);
  std::memset(prefix + (W - s), '*', static_cast<std::size_t>(s));
  issueBufferLine(prefix, W + 1, 0, boxMode, true);
  std::memset(prefix, ' ', sizeof prefix);
  const int count = m.lineCount;
  for (int i = 1; i < count && i < kMessageLines; ++i) issueBufferLine(prefix, W + 1, i, boxMode, false);

  Int4 code = 0;
  if (ISEV == -100) {
    code = 110;
  } else {
    code = s < m.severityTable[10] ? 0 : (s < m.severityTable[11] ? 1 : 2);
    if (ISEV >= 99) code += 100;
  }
  issueEndCode(code);
  emptyBuffer();
  return 0;
}

void MSGERR(std::string_view routine, std::string_view text, Int4 value) {
  MESSAG& m = mb();
  if (routine == kNoAbort) {
    m.abort = false;
    return;
  }
  Int4 input = 0, print = 0;
  UNITST(2, input, print);
  writeLine(print, "***** ILLEGAL USE OF \"MESSAG\" MODULE *****");
  std::string record = "      SUBROUTINE: ";
  record += routine;
  writeLine(print, record);
  char number[16];
  std::snprintf(number, sizeof number, "%8d", static_cast<int>(value));
  record.assign("      ");
  record += text;
  record += ' ';
  record += number;
  writeLine(print, record);
  if (m.lineCount == 0) {
    writeLine(print, "      MESSAGE BUFFER IS EMPTY.");
  } else {
    writeLine(print, "      CONTENTS OF MESSAGE BUFFER:");
    for (int i = 0; i < m.lineCount && i < kMessageLines; ++i) {
      const std::string_view line = trimmedLine(m.lines[i]);
      record.assign("      ");
      record += line.empty() ? std::string_view(" ") : line;
      writeLine(print, record);
    }
  }
  writeLine(print, " ");
  if (m.abort) {
    CLRWUF();
    WINDUP();
    WALK();
    PGSTOP(1);
  }
  m.abort = true;
}

void SYSERR(std::string_view routine) {
  MESSAG& m = mb();
  const int W = starWidth();
  const bool boxMode = boxModeFor(W);
  std::string head(static_cast<std::size_t>(W), '*');
  head += " SYSTEM ERROR IN ROUTINE: ";
  head += routine;
  head += ' ';
  head.append(static_cast<std::size_t>(W), '*');
  issueLine(head, boxMode);
  char prefix[kIssuedWidth];
  std::memset(prefix, ' ', sizeof prefix);
  const int count = m.lineCount;
  for (int i = 0; i < count && i < kMessageLines; ++i) issueBufferLine(prefix, W + 1, i, boxMode, false);
  issueLine("", boxMode);
  issueEndCode(102);
  emptyBuffer();
  WINDUP();
  WALK();
  PGSTOP(1);
}

void KEXLTX(std::string_view text) {
  MESSAG& m = mb();
  if (m.inTextOutputStandIn) return;
  m.inTextOutputStandIn = true;
  MSGPUT("This routine was missing when linking");
  MSGPUT("this program. ");
  SYSERR("KEXLTX");
}

}  // namespace pelmox
