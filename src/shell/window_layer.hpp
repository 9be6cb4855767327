// Window layer of a run without a desktop: at start-up it hands the command string to the
// argument parser and stands in for the minimised system window (no window is created; the
// window handle is the fixed number systemWindowHandle), stores "HWND" and "HINST" as integer
// arguments, and shows message boxes through the platform's message-box sink. The scrolling
// "Message" and "Print" text windows are never opened.
#pragma once
#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// Message-box kinds.
inline constexpr Int4 boxInformation = 100;
inline constexpr Int4 boxWarning = 101;
inline constexpr Int4 boxError = 102;
inline constexpr Int4 boxHelp = 110;

// Handle that stands for the system window: there is no window, but the run goes on as if it
// had been created, so "HWND" is stored with this number.
inline constexpr Int systemWindowHandle = 1;

// State of the window layer.
struct KexWindowState {
  Int instance = 0;             // instance handle kept for later windows
  Int window = 0;               // handle of the system window (0 before KexStart)
  int minimised = 0;            // the flag the system window was "shown" with
  std::string title;            // "%s: System window" with the program name
  std::string textWindowTitle;  // program name, two blanks, version (only when not minimised)
};
inline KexWindowState kexWindow;

// Sets the window layer back to its start state.
void resetWindowLayer();

// Parses PROGRAMNAME and COMMANDSTRING (ParseCmdLine with the count 2), stands in for the
// system window, stores "HWND" (systemWindowHandle) and "HINST" (INSTANCE, low 32 bits) as
// integer arguments; "INTERFACE"=LINE with "FORCED-EXIT" forces MINIMISED to 1. Returns 0.
int KexStart(Int instance, std::string_view programName, std::string_view commandString,
             int minimised);
// Stands in for the creation of the system window titled "<programName>: System window";
// returns its handle (systemWindowHandle).
Int Kexmain(Int instance, std::string_view programName, int minimised);
// Shows a message box of KIND (100 "Information", 101 "Warning", 102 "Error", 110 "Help",
// other kinds an empty caption) with TEXT, a blank-padded field: the text ends at its first
// null character and trailing white space is not shown. Returns when the box is dealt with.
void KexMessageBox(Int4 kind, std::string_view text);
// Sets ANSWER to 1 when the "Message" text window exists, else 0, and returns it; always 0.
Int4 KexHasMsgWindow(Int4& answer);
// Hands TEXT to the "Message" text window; there is none, so nothing happens.
void KexMsgLine(std::string_view text);

}  // namespace pelmox
