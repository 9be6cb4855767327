// Tests of the system information: the module name, the scratch-file name, environment
// variables, user and computer names, the current folder and the installation information.
// Host, user and process id are fixed through the platform's test hook; every test that
// sets environment variables puts them back.
#include "shell/system_information.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "common/temporary_folder.hpp"
#include "platform/environment.hpp"
#include "shell/configuration_store.hpp"

namespace pelmox {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
 public:
  // The old value must be read before the variable is changed, and it is copied into a string
  // because setenv may invalidate the pointer that getenv returned. Passing nullopt as the value
  // removes the variable for the life of the object.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
  }
  // A variable that did not exist before is removed again rather than left empty, since the two
  // are different to a reader of the environment. Objects in one scope are undone in reverse
  // order, so nested settings of one name also unwind correctly.
  ~ScopedEnv() {
    if (old_) ::setenv(name_.c_str(), old_->c_str(), 1);
    else ::unsetenv(name_.c_str());
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Gives the expected content of a fixed-width text: padded("PELMOX", 20) is the name and 14
// blanks. A text longer than the length is cut by the same resize.
std::string padded(std::string_view text, std::size_t length) {
  std::string out(text);
  out.resize(length, ' ');
  return out;
}

// Module name, scratch-file name and configuration outlive a single call, so they are reset around
// each test to keep the tests independent of their order.
class SystemInformationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetSystemInformation();
    resetConfigurationStore();
    // The last four digits of this process id are the 3456 that the scratch-file tests expect.
    overrideEnvironment("HOSTA", "ANALYST", 123456);
  }
  void TearDown() override {
    // Three nullopt values take the fixed host, user and process id away again; an empty string
    // would instead count as an unknown name.
    overrideEnvironment(std::nullopt, std::nullopt, std::nullopt);
    resetSystemInformation();
    resetConfigurationStore();
  }
};

TEST_F(SystemInformationTest, ModnamKeepsTheModuleNameAndIgnoresABlankOne) {
  std::string name(20, '#');
  MODNAM("GET", name);
  EXPECT_EQ(name, std::string(20, ' ')) << "blank at start";
  MODNAM("PUT", std::string_view("PELMOX"));
  MODNAM("PUT", std::string_view("          "));
  MODNAM("GET", name);
  EXPECT_EQ(name, padded("PELMOX", 20)) << "a blank name keeps the previous one";
  std::string lower = "RIZODIR";
  MODNAM("p", lower);  // any operation beginning with p
  EXPECT_EQ(lower, "RIZODIR") << "PUT leaves the caller's text";
  std::string shortText(4, ' ');
  // "X" acts as GET here, and the name kept by the call with "p" is cut to the four characters of
  // the caller's text.
  MODNAM("X", shortText);
  EXPECT_EQ(shortText, "RIZO");
  MODNAM("Put", std::string_view(std::string(25, 'M')));
  MODNAM("GET", name);
  EXPECT_EQ(name, std::string(20, 'M')) << "kept with 20 characters";
}

TEST_F(SystemInformationTest, TmpnamComposesFolderUserAndLastFourDigitsOfTheProcessId) {
  struct Case {
    std::optional<std::string> user;
    long pid;
    std::string expectedName;  // after the folder
  };
  const Case cases[] = {
      {"ANALYST", 123456, "ANALYST3456"},
      {"ANALYST", 57, "ANALYST0057"},
      {"ANALYST", 10000, "ANALYST0000"},
      {"", 98765, "TMP8765"},                           // no user name
      {"averyveryverylongusername", 1234, "averyveryverylonguse1234"},  // user cut at 20
  };
  for (const Case& c : cases) {
    ScopedEnv tmp("TMPDIR", "/scratch/run");
    overrideEnvironment("HOSTA", c.user, c.pid);
    // The name is composed once and then kept, so without this reset each later case would get the
    // name of the first. The number is the process id modulo 10000 with leading zeros: 57 gives
    // 0057 and 10000 gives 0000.
    resetSystemInformation();
    std::string text(80, '#');
    TMPNAM(text);
    EXPECT_EQ(text, padded("/scratch/run/" + c.expectedName, 80)) << "pid " << c.pid;
  }
}

// The working files of runs that died are removed; those of a live run of this program (a
// forked copy of this process, whose command name is ours), of this run, of another user and
// any other file stay.
TEST_F(SystemInformationTest, DeadRunsScratchFilesAreRemoved) {
  const testing::TemporaryFolder folder("dead-runs-");
  // Scratch-file names carry just the last four digits of a process id, so every id in this test
  // is reduced the same way before it is compared.
  const long own = long(::getpid()) % 10000;
  // The child pauses until it is killed and leaves through _exit, so it never goes on to run the
  // rest of the tests.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::pause();
    ::_exit(0);
  }
  const long live = long(child) % 10000;
  // A live process of another command (another build or copy of the program, or a program
  // linking its library, has another name): its number is a live run's too.
  const pid_t stranger = ::fork();
  ASSERT_GE(stranger, 0);
  if (stranger == 0) {
    ::execl("/bin/sleep", "sleep", "60", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Until exec has happened the stranger still bears this program's name and would only repeat the
  // case of the forked copy. The loop waits at most 200 times 10 ms, about two seconds.
  for (int k = 0; k < 200; ++k) {  // until the exec has given it its own name
    std::ifstream comm("/proc/" + std::to_string(stranger) + "/comm");
    std::string name;
    if (std::getline(comm, name) && name == "sleep") break;
    ::usleep(10000);
  }
  const long strange = long(stranger) % 10000;
  // A number that no process's id ends in: a dead run.
  long dead = -1;
  // Looks for the lowest number from 1 up that is not among the three known ones and that no
  // numeric entry of /proc ends in. A process 51234, for example, rules out 1234. If all numbers
  // were taken, dead would stay -1 and the assertion below would stop the test.
  for (long n = 1; n < 10000 && dead < 0; ++n) {
    if (n == own || n == live || n == strange) continue;
    bool taken = false;
    for (const auto& e : fs::directory_iterator("/proc")) {
      const std::string name = e.path().filename().string();
      if (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0])) && std::stol(name) % 10000 == n) {
        taken = true;
        break;
      }
    }
    if (!taken) dead = n;
  }
  ASSERT_GE(dead, 0);
  // Pads to four digits as in the file names, 57 becoming "0057". The argument must be below
  // 10000, or the count of zeros would wrap around.
  auto number = [](long n) {
    std::string s = std::to_string(n);
    return std::string(4 - s.size(), '0') + s;
  };
  // The removed files have the user's name, four digits of a dead run, a letter part and the
  // ending .DHS, with or without a numbered suffix. Each of the others breaks one condition: a
  // number in use, another user, another ending, a suffix that is no number, or two digits instead
  // of four.
  const struct {
    std::string name;
    bool removed;
  } files[] = {
      {"ANALYST" + number(dead) + "C.DHS", true},
      {"ANALYST" + number(dead) + "E.DHS_2", true},
      {"ANALYST" + number(dead) + "D1.DHS", true},
      {"ANALYST" + number(live) + "C.DHS", false},  // a live run's
      {"ANALYST" + number(own) + "C.DHS", false},   // this run's
      {"ANALYST" + number(strange) + "F.DHS", false},  // a live process of another command's
      {"OTHER" + number(dead) + "C.DHS", false},
      {"ANALYST" + number(dead) + "C.TXT", false},
      {"ANALYST" + number(dead) + "C.DHS_x", false},
      {"ANALYST12C.DHS", false},
  };
  // The temporary stream closes at the end of the statement, so each file is complete on disk
  // before the removal starts.
  for (const auto& f : files) std::ofstream(folder.path() / f.name) << "words";
  // Must run while both children are alive, since their files may stay only because the processes
  // exist. The children are killed and waited for afterwards, before the files are checked, so
  // that no process is left behind.
  removeDeadRunsScratchFiles(folder.path().string() + "/", "ANALYST", own);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::kill(stranger, SIGKILL);
  ::waitpid(stranger, nullptr, 0);
  for (const auto& f : files) EXPECT_EQ(fs::exists(folder.path() / f.name), !f.removed) << f.name;
}

TEST_F(SystemInformationTest, TmpnamIsComposedOnceAndKept) {
  ScopedEnv tmp("TMPDIR", "/scratch/");  // a folder ending in "/" gets no second one
  std::string first(40, ' '), second(40, ' ');
  TMPNAM(first);
  // User, process id and folder all change after the first call, yet the second call must return
  // the first name. The direct setenv needs no cleanup of its own, because tmp restores the value
  // from before the test.
  overrideEnvironment("HOSTA", "OTHER", 99);
  ::setenv("TMPDIR", "/elsewhere", 1);
  TMPNAM(second);
  EXPECT_EQ(first, padded("/scratch/ANALYST3456", 40));
  EXPECT_EQ(second, first);
}

TEST_F(SystemInformationTest, TmpnamGivesTheNameWithoutFolderWhenTheFolderDoesNotFit) {
  // The folder has 71 characters; with the slash and the 11 characters of ANALYST3456 the full
  // name has 83. That fits a text of 100 but not one of 80.
  ScopedEnv tmp("TMPDIR", "/" + std::string(70, 'd'));
  std::string full(100, ' '), narrow(80, ' ');
  // Calling with the wide text first and the narrow one second shows that the short form depends
  // on the caller's text and is not a matter of the kept name.
  TMPNAM(full);
  TMPNAM(narrow);
  EXPECT_EQ(full, padded("/" + std::string(70, 'd') + "/ANALYST3456", 100));
  EXPECT_EQ(narrow, padded("ANALYST3456", 80)) << "a cut folder would name another place";
}

TEST_F(SystemInformationTest, EnvvalCutsLongValuesAndRefusesLongNames) {
  ScopedEnv home("TORVA_HOME", "/opt/torva");
  ScopedEnv longValue("PELMOX_TEST_LONG", std::string(300, 'v'));
  // Both long names are really set in the environment, so the blank result for 80 characters comes
  // from the length of the name and not from a missing variable. With 79 characters the value is
  // found.
  const std::string name80(80, 'N');
  ScopedEnv longName(name80.c_str(), "value");
  const std::string name79(79, 'N');
  ScopedEnv shorterName(name79.c_str(), "found");
  ScopedEnv unset("PELMOX_TEST_UNSET", std::nullopt);
  struct Case {
    std::string name;
    std::size_t length;
    std::string expected;
  };
  const Case cases[] = {
      {"TORVA_HOME", 20, padded("/opt/torva", 20)},
      {"TORVA_HOME    ", 20, padded("/opt/torva", 20)},  // trailing blanks of the name cut
      {"TORVA_HOME", 4, "/opt"},                            // cut to the caller's text
      {"PELMOX_TEST_LONG", 300, padded(std::string(255, 'v'), 300)},  // cut at 255
      {name80, 10, std::string(10, ' ')},                   // 80 characters: blank
      {name79, 10, padded("found", 10)},
      {"PELMOX_TEST_UNSET", 10, std::string(10, ' ')},
      {"", 10, std::string(10, ' ')},
  };
  for (const Case& c : cases) {
    std::string value(c.length, '#');
    ENVVAL(c.name, value);
    EXPECT_EQ(value, c.expected) << "ENVVAL of \"" << c.name.substr(0, 20) << "\" (" << c.name.size()
                                 << " characters) into " << c.length;
  }
}

TEST_F(SystemInformationTest, UserComputerAndAccountTexts) {
  overrideEnvironment("HOSTA", std::string(25, 'u'), 1);
  std::string user(30, '#'), computer(3, '#'), account(8, '#');
  GETUSR(user);
  GETCMP(computer);
  GETACC(account);
  EXPECT_EQ(user, padded(std::string(20, 'u'), 30)) << "user name at most 20 characters";
  EXPECT_EQ(computer, "HOS") << "cut to the caller's text";
  EXPECT_EQ(account, std::string(8, ' ')) << "always blank";
  overrideEnvironment("", "", 1);
  // The empty host and user stand for unknown names; the reset drops what the calls above may have
  // kept.
  resetSystemInformation();
  std::string unknown(6, '#');
  GETCMP(unknown);
  EXPECT_EQ(unknown, "      ") << "unknown computer gives blank";
  GETUSR(unknown);
  EXPECT_EQ(unknown, "      ") << "unknown user gives blank";
}

TEST_F(SystemInformationTest, SysProcessIdKeeps31Bits) {
  // The value is 2^31 + 5. Bit 31 is dropped, so 5 remains and the result cannot turn negative in
  // a 32-bit integer.
  overrideEnvironment("HOSTA", "ANALYST", (1L << 31) + 5);
  Int4 pid = -1;
  SysProcessId(pid);
  EXPECT_EQ(pid, 5);
}

TEST_F(SystemInformationTest, CurdirEndsInASlashAndIsBlankWhenItDoesNotFit) {
  const testing::TemporaryFolder folder("pelmox_curdir_", testing::TemporaryFolder::Enter::Yes);
  // Taken from the current folder itself, not from the folder object, so that a symbolic link in
  // the temporary path cannot make the two texts differ.
  const std::string expected = fs::current_path().string() + "/";
  // The sizes lie on both sides of the limit: tight holds the path and its slash exactly, tooShort
  // lacks one character.
  std::string text(80, '#'), tight(expected.size(), '#'), tooShort(expected.size() - 1, '#');
  CURDIR(text);
  CURDIR(tight);
  CURDIR(tooShort);
  EXPECT_EQ(text, padded(expected, 80));
  EXPECT_EQ(tight, expected);
  EXPECT_EQ(tooShort, std::string(expected.size() - 1, ' ')) << "blank names the current folder";
}

TEST_F(SystemInformationTest, GetinsWithAnEmptyStoreGivesACommaAndTheComputerName) {
  ScopedEnv config("TORVA_CONFIG", std::nullopt);
  std::string installation(25, '#'), processor(25, '#'), system(25, '#');
  // Starts as the opposite of the expected value, so the check proves that GETINS sets it.
  bool letterCase = true;
  GETINS(installation, processor, system, letterCase);
  EXPECT_EQ(installation, padded(", HOSTA", 25));
  EXPECT_FALSE(letterCase);
  // Processor and system texts depend on the machine, so they are compared with the functions that
  // supply them, cut and padded to 25 characters.
  EXPECT_EQ(processor, padded(processorText().substr(0, 25), 25));
  EXPECT_EQ(system, padded(osText().substr(0, 25), 25));
  EXPECT_FALSE(LETCAS());
}

TEST_F(SystemInformationTest, GetinsTakesTheInstallationAndLetterCaseFromTheStore) {
  const testing::TemporaryFolder folder("pelmox_getins_");
  const std::string file = (folder / "torva.cfg").string();
  // The stream is a temporary and closes here, so the settings are in the file before GETINS reads
  // them.
  std::ofstream(file) << "INSTALLATION=Offshore dept\nLETTER-CASE=UPPER\n";
  ScopedEnv config("TORVA_CONFIG", file);
  std::string installation(40, '#'), shortInstallation(12, '#'), processor(8, ' '), system(8, ' ');
  bool letterCase = false;
  GETINS(installation, processor, system, letterCase);
  EXPECT_EQ(installation, padded("Offshore dept HOSTA", 40));
  EXPECT_TRUE(letterCase);
  GETINS(shortInstallation, processor, system, letterCase);
  EXPECT_EQ(shortInstallation, "Offshore dep") << "cut to the caller's length";
  EXPECT_TRUE(LETCAS());
}

TEST_F(SystemInformationTest, UpcharRaisesLettersOnly) {
  // Covers both ends of the lower-case range, a letter that is already a capital, a digit and a
  // point.
  const std::pair<char, char> cases[] = {{'a', 'A'}, {'z', 'Z'}, {'M', 'M'}, {'1', '1'}, {'.', '.'}};
  for (auto [in, expected] : cases) {
    char out = '#';
    UPCHAR(out, in);
    EXPECT_EQ(out, expected) << "UPCHAR of " << in;
  }
}

}  // namespace
}  // namespace pelmox
