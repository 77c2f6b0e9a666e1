/*
 * Finds paths by plain string search, without an XML parser. ReadSvgPaths cuts out each tag,
 * Attribute picks its style and data, and ReadData turns the data into points, which WindingNumber
 * can then test.
 */
#include "support/svg_paths.h"

#include <cstdlib>

namespace {

// The value of attribute `name` in the tag text, or empty.
std::string Attribute(const std::string& tag, const std::string& name) {
  // The leading space keeps a search for "d" from matching the end of id="; the 3 added below
  // skips the space, the equals sign and the quote.
  const std::size_t at = tag.find(" " + name + "=\"");
  if (at == std::string::npos) return {};
  const std::size_t start = at + name.size() + 3;
  return tag.substr(start, tag.find('"', start) - start);
}

void ReadData(const std::string& d, SvgPath& path) {
  const char* p = d.c_str();
  std::vector<double> numbers;
  while (*p != '\0') {
    if (*p == 'Z' || *p == 'z') path.closed = true;
    if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '.') {
      char* end = nullptr;
      numbers.push_back(std::strtod(p, &end));
      p = end;
      continue;
    }
    ++p;
  }
  // Numbers pair up in order whatever the command letter: "M 1 2 L 3 4" gives (1, 2) and (3, 4).
  for (std::size_t i = 0; i + 1 < numbers.size(); i += 2)
    path.points.push_back({numbers[i], numbers[i + 1]});
}

}  // namespace

std::vector<SvgPath> ReadSvgPaths(const std::string& svg) {
  std::vector<SvgPath> paths;
  std::size_t at = 0;
  while ((at = svg.find("<path", at)) != std::string::npos) {
    const std::size_t end = svg.find('>', at);
    const std::string tag = svg.substr(at, end - at);
    SvgPath path;
    path.style = Attribute(tag, "style");
    ReadData(Attribute(tag, "d"), path);
    // The path is inside when the nearest <clipPath before it has not been closed again.
    const std::size_t clipOpen = svg.rfind("<clipPath", at);
    const std::size_t clipClose = svg.rfind("</clipPath>", at);
    path.inClipPath =
        clipOpen != std::string::npos && (clipClose == std::string::npos || clipClose < clipOpen);
    paths.push_back(std::move(path));
    at = end;
  }
  return paths;
}

int WindingNumber(const std::vector<SvgPoint>& points, double x, double y) {
  int winding = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const SvgPoint& a = points[i];
    const SvgPoint& b = points[(i + 1) % points.size()];
    // Positive when (x, y) lies left of a to b. For the square (0,0), (2,0), (2,2), (0,2) and the
    // point (1,1), the edge rising at x = 2 gives 2 and counts +1; the falling edge also gives 2
    // and counts nothing, so the result is 1.
    const double side = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
    if (a.y <= y && b.y > y && side > 0) ++winding;
    if (a.y > y && b.y <= y && side < 0) --winding;
  }
  return winding;
}
