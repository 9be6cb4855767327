// /FNAMES/: the file-name settings of the run (prefixes, kinds and extensions of the input,
// load, results and matrix files) that the name commands of the analysis input set and the
// analysis subsystems read.
#pragma once
#include <string>
#include <string_view>

namespace pelmox {

// /FNAMES/: the file-name settings of the run that the name commands set.
struct FNAMES {
  std::string inputPrefix = std::string(75, ' ');
  std::string inputKind = padTo("FORMATTED", 12);
  std::string loadPrefix = std::string(75, ' ');
  std::string loadKind = padTo("UNFORMATTED", 12);
  std::string resultsPrefix = std::string(72, ' ');
  std::string resultsKind = padTo("UNFORMATTED", 72);
  std::string defaultResultsPrefix = std::string(72, ' ');
  std::string defaultResultsKind = padTo("UNFORMATTED", 72);
  std::string matrixPrefix = std::string(72, ' ');
  std::string matrixKind = padTo("UNFORMATTED", 72);
  std::string tFileExtension = padTo(".FEM", 10);
  std::string resultsExtension = padTo(".RES", 10);

  static std::string padTo(std::string_view text, std::size_t width) {
    std::string s(text);
    s.resize(width, ' ');
    return s;
  }
};
inline FNAMES fnames;
// Returns /FNAMES/ to the values before the commands.
void resetFileNames();

}  // namespace pelmox
