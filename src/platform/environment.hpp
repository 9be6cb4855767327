// The process environment: host and user names, process id, operating-system text, working
// folder, environment variables and the scratch folder. Tests may override any value.
#pragma once
#include <optional>
#include <string>

namespace pelmox {

std::string hostName();                        // computer name ("" when unknown)
std::string userName();                        // login name ("" when unknown)
long processId();                              // process id
std::string osText();                          // e.g. "Linux 6.1.0-18-amd64 x86_64"
std::string processorText();                   // processor type, e.g. "x86_64"
std::string currentFolder();                   // working folder
std::optional<std::string> envValue(const std::string& name);  // environment variable
std::string tmpDir();                          // $TMPDIR, else "/tmp"
// Whether any live process, this one left out, has an id that ends in the decimal digits NUMBER
// (pid % 10^DIGITS == NUMBER): then the files named by those digits may be a live run's.
bool programAliveWithIdEnding(long number, int digits);

// Test hook: fixes what hostName/userName/processId return (empty optional restores).
void overrideEnvironment(std::optional<std::string> host, std::optional<std::string> user,
                         std::optional<long> pid);

}  // namespace pelmox
