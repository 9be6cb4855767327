// System information of the program shell: computer, user and account names, processor and
// operating-system texts, the current folder, environment variables and the process id, the
// installation information of banners and job headers, the module name under which the
// program started, and the name of the scratch file. Each text is read from the platform on
// first use and kept for the run; missing information gives blank texts, never an error.
// Texts are blank-padded: the declared length of a text is the size of its std::string.
#pragma once
#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

inline constexpr int kModuleNameWidth = 20;     // characters of the module name
inline constexpr int kComputerNameWidth = 80;   // kept computer name
inline constexpr int kUserNameWidth = 20;       // kept user name
inline constexpr int kSystemTextWidth = 80;     // kept processor and operating-system texts
inline constexpr int kCurrentDirWidth = 80;     // CURDIR's longest result
inline constexpr int kEnvNameLimit = 80;        // ENVVAL: names this long or longer find nothing
inline constexpr int kEnvValueLimit = 255;      // ENVVAL: values are cut here
inline constexpr int kInstallationNameWidth = 50;  // installation name in the installation text
inline constexpr int kScratchNameWidth = 255;   // longest kept scratch-file name

// The texts read once from the platform and kept, and the module name.
struct SystemInformation {
  std::string moduleName = std::string(kModuleNameWidth, ' ');  // MODNAM, blank at start
  bool computerRead = false;
  std::string computer;      // computer name, "" when unknown
  bool userRead = false;
  std::string user;          // user name, at most 20 characters
  bool processorRead = false;
  std::string processor;     // processor type text
  bool systemRead = false;
  std::string system;        // operating-system text
  bool installationRead = false;
  std::string installation;  // installation name, a blank and the computer name
  bool letterCase = false;   // "LETTER-CASE" is "UPPER"
  bool scratchRead = false;
  std::string scratchName;   // TMPNAM's name, without trailing blanks
};
inline SystemInformation systemInformation;
// Forgets every kept text and blanks the module name (the next use reads the platform again).
void resetSystemInformation();

// Platform routines. Texts travel as arrays of 32-bit character codes; LENGTH goes in as the
// room in TEXT and comes back as the number of codes delivered (0 when unknown).
void SysComputerName(Int4* text, Int4& length);
void SysCurrentDir(Int4* text, Int4& length);
void SysUserName(Int4* text, Int4& length);
void SysAccount(Int4* text, Int4& length);
void SysProcessorType(Int4* text, Int4& length);
void SysOsVersion(Int4* text, Int4& length);
// Value of the environment variable whose name is the NAME_LENGTH codes of NAME.
void SysEnvValue(const Int4* name, Int4 nameLength, Int4* value, Int4& length);
// The process id, cut to 31 bits.
void SysProcessId(Int4& processId);

// TEXT = the computer name (blank when unknown), cut to TEXT's length.
void GETCMP(std::string& text);
// TEXT = the user name, at most 20 characters (blank when unknown).
void GETUSR(std::string& text);
// TEXT = the account name: always blank.
void GETACC(std::string& text);
// USER = GETUSR, ACCOUNT = GETACC, BATCH = whether the argument "RUN-MODE" is "BATCH".
void USERID(std::string& user, std::string& account, bool& batch);
// TEXT = the processor type text of the platform.
void GETCPU(std::string& text);
// TEXT = the operating-system version text of the platform.
void GETOSV(std::string& text);
// TEXT = the current folder followed by "/" (at most 80 characters and TEXT's length); blank,
// which names the current folder too, when the folder does not fit.
void CURDIR(std::string& text);
// VALUE = the environment variable NAME (trailing blanks cut), cut at 255 characters and at
// VALUE's length; blank when it is unset or NAME has 80 characters or more.
void ENVVAL(std::string_view name, std::string& value);

// True when the configuration ident "LETTER-CASE" has the value "UPPER".
bool LETCAS();
// OUT = IN in upper case.
void UPCHAR(char& out, char in);
// Installation information, read on first use: INSTALLATION = the installation name of the
// configuration store ("," when none) and, after one blank, the computer name; PROCESSOR =
// GETCPU; SYSTEM = GETOSV; LETTER_CASE = LETCAS. Texts are cut to the caller's lengths.
void GETINS(std::string& installation, std::string& processor, std::string& system,
            bool& letterCase);

// OPERATION beginning with "P" or "p": keeps NAME (cut to 20 characters) as the module name
// unless it is blank. Any other operation copies the module name into NAME.
void MODNAM(std::string_view operation, std::string& name);
// The "PUT" form for a name the caller cannot receive into; other operations do nothing.
void MODNAM(std::string_view operation, std::string_view name);
// Removes the scratch working files in FOLDER of every run of USER but the one numbered OWN
// (their names: USER, four digits, a name of letters and digits ending ".DHS", perhaps "_k")
// whose process is no longer alive (no process of this program has an id ending in those
// digits). TMPNAM calls it once, before the run makes its own files.
void removeDeadRunsScratchFiles(const std::string& folder, const std::string& user, long own);

// TEXT = the scratch-file name: the folder of TMPDIR and "/", the user name (or "TMP") and
// the last four digits of the process id ("/tmp/ANALYST3456"). Composed on first use and
// kept. When the whole name does not fit TEXT, the name without the folder is given (a file
// in the current folder) rather than a cut folder.
void TMPNAM(std::string& text);

}  // namespace pelmox
