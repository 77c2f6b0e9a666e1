#pragma once

#include <string>

// A small HTML file that sends the browser on to the design page's address, so that --open
// puts only the file's name on xdg-open's command line, never the address and its key. The
// file is readable by its owner only (0600), in a folder of its own (0700) made by mkdtemp
// under the runtime folder given (else under /tmp). Remove, or the destructor, deletes both.
class ForwardingPage {
 public:
  ForwardingPage() = default;
  ~ForwardingPage();
  ForwardingPage(const ForwardingPage&) = delete;
  ForwardingPage& operator=(const ForwardingPage&) = delete;

  // Writes the page for `address`; "" or why not.
  [[nodiscard]] std::string Write(const std::string& runtimeFolder, const std::string& address);
  // The file's path, "" when none is written.
  const std::string& path() const { return path_; }
  void Remove();

 private:
  std::string folder_;
  std::string path_;
};
