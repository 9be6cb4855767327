// System information: platform texts turned into blank-padded texts and kept for the run,
// the installation information built from the configuration store, the module name and the
// scratch-file name.
#include "shell/system_information.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/environment.hpp"
#include "shell/configuration_store.hpp"
#include "shell/file_opening.hpp"
#include "shell/program_start_stop.hpp"
#include "shell/text_utilities.hpp"

namespace pelmox {
namespace {

// Copies at most LENGTH characters of VALUE into CODES as character codes; LENGTH becomes
// the number delivered.
void toCodes(std::string_view value, Int4* codes, Int4& length) {
  std::size_t room = codes && length > 0 ? std::size_t(length) : 0;
  const std::size_t n = std::min(value.size(), room);
  for (std::size_t i = 0; i < n; ++i) codes[i] = Int4(static_cast<unsigned char>(value[i]));
  length = Int4(n);
}

// The text of the first LENGTH codes of CODES.
std::string fromCodes(const Int4* codes, Int4 length) {
  std::string out;
  if (!codes || length <= 0) return out;
  out.reserve(std::size_t(length));
  for (Int4 i = 0; i < length; ++i) out.push_back(char(codes[i] & 0xFF));
  return out;
}

// A platform text fetched through a Sys routine into at most ROOM characters.
std::string platformText(void (*routine)(Int4*, Int4&), int room) {
  std::vector<Int4> codes(std::size_t(room), 0);
  Int4 length = room;
  routine(codes.data(), length);
  return fromCodes(codes.data(), length);
}

// VALUE, read once by the platform ROUTINE (at most ROOM characters, trailing blanks
// dropped) and kept, READ then set.
const std::string& keptText(std::string& value, bool& read, void (*routine)(Int4*, Int4&),
                            int room) {
  if (!read) {
    value = std::string(withoutTrailingBlanks(platformText(routine, room)));
    read = true;
  }
  return value;
}

// The kept computer name ("" when unknown).
const std::string& computerName() {
  SystemInformation& s = systemInformation;
  return keptText(s.computer, s.computerRead, SysComputerName, kComputerNameWidth);
}

// The kept user name, at most 20 characters ("" when unknown).
const std::string& keptUserName() {
  SystemInformation& s = systemInformation;
  return keptText(s.user, s.userRead, SysUserName, kUserNameWidth);
}

// Reads the installation information once.
void readInstallation() {
  SystemInformation& s = systemInformation;
  if (s.installationRead) return;
  // The installation name: the values of "INSTALLATION" joined by one blank, so that a name
  // of several words is kept whole, cut at 50 characters ("," when none is configured).
  std::vector<std::string> values(40, std::string(kInstallationNameWidth, ' '));
  Int4 found = 0;
  CFGIDS("GET", "INSTALLATION", values, Int4(values.size()), found);
  std::string name(withoutTrailingBlanks(values[0]));
  for (Int4 i = 1; i < found; ++i) {
    if (name.size() >= std::size_t(kInstallationNameWidth)) break;
    name += ' ';
    name += withoutTrailingBlanks(values[std::size_t(i)]);
  }
  if (name.size() > std::size_t(kInstallationNameWidth)) name.resize(kInstallationNameWidth);
  s.installation = name + " " + computerName();
  s.letterCase = LETCAS();
  s.installationRead = true;
}

}  // namespace

void resetSystemInformation() { systemInformation = SystemInformation{}; }

void SysComputerName(Int4* text, Int4& length) { toCodes(hostName(), text, length); }

void SysCurrentDir(Int4* text, Int4& length) { toCodes(currentFolder(), text, length); }

void SysUserName(Int4* text, Int4& length) { toCodes(userName(), text, length); }

void SysAccount(Int4* text, Int4& length) { toCodes({}, text, length); }

void SysProcessorType(Int4* text, Int4& length) { toCodes(processorText(), text, length); }

void SysOsVersion(Int4* text, Int4& length) { toCodes(osText(), text, length); }

void SysEnvValue(const Int4* name, Int4 nameLength, Int4* value, Int4& length) {
  const std::string key = fromCodes(name, nameLength);
  std::optional<std::string> found;
  if (!key.empty() && key.find('\0') == std::string::npos) found = envValue(key);
  toCodes(found ? std::string_view(*found) : std::string_view(), value, length);
}

void SysProcessId(Int4& pid) { pid = Int4(pelmox::processId() & 0x7FFFFFFFL); }

void GETCMP(std::string& text) { assignPadded(text, computerName()); }

void GETUSR(std::string& text) { assignPadded(text, keptUserName()); }

void GETACC(std::string& text) { assignPadded(text, {}); }

void USERID(std::string& user, std::string& account, bool& batch) {
  GETUSR(user);
  GETACC(account);
  batch = RUNMOD();
}

void GETCPU(std::string& text) {
  SystemInformation& s = systemInformation;
  assignPadded(text, keptText(s.processor, s.processorRead, SysProcessorType, kSystemTextWidth));
}

void GETOSV(std::string& text) {
  SystemInformation& s = systemInformation;
  assignPadded(text, keptText(s.system, s.systemRead, SysOsVersion, kSystemTextWidth));
}

void CURDIR(std::string& text) {
  const std::size_t room = std::min<std::size_t>(text.size(), kCurrentDirWidth);
  // Ask for two characters more than can be used, so that a cut folder shows.
  std::string folder =
      std::string(withoutTrailingBlanks(platformText(SysCurrentDir, int(room) + 2)));
  if (!folder.empty() && folder.back() != '/') folder += '/';
  // A cut folder would name another place; blank names the current folder as well.
  assignPadded(text, folder.size() <= room ? std::string_view(folder) : std::string_view());
}

void ENVVAL(std::string_view name, std::string& value) {
  std::fill(value.begin(), value.end(), ' ');
  const std::string_view key = withoutTrailingBlanks(name);
  if (key.empty() || key.size() >= std::size_t(kEnvNameLimit)) return;
  std::vector<Int4> codes(key.size());
  for (std::size_t i = 0; i < key.size(); ++i)
    codes[i] = Int4(static_cast<unsigned char>(key[i]));
  std::vector<Int4> out(kEnvValueLimit, 0);
  Int4 length = kEnvValueLimit;
  SysEnvValue(codes.data(), Int4(codes.size()), out.data(), length);
  assignPadded(value, fromCodes(out.data(), length));
}

bool LETCAS() {
  std::string value(kConfigLineWidth, ' ');
  Int4 found = 0;
  CFGIDS("GET", "LETTER-CASE", std::span<std::string>(&value, 1), 1, found);
  return withoutTrailingBlanks(value) == "UPPER";
}

void UPCHAR(char& out, char in) {
  out = char(std::toupper(static_cast<unsigned char>(in)));
}

void GETINS(std::string& installation, std::string& processor, std::string& system,
            bool& letterCase) {
  readInstallation();
  assignPadded(installation, systemInformation.installation);
  GETCPU(processor);
  GETOSV(system);
  letterCase = systemInformation.letterCase;
}

void MODNAM(std::string_view operation, std::string& name) {
  if (!operation.empty() && (operation[0] == 'P' || operation[0] == 'p')) {
    MODNAM(operation, std::string_view(name));
    return;
  }
  assignPadded(name, systemInformation.moduleName);
}

void MODNAM(std::string_view operation, std::string_view name) {
  if (operation.empty() || (operation[0] != 'P' && operation[0] != 'p')) return;
  if (withoutTrailingBlanks(name).empty()) return;  // a blank name keeps the previous one
  assignPadded(systemInformation.moduleName, name);
}

namespace {

// Whether NAME is a working file that a run of USER numbered NUMBER made in the scratch folder
// (the prefix, four digits, then a file name of letters and digits ending ".DHS", perhaps with
// the "_k" of a name that was taken); NUMBER receives the four digits.
bool scratchFileOfRun(std::string_view name, std::string_view user, long& number) {
  if (name.size() < user.size() + 9 || name.substr(0, user.size()) != user) return false;
  std::string_view rest = name.substr(user.size());
  number = 0;
  for (int k = 0; k < 4; ++k) {
    if (!std::isdigit(static_cast<unsigned char>(rest[std::size_t(k)]))) return false;
    number = number * 10 + (rest[std::size_t(k)] - '0');
  }
  rest.remove_prefix(4);
  const std::size_t dot = rest.find(".DHS");
  if (dot == 0 || dot == std::string_view::npos || dot > 8) return false;
  for (std::size_t k = 0; k < dot; ++k)
    if (!std::isalnum(static_cast<unsigned char>(rest[k]))) return false;
  std::string_view tail = rest.substr(dot + 4);
  if (tail.empty()) return true;
  if (tail.size() < 2 || tail[0] != '_') return false;
  for (char c : tail.substr(1))
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

void removeDeadRunsScratchFiles(const std::string& folder, const std::string& user, long own) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder.empty() ? std::string(".") : folder, ec);
  if (ec) return;
  std::vector<long> alive, dead;
  for (const auto& entry : it) {
    long number = 0;
    const std::string name = entry.path().filename().string();
    if (!scratchFileOfRun(name, user, number) || number == own) continue;
    if (!entry.is_regular_file(ec)) continue;
    if (std::find(alive.begin(), alive.end(), number) != alive.end()) continue;
    if (std::find(dead.begin(), dead.end(), number) == dead.end()) {
      if (programAliveWithIdEnding(number, 4)) {
        alive.push_back(number);
        continue;
      }
      dead.push_back(number);
    }
    std::filesystem::remove(entry.path(), ec);
  }
}

void TMPNAM(std::string& text) {
  SystemInformation& s = systemInformation;
  if (!s.scratchRead) {
    std::string folder = tmpDir();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    const std::string& user = keptUserName();
    Int4 pid = 0;
    SysProcessId(pid);
    const Int4 last4 = pid % 10000;
    // The working files of runs that died (killed, or stopped before they could remove them)
    // go before this run makes its own: the first four digits after the prefix are the ending
    // of the dead run's process id.
    removeDeadRunsScratchFiles(folder, user.empty() ? "TMP" : user, last4);
    std::string number = std::to_string(last4);
    number.insert(0, 4 - number.size(), '0');
    s.scratchName = composedFileName(folder, user.empty() ? "TMP" : user, number);
    if (s.scratchName.size() > std::size_t(kScratchNameWidth))
      s.scratchName = composedFileName("", user.empty() ? "TMP" : user, number);
    s.scratchRead = true;
  }
  if (s.scratchName.size() <= text.size()) {
    assignPadded(text, s.scratchName);
    return;
  }
  // The folder does not fit: a name in the current folder rather than a cut folder.
  const std::size_t slash = s.scratchName.find_last_of('/');
  assignPadded(text, slash == std::string::npos ? std::string_view(s.scratchName)
                                            : std::string_view(s.scratchName).substr(slash + 1));
}

}  // namespace pelmox
