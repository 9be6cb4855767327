// Terminal messages of the program: --help, --version, unknown arguments and the closing line
// of a failed run.
#include "driver/terminal_messages.hpp"

#include <algorithm>
#include <cctype>

#include "retracking/program_identification.hpp"
#include "shell/argument_parser.hpp"
#include "shell/c_text.hpp"

namespace pelmox {
namespace {

// Arguments the program reads besides those of the shell's table.
constexpr std::string_view kProgramArguments[] = {"PROCESS"};

// The carriage return is among the stripped characters, so lines that end in CR LF come out clean
// after a split at the line feed. Text with nothing but blanks gives an empty string.
std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\f\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\f\r");
  return std::string(text.substr(first, last - first + 1));
}

// The parameter is unsigned because std::isalpha is undefined for negative values, which a plain
// char above 127 can have.
bool hasLetter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c); });
}

}  // namespace

// The name is what stands between the slash and the first equals sign, so /PROCESS=2 is looked up
// as PROCESS. The value is not checked here.
bool argumentIsKnown(std::string_view arg) {
  if (arg.size() < 2 || arg.front() != '/') return false;
  std::string_view name = arg.substr(1, arg.find('=') == std::string_view::npos
                                            ? std::string_view::npos
                                            : arg.find('=') - 1);
  if (name.empty()) return false;
  std::vector<std::string> names;
  for (const KnownArgument& a : KnownArgTable()) {
    names.emplace_back(a.name);
    // The NO form is offered only for arguments that can be negated, so that negating another one
    // is reported as unknown.
    if (a.negatable == 1) names.push_back("NO" + std::string(a.name));
  }
  for (std::string_view p : kProgramArguments) names.emplace_back(p);
  return KeyLookup(names, name) >= 0;
}

// The rows come from the same table that argumentIsKnown searches, so the two stay in step.
// PROCESS is written out by hand, and a new entry in kProgramArguments needs its own row here.
std::string usageText() {
  std::string t =
      "Usage: pelmox [/ARGUMENT[=VALUE] ...]\n"
      "       pelmox --help | --version\n"
      "\n"
      "Runs the analysis of PELMOX.INP and the model files of the current folder and writes\n"
      "the print file PELMOX.LIS, the maintenance file FOR007, the run log KELDAT.MLG and the\n"
      "results files there. Exit status: 0 completed, 1 fatal stop, 2 ended with an error\n"
      "reported in the print file.\n"
      "\n"
      "Arguments (any letter case, unique abbreviations; /NONAME negates where marked *):\n";
  for (const KnownArgument& a : KnownArgTable()) {
    std::string row = "  /" + std::string(a.name);
    if (a.kind != argSwitch) row += "=VALUE";
    if (a.negatable == 1) row += " *";
    if (!a.values.empty()) {
      // Pads the row to column 34 so that the value lists line up; a longer row is not cut.
      row.resize(std::max<std::size_t>(row.size(), 34), ' ');
      row += " one of:";
      for (std::string_view v : a.values) row += " " + std::string(v);
    }
    t += row + "\n";
  }
  t += "  /PROCESS=N                        process N of a split run (set by the program)\n"
       "\n"
       "Environment: TMPDIR holds the scratch files (default /tmp); TORVA_CONFIG names a file\n"
       "of NAME=VALUE lines read as the configuration store.\n";
  return t;
}

std::string versionText(std::string_view build) {
  std::string name, title, version, update, remark, date;
  VR3301(name, title, version, update, remark, date);
  std::string t = trimmed(name) + " " + trimmed(version) + " (" + trimmed(title) +
                  "), release date " + trimmed(date) + "\n";
  if (!build.empty()) t += "build " + std::string(build) + "\n";
  return t;
}

// Returns an exit status when the command line is already answered, and nothing when the run
// should go on. ARGS must not contain the program name, which has no leading slash and would be
// refused as unknown.
std::optional<int> commandLineAnswer(const std::vector<std::string>& args, std::string_view build,
                                     std::string& out, std::string& err) {
  // Help and version are looked for in a pass of their own, so they win over an unknown argument
  // that stands before them.
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h" || a == "-?") {
      out = usageText();
      return 0;
    }
    if (a == "--version") {
      out = versionText(build);
      return 0;
    }
  }
  for (const std::string& a : args) {
    if (argumentIsKnown(a)) continue;
    err = "PELMOX: *** ERROR *** Unknown argument \"" + a +
          "\": nothing was run and no file was opened (pelmox --help lists the arguments).\n";
    return 1;
  }
  return std::nullopt;
}

std::string printedReason(std::string_view printText) {
  std::vector<std::string> lines;
  // The <= gives a text without a final line feed its last line. The loop still ends, because AT
  // then becomes size + 1.
  for (std::size_t at = 0; at <= printText.size();) {
    std::size_t end = printText.find('\n', at);
    if (end == std::string_view::npos) end = printText.size();
    lines.push_back(trimmed(printText.substr(at, end - at)));
    at = end + 1;
  }
  // A line that is only its mark (" *** ERROR *** ", " *** INPUT ERROR *** ") or a heading
  // ending in ":" (" *** The error, as written on FOR007:") takes the words of the next line
  // with it.
  auto withWords = [&](std::size_t k) {
    std::string words = lines[k];
    std::erase_if(words, [](char c) { return c == '*'; });
    words = trimmed(words);
    std::string upper = words;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    const bool heading = !words.empty() && words.back() == ':';
    const bool mark = upper == "ERROR" || upper == "INPUT ERROR";
    // A line with words of its own is returned as it is. DTCH80, for example, prints its mark
    // alone, so "*** ERROR ***" is joined with "Top level superelement has no stiffness matrix."
    // from the next line that is not empty.
    if (!mark && !words.empty() && !heading) return lines[k];
    for (std::size_t j = k + 1; j < lines.size(); ++j)
      if (!lines[j].empty()) return lines[k] + " " + lines[j];
    return lines[k];
  };
  std::size_t firstStarred = lines.size();
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string& line = lines[k];
    // Lines of words marked "***" (the banner's letters and the final box's frame are not).
    if (line.rfind("***", 0) != 0 || !hasLetter(line)) continue;
    std::string upper = line;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    // The first starred line with ERROR in it wins, even over an earlier starred line such as a
    // warning. That earlier line is kept as the fallback if no error line follows.
    if (upper.find("ERROR") != std::string::npos) return withWords(k);
    if (firstStarred == lines.size()) firstStarred = k;
  }
  return firstStarred < lines.size() ? withWords(firstStarred) : std::string();
}

// Status 0 gives an empty line. Without a print file name REASON is not used, and an empty REASON,
// which printedReason returns when it finds no starred line, becomes a pointer to the print file.
std::string runEndLine(int status, std::string_view printFile, std::string_view reason) {
  if (status == 0) return {};
  std::string t = "PELMOX: *** ERROR *** The run ended with exit status " + std::to_string(status);
  if (printFile.empty()) return t + " before its print file was opened.\n";
  t += ": " + (reason.empty() ? std::string("see the print file") : std::string(reason));
  return t + " (print file " + std::string(printFile) + ")\n";
}

}  // namespace pelmox
