// Sink of the message boxes that the program would show on a desktop: each box is written as
// one line "Caption: text" to standard error, or handed to a sink that a test installed.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace pelmox {

using MessageSink = std::function<void(std::string_view caption, std::string_view text)>;

// Shows a message box: the sink in force gets the caption and text.
void showMessageBox(std::string_view caption, std::string_view text);
// Installs a sink (an empty function restores standard error).
void setMessageSink(MessageSink sink);

}  // namespace pelmox
