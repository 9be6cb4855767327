// The solver's parameter table and file (see the header).
#include "solver/calls/parameter_file.hpp"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/units.hpp"
#include "shell/text_utilities.hpp"

namespace pelmox {
namespace {

constexpr std::size_t kNameWidth = 20;

std::string padName(std::string_view name) {
  std::string n(withoutTrailingBlanks(name));
  n.resize(kNameWidth, ' ');
  return n;
}

void message(const std::string& text) {
  if (qfxParameters.printUnit > 0) writeLine(qfxParameters.printUnit, text);
}

QfxParameterEntry* firstNamed(const std::string& name) {
  for (auto& e : qfxParameters.entries)
    if (e.name == name) return &e;
  return nullptr;
}

QfxParameterEntry* decadeEntry(const std::string& name, Int decade) {
  for (auto& e : qfxParameters.entries)
    if (e.name == name && e.IPAR == decade) return &e;
  return nullptr;
}

bool add(const std::string& name, Int4 ipar, Real4 rpar) {
  if (qfxParameters.entries.size() >= QfxParameterTable::kEntries) return false;
  qfxParameters.entries.push_back({name, ipar, rpar});
  return true;
}

// Decade k (10^k <= size < 10^(k+1)) by integer comparison, and the weight w = k + 1 - log10
// of the size of the decade below.
struct Decade {
  Int k = 0;
  Int low = 1, high = 10;
  Real4 w = 1.0f;
};
Decade decadeOf(Int4 size) {
  Decade d;
  while (d.high <= size) {
    ++d.k;
    d.low = d.high;
    d.high *= 10;
  }
  const Real4 x = std::log10(Real4(size));
  d.w = Real4(d.k + 1) - x;
  if (d.w > 1.0f) d.w = 1.0f;
  if (d.w < 0.0f) d.w = 0.0f;
  return d;
}

bool fitsInt4(Int v) { return v <= 2147483647; }

void blend(const std::string& name, Int decade, Real4 value, Real4 weight) {
  if (!fitsInt4(decade)) return;
  if (QfxParameterEntry* e = decadeEntry(name, decade))
    e->RPAR = (2.0f * e->RPAR + value * weight) / (2.0f + weight);
  else
    add(name, Int4(decade), value);
}

std::string formatLine(const QfxParameterEntry& e) {
  std::string line = e.name;
  char field[40];
  if (e.IPAR != 0) {
    std::snprintf(field, sizeof field, " %d", int(e.IPAR));
    line += field;
  }
  if (e.RPAR != 0.0f) {
    std::snprintf(field, sizeof field, " %#.8G", double(e.RPAR));
    line += field;
  }
  return line;
}

bool parseInt(const std::string& t, Int4& v) {
  if (t.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long long x = std::strtoll(t.c_str(), &end, 10);
  if (*end != '\0' || errno != 0 || x < -2147483648LL || x > 2147483647LL) return false;
  v = Int4(x);
  return true;
}

bool parseReal(const std::string& t, Real4& v) {
  if (t.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const double x = std::strtod(t.c_str(), &end);
  if (*end != '\0' || errno != 0 || !std::isfinite(x) || std::fabs(x) > 3.4e38) return false;
  v = Real4(x);
  return true;
}

// One line of the file as an entry; false when it cannot be decoded.
bool decodeLine(const std::string& line, QfxParameterEntry& e) {
  std::vector<std::string> items;
  std::string item;
  for (char ch : line) {
    if (ch == ' ' || ch == ',' || ch == '\t' || ch == '\r') {
      if (!item.empty()) items.push_back(item), item.clear();
    } else {
      item += ch;
    }
  }
  if (!item.empty()) items.push_back(item);
  if (items.empty() || items.size() > 3 || items[0].size() > kNameWidth) return false;
  e = {padName(items[0]), 0, 0.0f};
  if (line.find('.') == std::string::npos) {
    if (items.size() > 2) return false;
    return items.size() == 1 || parseInt(items[1], e.IPAR);
  }
  if (items.size() == 3) return parseInt(items[1], e.IPAR) && parseReal(items[2], e.RPAR);
  return items.size() == 2 && parseReal(items[1], e.RPAR);
}

// A unit that no file holds, from 99 down.
int freeUnit() {
  for (int u = kMaxUnit; u >= 10; --u)
    if (!inquireUnit(u).open) return u;
  return 0;
}

void writeTable(const std::string& file, bool haveControl) {
  if (!haveControl) {
    message("  ** Not able to write parameters to file :" + file);
    return;
  }
  const int unit = freeUnit();
  const std::string temporary = file + ".tmp" + std::to_string(::getpid());
  UnitOpen spec;
  spec.file = temporary;
  spec.status = OpenStatus::Replace;
  int status = unit > 0 ? openUnit(unit, spec) : -1;
  for (const auto& e : qfxParameters.entries)
    if (status == 0) status = writeLine(unit, formatLine(e));
  if (unit > 0 && inquireUnit(unit).open) {
    const int closed = closeUnit(unit, status != 0);
    if (status == 0) status = closed;
  }
  std::error_code ec;
  if (status == 0) {
    std::filesystem::rename(temporary, file, ec);
    if (ec) status = ec.value();
  }
  if (status != 0) {
    std::filesystem::remove(temporary, ec);
    message("  ** Not able to write parameters to file :" + file + " IOSTAT=" +
            std::to_string(status));
  }
}

void readTable(const std::string& file, bool haveControl) {
  if (!haveControl) {
    message("   * Not able to read parameters from file :" + file);
    return;
  }
  const int unit = freeUnit();
  UnitOpen spec;
  spec.file = file;
  spec.status = OpenStatus::Old;
  spec.readOnly = true;
  const int status = unit > 0 ? openUnit(unit, spec) : -1;
  if (status != 0) {
    message("   * Not able to read parameters from file :" + file + " IOSTAT=" +
            std::to_string(status));
    return;
  }
  qfxParameters.entries.clear();
  std::string line;
  while (qfxParameters.entries.size() < QfxParameterTable::kEntries) {
    const int rc = readLine(unit, line);
    if (rc == -1) break;
    QfxParameterEntry e;
    if (rc != 0 || !decodeLine(line, e)) {
      message("   * Error decoding parameter string :" + line);
      break;
    }
    qfxParameters.entries.push_back(e);
  }
  closeUnit(unit);
}

void trace(const char* what, const std::string& name, Int4 iop, const Int4* IPAR,
           const Real4* RPAR) {
  if (qfxParameters.traceLevel <= 4) return;
  std::string line = std::string("     ") + what + " QFX_Parameter: CPAR=" +
                     std::string(withoutTrailingBlanks(name));
  if (IPAR) line += " IPAR=" + std::to_string(*IPAR);
  if (RPAR) {
    char field[32];
    std::snprintf(field, sizeof field, " RPAR=%G", double(*RPAR));
    line += field;
  }
  message(line + " IOP=" + std::to_string(iop));
}

}  // namespace

void resetQfxParameters() { qfxParameters = QfxParameterTable{}; }

void QFX_Parameter(std::string_view CPAR, Int4 IOP, Int4* IPAR, Real4* RPAR,
                   const QfxWords<100>* INFO) {
  if (INFO) {
    qfxParameters.traceLevel = Int4((*INFO)(49));
    qfxParameters.printUnit = Int4((*INFO)(50));
  }
  const std::string name = padName(CPAR);
  trace("Entering", name, IOP, IPAR, RPAR);
  QfxParameterEntry* e = firstNamed(name);
  switch (IOP) {
    case 1:
      if (!e) {
        add(name, IPAR ? *IPAR : 0, RPAR ? *RPAR : 0.0f);
      } else {
        if (IPAR) e->IPAR = *IPAR;
        if (RPAR) e->RPAR = *RPAR;
      }
      return;
    case 3: {
      if (!e) {
        if (!(IPAR && RPAR && *IPAR < 1)) add(name, IPAR ? *IPAR : 0, RPAR ? *RPAR : 0.0f);
        return;
      }
      if (IPAR && !RPAR) e->IPAR = Int4((Int(e->IPAR) + *IPAR) / 2);
      if (RPAR && !IPAR) e->RPAR = (e->RPAR + *RPAR) * 0.5f;
      if (IPAR && RPAR && *IPAR >= 1) {
        e->RPAR = (2.0f * e->RPAR + *RPAR) / 3.0f;
        const Decade d = decadeOf(*IPAR);
        blend(name, d.low, *RPAR, d.w);
        blend(name, d.high, *RPAR, 1.0f - d.w);
      }
      return;
    }
    case 2:
      if (!e) {
        if (qfxParameters.traceLevel > 4)
          message("   * Parameter name not recognized :" + name);
        if (IPAR) *IPAR = 0;
        if (RPAR) *RPAR = 0.0f;
      } else if (IPAR && RPAR) {
        if (*IPAR >= 1) {
          const Decade d = decadeOf(*IPAR);
          if (const QfxParameterEntry* lowEntry = decadeEntry(name, d.low)) {
            const QfxParameterEntry* highEntry =
                fitsInt4(d.high) ? decadeEntry(name, d.high) : nullptr;
            *RPAR = highEntry ? d.w * lowEntry->RPAR + (1.0f - d.w) * highEntry->RPAR
                              : lowEntry->RPAR;
          } else if (*IPAR == e->IPAR) {
            *RPAR = e->RPAR;
          }
        }
      } else if (IPAR) {
        *IPAR = e->IPAR;
      } else if (RPAR) {
        *RPAR = e->RPAR;
      }
      break;
    case 11:
    case 12: {
      const std::string_view trimmed = withoutTrailingBlanks(CPAR);
      const std::string file(trimmed.empty() ? kQfxParameterFile : trimmed);
      if (IOP == 11)
        writeTable(file, INFO != nullptr);
      else
        readTable(file, INFO != nullptr);
      break;
    }
    default:
      message("  ** Option value not recognized :" + std::to_string(IOP));
      break;
  }
  if (IPAR) trace("Leaving", name, IOP, IPAR, nullptr);
}

}  // namespace pelmox
