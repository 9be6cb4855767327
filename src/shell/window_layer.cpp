// Window layer of a run without a desktop: start-up (argument parsing, the stand-in system
// window and the "HWND"/"HINST" arguments) and message boxes written through the platform's
// message-box sink. The error box's beep has no counterpart here.
#include "shell/window_layer.hpp"

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/message_box.hpp"
#include "shell/argument_parser.hpp"
#include "shell/c_text.hpp"
#include "shell/routine_registry.hpp"

namespace pelmox {

void resetWindowLayer() { kexWindow = KexWindowState{}; }

Int Kexmain(Int instance, std::string_view programName, int minimised) {
  kexWindow.title = std::string(programName) + ": System window";
  kexWindow.minimised = minimised;
  return systemWindowHandle;
}

int KexStart(Int instance, std::string_view programName, std::string_view commandString,
             int minimised) {
  const std::vector<std::string> texts = {std::string(programName), std::string(commandString)};
  ParseCmdLine(programName, 2, texts);

  if (ArgGiven("INTERFACE") == 1 && ArgGiven("FORCED-EXIT") == 1) {
    int status = 0;
    const std::optional<std::string> interfaceValue = ArgText("INTERFACE", status);
    if (interfaceValue && KeyMatch("LINE", *interfaceValue) != 0) minimised = 1;
  }

  const Int window = Kexmain(instance, programName, minimised);
  if (window == 0) return 0;
  kexWindow.window = window;
  kexWindow.instance = instance;
  // Handles are stored as 32-bit integers: the low 32 bits of each.
  SetIntArg("HWND", Int4(std::uint32_t(window)));
  SetIntArg("HINST", Int4(std::uint32_t(instance)));

  if (minimised == 1) return 0;
  // A normally shown system window would get its text windows titled with the version.
  const std::optional<std::string> version = VersionText("Version_0", "Version");
  kexWindow.textWindowTitle = std::string(programName) + "  " + version.value_or("");
  return 0;
}

void KexMessageBox(Int4 kind, std::string_view text) {
  std::string_view shown = upToNul(text);
  while (!shown.empty() && isWhite(shown.back())) shown.remove_suffix(1);
  std::string_view caption;
  switch (kind) {
    case boxInformation: caption = "Information"; break;
    case boxWarning: caption = "Warning"; break;
    case boxError: caption = "Error"; break;
    case boxHelp: caption = "Help"; break;
    default: caption = ""; break;
  }
  showMessageBox(caption, shown);
}

Int4 KexHasMsgWindow(Int4& answer) {
  answer = 0;
  return answer;
}

void KexMsgLine(std::string_view text) {}

}  // namespace pelmox
