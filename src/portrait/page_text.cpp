/*
 * Show either draws at once or keeps a run, depending on the flag given at construction. Kept runs
 * become markup in SvgElements, which FinishSvg splices into the finished document. Since they
 * land outside Cairo's own transforms, positions and sizes are stored in device units.
 */
#include "portrait/page_text.h"

#include <cmath>
#include <cstdio>

namespace {

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Clamps before scaling, so 0.88 gives 224 and anything above 1 gives 255.
int Channel(double v) {
  return static_cast<int>(std::lround(std::fmin(std::fmax(v, 0.0), 1.0) * 255));
}

}  // namespace

void PageText::Show(cairo_t* cr, const std::string& text, double size, bool bold) {
  if (!asSvgText_) {
    cairo_show_text(cr, text.c_str());
    return;
  }
  if (!cairo_has_current_point(cr)) return;
  Run run{};
  cairo_get_current_point(cr, &run.x, &run.y);
  cairo_user_to_device(cr, &run.x, &run.y);
  double across = size;
  double down = 0.0;
  // A distance ignores the translation, so the length of the transformed vector is the font size
  // under the current scale.
  cairo_user_to_device_distance(cr, &across, &down);
  run.size = std::hypot(across, down);
  run.bold = bold;
  double alpha = 1.0;
  // A source that is not a plain colour has no rgba to read, and the run is then white.
  if (cairo_pattern_get_rgba(cairo_get_source(cr), &run.r, &run.g, &run.b, &alpha) !=
      CAIRO_STATUS_SUCCESS) {
    run.r = run.g = run.b = 1.0;
  }
  run.text = text;
  runs_.push_back(run);
}

std::string PageText::SvgElements() const {
  std::string out;
  for (const Run& run : runs_) {
    char head[256];
    std::snprintf(head, sizeof head,
                  "<text x=\"%.2f\" y=\"%.2f\" font-family=\"DejaVu Sans, sans-serif\" "
                  "font-size=\"%.2f\"%s fill=\"rgb(%d,%d,%d)\" xml:space=\"preserve\">",
                  run.x, run.y, run.size, run.bold ? " font-weight=\"bold\"" : "", Channel(run.r),
                  Channel(run.g), Channel(run.b));
    out += head + Escaped(run.text) + "</text>\n";
  }
  return out;
}

std::string FinishSvg(std::string svg, const std::string& elements) {
  const std::string pixelated = "<image style=\"image-rendering:pixelated\" ";
  // The search resumes after the inserted text, which itself starts with the searched tag and
  // would otherwise be matched for ever.
  for (std::size_t at = svg.find("<image "); at != std::string::npos;
       at = svg.find("<image ", at + pixelated.size())) {
    svg.replace(at, 7, pixelated);
  }
  const std::size_t end = svg.rfind("</svg>");
  if (end != std::string::npos) svg.insert(end, elements);
  return svg;
}
