// Direct-access record files and the texts of input/output statuses. A direct file's records
// hold N 32-bit words; a read beyond the last record is reported as -3. The status texts are
// a fixed table of 56 messages, each line the number right-justified in six positions, a
// colon and the message; other numbers get the operating-system line with the number.
#include "shell/direct_access_files.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/io_status.hpp"
#include "platform/units.hpp"
#include "shell/file_opening.hpp"
#include "shell/text_utilities.hpp"

namespace pelmox {

namespace {

// Fixed-length arguments arrive blank-padded, so the cut makes "OLD   " compare equal to "OLD".
// Case is not changed: "old" matches no keyword. The result is a view into the caller's
// characters, not a copy.
std::string_view trimmed(std::string_view text) {
  return text.substr(0, static_cast<std::size_t>(LENTRM(text)));
}

struct StatusMessage {
  Int4 number;
  const char* text;
};

// The numbers have gaps (58 and 65, for example), so IOSTXT searches by number instead of
// indexing. It formats into 96 characters, of which the six-position number, the colon and the
// terminator take 8, so a message may have at most 88.
constexpr StatusMessage kStatusMessages[] = {
    {21, "DUPLICATE FILE SPECIFICATIONS"},
    {22, "INPUT RECORD TOO LONG"},
    {23, "BACKSPACE ERROR"},
    {24, "END-OF-FILE DURING READ"},
    {25, "RECORD NUMBER OUTSIDE RANGE"},
    {26, "OPEN OR DEFINE FILE REQUIRED"},
    {27, "TOO MANY RECORDS IN I/O STATEMEMT"},
    {28, "CLOSE ERROR"},
    {29, "FILE NOT FOUND"},
    {30, "OPEN FAILURE"},
    {31, "MIXED FILE ACCESS MODE"},
    {32, "INVALID LOGICAL UNIT NUMBER"},
    {33, "ENDFILE ERROR"},
    {34, "UNIT ALREADY OPEN"},
    {35, "SEGMENTED RECORD FORMAT ERROR"},
    {36, "ATTEMPT TO ACCESS NON-EXISTENT RECORD"},
    {37, "INCONSISTENT RECORD LENGTH"},
    {38, "ERROR DURING WRITE"},
    {39, "ERROR DURING READ"},
    {40, "RECURSIVE I/O OPERATION"},
    {41, "INSUFFICIENT VIRTUAL MEMORY"},
    {42, "NO SUCH DEVICE"},
    {43, "FILE NAME SPECIFICATION ERROR"},
    {44, "INCONSISTENT RECORD TYPE"},
    {45, "KEYWORD VALUE ERROR IN OPEN STATEMENT"},
    {46, "INCONSISTENT OPEN/CLOSE PARAMETERS"},
    {47, "WRITE TO READONLY FILE"},
    {48, "INVALID ARGUMENT TO FORTRAN RUN-TIME LIBRARY"},
    {49, "INVALID KEY SPECIFICATION"},
    {50, "INCONSISTENT KEY CHANGE OR DUPLICATE KEY"},
    {51, "INCONSISTENT FILE ORGANIZATION"},
    {52, "SPECIFIED RECORD LOCKED"},
    {53, "NO CURRENT RECORD"},
    {54, "REWRITE ERROR"},
    {55, "DELETE ERROR"},
    {56, "UNLOCK ERROR"},
    {57, "FIND ERROR"},
    {59, "LIST-DIRECTED I/O SYNTAX ERROR"},
    {60, "INFINITE FORMAT LOOP"},
    {61, "FORMAT/VARIABLE-TYPE MISMATCH"},
    {62, "SYNTAX ERROR IN FORMAT"},
    {63, "OUTPUT CONVERSION ERROR"},
    {64, "INPUT CONVERSION ERROR"},
    {66, "OUTPUT STATEMENT OVERFLOWS RECORD"},
    {67, "INPUT STATEMENT REQUIRES TOO MUCH DATA"},
    {68, "VARIABLE FORMAT EXPRESSION VALUE ERROR"},
    {600, "ACCESS NOT ALLOWED"},
    {601, "FILE ALREADY EXISTS"},
    {602, "FILE NOT FOUND"},
    {603, "TOO MANY OPEN FILES"},
    {605, "ILLEGAL STRUCTURE FOR UNFORMATTED FILE"},
    {607, "FILE READ-ONLY OR LOCKED AGAINST WRITING"},
    {608, "NO SPACE LEFT ON DEVICE"},
    {612, "FILE NOT OPEN FOR READING OR FILE LOCKED"},
    {613, "END OF FILE ENCOUNTERED"},
    {616, "INVALID NUMBER IN INPUT"},
};

// Copies SRC into TEXT, cut to its length (the rest of TEXT stays as it is).
void putText(std::string& text, std::size_t at, std::string_view src) {
  // Also keeps the unsigned difference size - at below from wrapping to a huge count.
  if (at >= text.size()) return;
  std::memcpy(text.data() + at, src.data(), std::min(src.size(), text.size() - at));
}

// The message of strerror_r, whichever of its two forms the C library offers.
[[maybe_unused]] const char* strerrorResult(int rc, const char* buf) {
  // Chosen by overload when strerror_r returns an int: the message is then in BUF, and only a
  // return of 0 vouches for it.
  return rc == 0 ? buf : "Unknown error";
}
// Chosen when strerror_r returns the message pointer, which need not point into the buffer passed.
// Only one overload is used in a given build.
[[maybe_unused]] const char* strerrorResult(const char* result, const char*) { return result; }

}  // namespace

// FORM, N and MODE are checked before openUnit is called; a bad one gives kKeywordValueError and
// opens nothing.
void DAOPEN(Int4 unit, std::string_view prefix, std::string_view name,
            std::string_view extension, std::string_view mode, Int4 N, std::string_view form,
            Int4& status) {
  const std::string file = composedFileName(prefix, name, extension);
  const std::string_view m = trimmed(mode), f = trimmed(form);

  UnitOpen request;
  request.access = Access::Direct;
  if (f == "UNFORMATTED") {
    request.formatted = false;
    // N counts 4-byte words here, so 25 gives a record length of 100; the formatted case passes N
    // unscaled. The cast comes first so that the product is formed in Int.
    request.recl = 4 * static_cast<Int>(N);
  } else if (f == "FORMATTED") {
    request.formatted = true;
    request.recl = N;
  } else {
    status = ios::kKeywordValueError;
    return;
  }
  if (N < 1) {
    status = ios::kKeywordValueError;
    return;
  }

  // A scratch file takes no name, so the composed one goes unused.
  if (m == "SCRATCH") {
    request.status = OpenStatus::Scratch;
  } else {
    if (m == "NEW")
      request.status = OpenStatus::New;
    else if (m == "OLD")
      request.status = OpenStatus::Old;
    else if (m == "UNKNOWN")
      request.status = OpenStatus::Unknown;
    else if (m == "REPLACE")
      request.status = OpenStatus::Replace;
    else {
      status = ios::kKeywordValueError;
      return;
    }
    // On false, STATUS stays as nameOpening left it and the unit is not opened.
    if (!nameOpening(request, file, status)) return;
  }
  status = openUnit(unit, request);
}

void DAXFER(std::string_view operation, Int4 unit, Int4 record, void* data, Int4 N,
            Int4& status) {
  // A negative N would convert to an enormous size, so N below 1 becomes 0 bytes. DATA must span 4
  // * N bytes.
  const std::size_t bytes = N > 0 ? 4 * static_cast<std::size_t>(N) : 0;
  const std::string_view op = trimmed(operation);
  if (op == "W") {
    status = writeDirect(unit, record, data, bytes);
  } else if (op == "R") {
    status = readDirect(unit, record, data, bytes);
    // Only end-of-file on a read is translated; other statuses pass through unchanged.
    if (status == ios::kEndOfFile) status = -3;
  } else {
    // Neither "W" nor "R": no transfer is attempted.
    status = -999;
  }
}

void IOSTXT(Int4 number, std::string& text) {
  // putText leaves the characters beyond its source alone, so the blanks must be set first.
  std::fill(text.begin(), text.end(), ' ');
  char line[96];
  for (const StatusMessage& entry : kStatusMessages) {
    if (entry.number == number) {
      // Number 29 gives "    29:FILE NOT FOUND".
      const int n = std::snprintf(line, sizeof line, "%6d:%s", number, entry.text);
      putText(text, 0, std::string_view(line, static_cast<std::size_t>(n)));
      return;
    }
  }
  putText(text, 0, "OPERATING SYSTEM MESSAGE NO.:");
  // The prefix fills positions 0 to 28, 29 stays blank and the number takes 30 to 35, hence 36
  // characters. A shorter text gets the prefix alone, cut to fit.
  if (text.size() >= 36) {
    const int n = std::snprintf(line, sizeof line, "%6d", number);
    // %6d widens for longer numbers, so 1234567 yields n = 7 and is shown as asterisks.
    putText(text, 30, n == 6 ? std::string_view(line, 6) : std::string_view("******"));
  }
}

void SysErrorText(int number, char* text, int length) {
  if (text == nullptr || length <= 0) return;
  char buf[256];
  buf[0] = '\0';
  const char* message = strerrorResult(strerror_r(number, buf, sizeof buf), buf);
  const std::size_t n = std::min(std::strlen(message), static_cast<std::size_t>(length));
  std::memcpy(text, message, n);
  // The rest is filled with NULs, but a message of LENGTH characters or more leaves no terminator,
  // so callers must go by LENGTH.
  std::memset(text + n, '\0', static_cast<std::size_t>(length) - n);
}

}  // namespace pelmox
