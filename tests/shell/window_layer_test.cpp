// Tests of the window layer: start-up through the argument parser with the "HWND" and "HINST"
// arguments, the minimised flag, and the captions and texts of message boxes.
#include "shell/window_layer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/message_box.hpp"
#include "shell/argument_parser.hpp"
#include "shell/routine_registry.hpp"

namespace pelmox {
namespace {

// Only the version is written. Replacing from position 0 overwrites the first six characters,
// keeps whatever follows them, and is valid even on an empty string.
void versionForTitle(std::string& programName, std::string& title, std::string& version,
                     std::string& update, std::string& remark, std::string& releaseDate) {
  version.replace(0, 6, "8.4-01");
}

// Shown boxes as "caption|text".
std::vector<std::string> shownBoxes;

// Arguments, registry, window state and message sink outlive a single test, so the fixture resets
// them on both sides of each one.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetArguments();
    resetRoutineRegistry();
    resetWindowLayer();
    shownBoxes.clear();
    // The sink receives views, so both parts are copied into an owned string before the call
    // returns.
    setMessageSink([](std::string_view caption, std::string_view text) {
      shownBoxes.push_back(std::string(caption) + "|" + std::string(text));
    });
  }
  void TearDown() override {
    setMessageSink({});
    resetArguments();
    resetRoutineRegistry();
    resetWindowLayer();
  }
  // KexStart for PELMOX with COMMAND; returns what was printed.
  static std::string start(Int instance, const std::string& command, int minimised) {
    // The capture must be ended by the matching get call. EXPECT lets the function run on to it
    // after a failed start, and ASSERT would not compile in a function that returns a value.
    testing::internal::CaptureStdout();
    EXPECT_EQ(KexStart(instance, "PELMOX", command, minimised), 0) << command;
    return testing::internal::GetCapturedStdout();
  }
};

TEST_F(WindowTest, StartStoresHandlesAsIntegerArguments) {
  EXPECT_EQ(start(0x1234, "/NOHEADER /NAME=PELMOX", 1), "");
  struct Case {
    const char* name;
    int value;
  };
  const Case cases[] = {{"HWND", int(systemWindowHandle)}, {"HINST", 0x1234}};
  for (const Case& c : cases) {
    // Starting from -1 shows that the call itself wrote the status.
    int status = -1;
    EXPECT_EQ(ArgInt(c.name, status), c.value) << c.name;
    EXPECT_EQ(status, 0) << c.name;
    ArgText(c.name, status);
    EXPECT_EQ(status, 1) << c.name << " has no text";
  }
  EXPECT_EQ(kexWindow.title, "PELMOX: System window");
  EXPECT_EQ(kexWindow.minimised, 1);
  EXPECT_EQ(kexWindow.instance, 0x1234);
  int status = -1;
  // The switch /NOHEADER reads back as the text NONE under HEADER. EXECUTABLE is not in the
  // command string.
  EXPECT_EQ(ArgText("HEADER", status), std::optional<std::string>("NONE"));
  EXPECT_EQ(ArgText("NAME", status), std::optional<std::string>("PELMOX"));
  EXPECT_EQ(ArgText("EXECUTABLE", status), std::optional<std::string>("PELMOX"));
}

TEST_F(WindowTest, InstanceIsStoredAsItsLow32Bits) {
  // 0x100000005 is 2^32 + 5, so dropping the upper half leaves 5.
  start(Int(0x100000005), "/NAME=X", 1);
  int status = -1;
  EXPECT_EQ(ArgInt("HINST", status), 5);
}

TEST_F(WindowTest, CommandStringsOfTheEntry) {
  struct Case {
    const char* command;
    const char* name;
    const char* argfile;  // nullptr: not given
  };
  // In the second row a slash ends the name without a blank before it; in the third, letters that
  // follow directly belong to the name.
  const Case cases[] = {
      {"/NOHEADER /NAME=PELMOX", "PELMOX", nullptr},
      {"/NOHEADER /NAME=PELMOX/ARGFILE=no-such.arg", "PELMOX", "no-such.arg"},
      {"/NOHEADER /NAME=PELMOXabc", "PELMOXabc", nullptr},
  };
  for (const Case& c : cases) {
    // The third row expects no ARGFILE, so the one given in the second must not linger.
    resetArguments();
    EXPECT_EQ(start(1, c.command, 1), "") << c.command;
    int status = -1;
    EXPECT_EQ(ArgText("NAME", status), std::optional<std::string>(c.name)) << c.command;
    EXPECT_EQ(ArgText("ARGFILE", status),
              c.argfile ? std::optional<std::string>(c.argfile) : std::nullopt)
        << c.command;
  }
}

TEST_F(WindowTest, LineInterfaceWithForcedExitForcesMinimised) {
  struct Case {
    const char* command;
    int minimisedIn;
    int minimisedOut;
  };
  // The flag is raised from 0 only when the line interface and FORCED-EXIT come together; either
  // alone leaves it as passed in.
  const Case cases[] = {
      {"/INTERFACE=WINDOWS /FORCED-EXIT", 1, 1},
      {"/INTERFACE=WINDOWS /FORCED-EXIT", 0, 0},
      {"-LINE /FORCED-EXIT", 0, 1},
      {"/INTERFACE=L /NOFORCED-EXIT", 0, 1},  // given, whatever its value
      {"/INTERFACE=LINE", 0, 0},
      {"/FORCED-EXIT", 0, 0},
  };
  for (const Case& c : cases) {
    resetArguments();
    resetWindowLayer();
    start(7, c.command, c.minimisedIn);
    EXPECT_EQ(kexWindow.minimised, c.minimisedOut) << c.command << " with " << c.minimisedIn;
  }
}

TEST_F(WindowTest, NormalWindowTakesTheVersionForItsTextWindows) {
  REGVRS(versionForTitle);
  start(7, "/NAME=X", 0);
  EXPECT_EQ(kexWindow.textWindowTitle, "PELMOX  8.4-01");
  // This clears the title but not the registered routine, so the empty title below comes from the
  // minimised start.
  resetWindowLayer();
  start(7, "/NAME=X", 1);
  EXPECT_EQ(kexWindow.textWindowTitle, "");
}

TEST_F(WindowTest, MessageBoxCaptionsAndTexts) {
  struct Case {
    Int4 kind;
    std::string text;
    const char* shown;
  };
  // Trailing blanks, tabs, line ends and NULs go, leading blanks stay, and text after an embedded
  // NUL is cut. Unlisted kinds get an empty caption. The explicit lengths 10 and 7 carry the NULs
  // into the string.
  const Case cases[] = {
      {100, "All done", "Information|All done"},
      {101, "Look out   ", "Warning|Look out"},
      {102, "Error opening PELMOX.LIS          ", "Error|Error opening PELMOX.LIS"},
      {110, "Some help\t\r\n", "Help|Some help"},
      {103, "Odd kind", "|Odd kind"},
      {0, "Zero kind", "|Zero kind"},
      {102, "        ", "Error|"},
      {102, "", "Error|"},
      {101, std::string("abc \0\0\0   ", 10), "Warning|abc"},
      {101, std::string("abc\0def", 7), "Warning|abc"},
      {100, "  lead kept", "Information|  lead kept"},
  };
  for (const Case& c : cases) {
    shownBoxes.clear();
    KexMessageBox(c.kind, c.text);
    // ASSERT stops here if no box was shown, since the next line reads element 0.
    ASSERT_EQ(shownBoxes.size(), 1u) << "kind " << c.kind;
    EXPECT_EQ(shownBoxes[0], c.shown) << "kind " << c.kind;
  }
}

TEST_F(WindowTest, ThereIsNoMessageWindow) {
  // The 9 shows that the call really writes the 0.
  Int4 answer = 9;
  EXPECT_EQ(KexHasMsgWindow(answer), 0);
  EXPECT_EQ(answer, 0);
  KexMsgLine("a line for a window that does not exist");
  EXPECT_TRUE(shownBoxes.empty());
}

}  // namespace
}  // namespace pelmox
