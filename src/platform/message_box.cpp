// Message boxes of a headless run: "Caption: text" on standard error, or to a test's sink.
#include "platform/message_box.hpp"

#include <cstdio>

namespace pelmox {
namespace {

MessageSink& sinkInForce() {
  static MessageSink sink;
  return sink;
}

}  // namespace

void showMessageBox(std::string_view caption, std::string_view text) {
  if (sinkInForce()) {
    sinkInForce()(caption, text);
    return;
  }
  std::fprintf(stderr, "%.*s: %.*s\n", int(caption.size()), caption.data(), int(text.size()),
               text.data());
  std::fflush(stderr);
}

void setMessageSink(MessageSink sink) { sinkInForce() = std::move(sink); }

}  // namespace pelmox
