/*
 * Writes a small redirecting page into a new private folder and deletes both again. Write clears
 * any earlier page, then records folder_ and path_ as soon as each exists, so Remove can clean up
 * after a later failure.
 */
#include "pfdtool/forwarding_page.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// write may take only part of the text, so the loop goes on from where it stopped; a count of 0 is
// a failure, not a reason to loop forever.
bool WriteAll(int fd, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t count = write(fd, text.data() + written, text.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    written += static_cast<std::size_t>(count);
  }
  return true;
}

// The address holds only digits, letters, ':', '/', '.' and '#', so it needs no escaping.
std::string PageText(const std::string& address) {
  return "<!doctype html>\n<meta charset=\"utf-8\">\n<meta name=\"referrer\" "
         "content=\"no-referrer\">\n"
         "<meta http-equiv=\"refresh\" content=\"0; url=" +
         address + "\">\n<title>flowtab design</title>\n<a href=\"" + address +
         "\">Open the design page</a>\n";
}

}  // namespace

ForwardingPage::~ForwardingPage() { Remove(); }

std::string ForwardingPage::Write(const std::string& runtimeFolder, const std::string& address) {
  Remove();
  std::string pattern =
      (runtimeFolder.empty() ? std::string("/tmp") : runtimeFolder) + "/flowtab-design-XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr)
    return "cannot make a private folder under " + pattern.substr(0, pattern.rfind('/')) + ": " +
           std::strerror(errno);
  folder_ = name.data();
  const std::string path = folder_ + "/open.html";
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    // Taken before Remove, whose calls may change errno.
    const std::string why = std::strerror(errno);
    Remove();
    return "cannot write " + path + ": " + why;
  }
  path_ = path;
  const bool written = WriteAll(fd, PageText(address));
  // close comes first in the condition so that it runs even after a failed write.
  if (close(fd) != 0 || !written) {
    Remove();
    return "cannot write " + path;
  }
  return "";
}

void ForwardingPage::Remove() {
  // The file goes first, since rmdir deletes only an empty folder.
  if (!path_.empty()) unlink(path_.c_str());
  if (!folder_.empty()) rmdir(folder_.c_str());
  path_.clear();
  folder_.clear();
}
