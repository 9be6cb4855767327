// Test support shared by the test programs: a fresh temporary folder that lives as long as
// the object, made the current folder meanwhile when asked, and removed with everything in
// it at the end, so that no test sees another test's files.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace pelmox::testing {

class TemporaryFolder {
 public:
  // Whether the folder is the current folder while the object lives.
  enum class Enter { No, Yes };

  // Makes the folder TAG + six random characters below the system's temporary folder and,
  // with Enter::Yes, changes into it; throws std::runtime_error when it cannot be made.
  explicit TemporaryFolder(std::string_view tag, Enter enter = Enter::No) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(tag) + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("no temporary folder could be made from " + pattern);
    path_ = pattern;
    if (enter == Enter::Yes) {
      previous_ = std::filesystem::current_path();
      std::filesystem::current_path(path_);
    }
  }
  // Changes back to the folder that was current before (Enter::Yes), then removes the folder.
  ~TemporaryFolder() {
    std::error_code ignored;
    if (!previous_.empty()) std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  // The folder's path, also as a text.
  const std::filesystem::path& path() const { return path_; }
  operator const std::filesystem::path&() const { return path_; }
  std::string string() const { return path_.string(); }
  // The path of NAME in the folder.
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;  // the folder to change back to; empty when not entered
};

}  // namespace pelmox::testing
