// Routine registry and version query: a list of named routine addresses, searched from the
// first registration on, and the version query that calls a registered version routine with
// six identification fields and hands one of them back.
#include "shell/routine_registry.hpp"

#include <new>

#include "shell/c_text.hpp"

namespace pelmox {
namespace {

// Number of leading characters compared in the case-blind match of names.
constexpr std::size_t caseBlindLength = 95;

// Sets every field to blanks of its own width.
void blankFields(std::string* const fields[6]) {
  for (int i = 0; i < 6; ++i) fields[i]->assign(fields[i]->size(), ' ');
}

// Makes sure the registry's identification buffers have their widths.
void shapeIdentificationBuffers() {
  for (int i = 0; i < 6; ++i) routineRegistry.fields[i].resize(versionFieldWidths[i], ' ');
}

}  // namespace

void resetRoutineRegistry() {
  routineRegistry.entries.clear();
  routineRegistry.versionCount = 0;
  routineRegistry.queryStatus = 0;
  for (int i = 0; i < 6; ++i) routineRegistry.fields[i].assign(versionFieldWidths[i], ' ');
}

RoutineEntry* RoutineFind(std::string_view name) {
  std::string upperQuery;
  bool upperMade = false;
  for (RoutineEntry& entry : routineRegistry.entries) {
    if (entry.name == name) return &entry;
    if (entry.caseFlag != 1) continue;
    if (!upperMade) {
      upperQuery = StrUpper(name.substr(0, caseBlindLength));
      upperMade = true;
    }
    const std::string_view entryHead = std::string_view(entry.name).substr(0, caseBlindLength);
    if (StrUpper(entryHead) == upperQuery) return &entry;
  }
  return nullptr;
}

int RoutineRegister(RoutinePointer address, std::string_view name, Int4 caseFlag) {
  if (name.empty()) return 1;
  try {
    if (RoutineEntry* entry = RoutineFind(name)) {
      entry->address = address;
      entry->caseFlag = caseFlag;
      return 0;
    }
    RoutineEntry entry{std::string(name), caseFlag, address};
    routineRegistry.entries.push_back(std::move(entry));
    return 0;
  } catch (const std::bad_alloc&) {
    return -99;
  }
}

RoutinePointer RoutineAddress(std::string_view name) {
  try {
    if (const RoutineEntry* entry = RoutineFind(name)) return entry->address;
  } catch (const std::bad_alloc&) {
  }
  return RoutinePointer{};
}

std::optional<std::string> VersionText(std::string_view name, std::string_view key) {
  try {
    if (std::holds_alternative<std::monostate>(RoutineAddress(name))) return std::nullopt;
    std::string value(255, ' ');
    GETVRS(name, key, value);
    return TrimCopy(value);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

void REGRTN(RoutinePointer routine, std::string_view name, Int4& status) {
  try {
    status = RoutineRegister(routine, TrimCopy(name), 1);
  } catch (const std::bad_alloc&) {
    status = -99;
  }
}

void REGRTN(RoutinePointer routine, std::string_view name, Int& status) {
  Int4 status4 = 0;
  REGRTN(routine, name, status4);
  status = status4;
}

void FNDRTN(std::string_view name, RoutinePointer& address, Int4& status) {
  address = RoutinePointer{};
  try {
    const RoutineEntry* entry = RoutineFind(TrimCopy(name));
    if (entry == nullptr) {
      status = 1;
      return;
    }
    address = entry->address;
    status = 0;
  } catch (const std::bad_alloc&) {
    status = -99;
  }
}

void FNDRTN(std::string_view name, RoutinePointer& address, Int& status) {
  Int4 status4 = 0;
  FNDRTN(name, address, status4);
  status = status4;
}

void REGVRS(VersionRoutine routine) {
  // The name field holds 20 characters, so counts of any size fit ("VERSION_" and up to 10
  // digits).
  const std::string name = "VERSION_" + std::to_string(routineRegistry.versionCount);
  Int4 status = 0;
  REGRTN(routine, name, status);
  if (status == 0) ++routineRegistry.versionCount;
}

void GETVRS(std::string_view name, std::string_view key, std::string& value) {
  shapeIdentificationBuffers();
  std::string* f = routineRegistry.fields;
  CALVRS(name, f[0], f[1], f[2], f[3], f[4], f[5]);
  int chosen = -1;
  switch (key.empty() ? '\0' : key.front()) {
    case 'P': chosen = 0; break;
    case 'S': chosen = 1; break;
    case 'V': chosen = 2; break;
    case 'I': chosen = 3; break;
    case 'R': chosen = 4; break;
    case 'D': chosen = 5; break;
    default: break;
  }
  PadCopy(chosen < 0 ? std::string_view("Error in GETVRS") : std::string_view(f[chosen]), value);
}

void CALVRS(std::string_view name, std::string& programName, std::string& title,
            std::string& version, std::string& update, std::string& remark,
            std::string& releaseDate) {
  std::string* const fields[6] = {&programName, &title, &version, &update, &remark, &releaseDate};
  // Blank first: a routine that fills only some fields, or none at all, leaves no stale text.
  blankFields(fields);
  RoutinePointer address;
  Int4 status = 0;
  FNDRTN(name, address, status);
  if (status != 0) {
    routineRegistry.queryStatus = 1;
    return;
  }
  CALRTN(address, programName, title, version, update, remark, releaseDate);
}

void CALRTN(const RoutinePointer& address, std::string& programName, std::string& title,
            std::string& version, std::string& update, std::string& remark,
            std::string& releaseDate) {
  const VersionRoutine* routine = std::get_if<VersionRoutine>(&address);
  if (routine == nullptr || *routine == nullptr) {
    routineRegistry.queryStatus = 1;
    return;
  }
  std::string* const fields[6] = {&programName, &title, &version, &update, &remark, &releaseDate};
  std::size_t widths[6];
  for (int i = 0; i < 6; ++i) widths[i] = fields[i]->size();
  (*routine)(programName, title, version, update, remark, releaseDate);
  // A field keeps its declared width whatever the routine did with it.
  for (int i = 0; i < 6; ++i) fields[i]->resize(widths[i], ' ');
  routineRegistry.queryStatus = 0;
}

void VRSSTA(Int4 mode, Int4& value) {
  if (mode == 1) {
    value = routineRegistry.queryStatus;
  } else if (mode == 2) {
    routineRegistry.queryStatus = value;
  }
}

}  // namespace pelmox
