// Opening, naming and closing of the program's sequential files on numbered units. A file
// name is the trimmed prefix, name and extension joined without separators; a name that the
// system cannot hold (over 255 characters) is refused rather than cut. The modes NEW and
// PRINT keep one backup generation: an existing file is first renamed to its name + ".bak",
// replacing an older backup; the status returned is that of the opening alone.
#include "shell/file_opening.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/io_status.hpp"
#include "platform/units.hpp"
#include "shell/text_utilities.hpp"

namespace pelmox {

namespace {

std::string_view trimmed(std::string_view text) {
  return text.substr(0, static_cast<std::size_t>(LENTRM(text)));
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// What the form text asks for: formatted or not, and the record length (0 when none).
struct FormChoice {
  bool formatted = true;
  Int recl = 0;
};

// Reads FORM as OPNFIL does: the first 20 characters; "=" and four digits give the record
// length; "IEEE-UNFORMATTED" is "UNFORMATTED". False for a form that is not understood.
bool parseForm(std::string_view form, FormChoice& choice) {
  form = form.substr(0, std::min<std::size_t>(form.size(), 20));
  const std::size_t eq = form.find('=');
  choice.recl = 0;
  if (eq != std::string_view::npos) {
    const std::string_view digits = form.substr(eq + 1, 4);
    Int value = 0;
    bool any = false;
    for (char c : digits) {
      if (c == ' ') continue;
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
      any = true;
    }
    if (!any || value < 1) return false;
    choice.recl = value;
    form = form.substr(0, eq);
  }
  form = trimmed(form);
  if (equalsIgnoringCase(form, "IEEE-UNFORMATTED") || equalsIgnoringCase(form, "UNFORMATTED")) {
    choice.formatted = false;
    return true;
  }
  if (equalsIgnoringCase(form, "FORMATTED")) {
    choice.formatted = true;
    return true;
  }
  return false;
}

void closeWithStatus(Int4 unit, Int4& status) { status = closeUnit(unit); }

}  // namespace

void resetUnitStore() { unitStore = UnitStore{}; }

std::string composedFileName(std::string_view prefix, std::string_view name,
                             std::string_view extension) {
  const std::string_view p = trimmed(prefix), n = trimmed(name), e = trimmed(extension);
  std::string out;
  out.reserve(p.size() + n.size() + e.size());
  out.append(p).append(n).append(e);
  return out;
}

void FILNAM(std::string_view prefix, std::string_view name, std::string_view extension,
            std::string& result) {
  const std::string full = composedFileName(prefix, name, extension);
  const std::size_t n = std::min(full.size(), result.size());
  std::memcpy(result.data(), full.data(), n);
  std::fill(result.begin() + static_cast<std::ptrdiff_t>(n), result.end(), ' ');
}

void OPNFIL(Int4 unit, std::string_view prefix, std::string_view name,
            std::string_view extension, std::string_view mode, std::string_view form,
            Int4& status) {
  const std::string file = composedFileName(prefix, name, extension);
  const std::string_view m = trimmed(mode);

  UnitOpen request;
  if (m == "OLD") {
    request.status = OpenStatus::Old;
  } else if (m == "READ") {
    request.status = OpenStatus::Old;
    request.readOnly = true;
  } else if (m == "APPEND") {
    request.status = OpenStatus::Old;
    request.append = true;
  } else if (m == "NEW" || m == "PRINT") {
    request.status = OpenStatus::New;
  } else if (m == "SCRATCH") {
    request.status = OpenStatus::Scratch;
  } else if (m == "UNKNOWN") {
    request.status = OpenStatus::Unknown;
  } else {
    status = ios::kKeywordValueError;
    return;
  }

  FormChoice choice;
  if (!parseForm(form, choice)) {
    status = ios::kKeywordValueError;
    return;
  }
  request.formatted = choice.formatted;
  request.recl = choice.recl;
  request.access = Access::Sequential;

  if (request.status != OpenStatus::Scratch && !nameOpening(request, file, status)) return;

  status = openUnit(unit, request);
  if (status == 0 && !request.append) rewindUnit(unit);
}

bool nameOpening(UnitOpen& request, const std::string& file, Int4& status) {
  if (file.empty() || file.size() > kMaxFileName) {
    status = ios::kFileNameError;
    return false;
  }
  request.file = file;
  if (request.status == OpenStatus::New) {
    // Keep one generation: the existing file becomes name.bak (its result is not reported;
    // a failed move makes the opening of the new file fail).
    Int4 renameStatus = 0;
    RENFIL(file, file + ".bak", renameStatus);
  }
  return true;
}

void OPNOLD(Int4 unit, std::string_view prefix, std::string_view name,
            std::string_view extension, std::string_view mode, std::string_view form,
            Int4& status) {
  OPNFIL(unit, prefix, name, extension, mode.substr(0, std::min<std::size_t>(mode.size(), 10)),
         form, status);
}

void OPNRED(Int4 unit, std::string_view prefix, std::string_view name,
            std::string_view extension, std::string_view mode, std::string_view form,
            Int4& status) {
  OPNFIL(unit, prefix, name, extension, trimmed(mode) == "OLD" ? std::string_view("READ") : mode,
         form, status);
}

void INQFIL(std::string_view role, std::string_view prefix, std::string_view name,
            std::string_view extension, bool& exists) {
  const std::string file = composedFileName(prefix, name, extension);
  exists = !file.empty() && file.size() <= kMaxInquiryName && fileExists(file);
}

void RENFIL(std::string_view oldName, std::string_view newName, Int4& status) {
  const std::string_view from = trimmed(oldName), to = trimmed(newName);
  if (from.size() > kMaxFileName || to.size() > kMaxFileName) {
    status = -2;
    return;
  }
  status = RenameReplace(std::string(from).c_str(), std::string(to).c_str());
}

int RenameReplace(const char* oldName, const char* newName) {
  struct stat st;
  if (::lstat(oldName, &st) != 0) return 1;
  if (std::strcmp(oldName, newName) == 0) return 0;
  // rename replaces an existing file of the new name in one step, so the backup is never
  // lost between deleting the old one and moving the new one in.
  return std::rename(oldName, newName) == 0 ? 0 : -1;
}

void UNITST(Int4 operation, Int4& input, Int4& print) {
  if (operation == 1) {
    unitStore.input = input;
    unitStore.print = print;
  } else if (operation == 2) {
    input = unitStore.input;
    print = unitStore.print;
  }
}

void CLOSUN(Int4 unit, Int4& status) { closeWithStatus(unit, status); }
void CLOSU2(Int4 unit, Int4& status) { closeWithStatus(unit, status); }
void CLOSU3(Int4 unit, Int4& status) { closeWithStatus(unit, status); }
void CLOSU4(Int4 unit, Int4& status) { closeWithStatus(unit, status); }
void CLOSU5(Int4 unit, Int4& status) { closeWithStatus(unit, status); }

void FILIDT(std::string_view operation, std::string_view role, std::string_view prefix,
            std::string_view name) {}

void RTHOOK() {}

}  // namespace pelmox
