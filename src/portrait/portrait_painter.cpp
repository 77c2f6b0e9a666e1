#include "portrait/portrait_painter.h"

#include <cairo-svg.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "document/effect_document.h"
#include "portrait/displacement_layer.h"
#include "portrait/element_glyphs.h"
#include "portrait/page_arrow.h"
#include "portrait/page_text.h"
#include "portrait/portrait_layout.h"
#include "portrait/portrait_legend.h"
#include "portrait/streamline_tracing.h"
#include "preview/cairo_handles.h"
#include "render/translation_table.h"

namespace {

// The page is laid out for a frame this wide and then drawn scaled to the asked width, so
// that glyphs, words, line widths and arrows keep their size against the frame.
constexpr double kLayoutWidth = 800.0;

// Everything computed before drawing.
struct PortraitContent {
  PortraitLayout layout;
  double scale = 1.0;  // page units per layout unit
  LegendContent legend;
  CairoSurface displacement;
  std::vector<Streamline> lines;
};

double MeasureLegend(const LegendContent& legend, double width) {
  CairoSurface scratch(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1));
  CairoContext cr(cairo_create(scratch.get()));
  return DrawLegend(cr.get(), 0, 0, width, legend, nullptr);
}

double MeasureTitle(const EffectDocument& document, double width) {
  CairoSurface scratch(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1));
  CairoContext cr(cairo_create(scratch.get()));
  return DrawTitle(cr.get(), 0, 0, width, document.author, document.description, nullptr);
}

// How far a portrait has come, in hundredths: the table up to 20, the streamlines up to 50, the
// drawing up to 80 and the writing of the picture after it.
void Report(const PortraitSettings& settings, int64_t hundredths) {
  if (settings.progress != nullptr) settings.progress->Update(hundredths, 100);
}

PortraitContent Compute(EffectDocument& document, const PortraitSettings& settings) {
  PortraitContent content;
  Report(settings, 0);
  content.legend.displacement = settings.displacement;
  content.legend.streamlines = settings.lines > 0;
  AddElementEntries(document, content.legend);
  content.scale = settings.frameWidth / kLayoutWidth;
  if (settings.displacement) {
    const CellEndGrid grid = CompileCellGrid(document, settings.table, settings.engine);
    content.displacement = DisplacementPicture(grid, document.domain, content.legend.longestMove);
    content.legend.tableName = std::string(LayoutName(settings.table.format)) + " " +
                               std::to_string(grid.width) + " x " + std::to_string(grid.height);
  }
  const auto width = static_cast<int32_t>(kLayoutWidth);
  const double legendHeight = MeasureLegend(content.legend, width);
  content.layout =
      PortraitLayout::For(document.domain, width, legendHeight, MeasureTitle(document, width));
  Report(settings, 20);
  const std::vector<Vec2> starts = StreamlineStarts(document, settings.lines);
  content.lines = TraceStreamlines(document, starts, content.layout, [&](std::size_t index) {
    Report(settings, 20 + static_cast<int64_t>(30 * index / starts.size()));
  });
  Report(settings, 50);
  return content;
}

void FrameRectangle(cairo_t* cr, const PortraitLayout& layout) {
  cairo_rectangle(cr, layout.frameLeft, layout.frameTop, layout.frameWidth, layout.frameHeight);
}

void PaintDisplacement(cairo_t* cr, const PortraitLayout& layout, cairo_surface_t* picture) {
  cairo_save(cr);
  FrameRectangle(cr, layout);
  cairo_clip(cr);
  cairo_translate(cr, layout.frameLeft, layout.frameTop);
  cairo_scale(cr, layout.frameWidth / cairo_image_surface_get_width(picture),
              layout.frameHeight / cairo_image_surface_get_height(picture));
  cairo_set_source_surface(cr, picture, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
}

// The line as page points, leaving out points less than half a unit from the last one kept.
std::vector<Vec2> PagePoints(const Streamline& line, const PortraitLayout& layout) {
  std::vector<Vec2> page;
  for (const Vec2& p : line.points) {
    const Vec2 q = layout.ToPage(p);
    if (page.empty() || Length(Difference(q, page.back())) >= 0.5) page.push_back(q);
  }
  return page;
}

// An arrowhead halfway along the line, pointing the way it runs.
void MidwayArrow(cairo_t* cr, const std::vector<Vec2>& page) {
  double total = 0.0;
  for (std::size_t i = 1; i < page.size(); ++i) total += Length(Difference(page[i], page[i - 1]));
  if (total < 12.0) return;
  double walked = 0.0;
  for (std::size_t i = 1; i < page.size(); ++i) {
    const Vec2 step = Difference(page[i], page[i - 1]);
    const double length = Length(step);
    if (walked + length >= total / 2 && length > 0.0) {
      const Vec2 direction{step.x / length, step.y / length};
      const double into = total / 2 - walked;
      DrawArrowHead(
          cr,
          {page[i - 1].x + direction.x * (into + 3.5), page[i - 1].y + direction.y * (into + 3.5)},
          direction, 7.0);
      return;
    }
    walked += length;
  }
}

// The unit direction of the line at point i: along its neighbours, or its one segment at an
// open end.
Vec2 Tangent(const std::vector<Vec2>& page, std::size_t i, bool closed) {
  const std::size_t n = page.size();
  const Vec2& before = i > 0 ? page[i - 1] : closed ? page[n - 1] : page[i];
  const Vec2& after = i + 1 < n ? page[i + 1] : closed ? page[0] : page[i];
  const Vec2 d = Difference(after, before);
  const double length = Length(d);
  return length > 0.0 ? Vec2{d.x / length, d.y / length} : Vec2{0.0, 0.0};
}

// A smooth curve through the points: each segment a cubic whose control points leave its
// ends along the line's direction there, a third of the segment's length out, so that
// unevenly spaced points never make it overshoot.
void SmoothPath(cairo_t* cr, const std::vector<Vec2>& page, bool closed) {
  const std::size_t n = page.size();
  cairo_move_to(cr, page[0].x, page[0].y);
  const std::size_t segments = closed ? n : n - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    const std::size_t next = (i + 1) % n;
    const double third = Length(Difference(page[next], page[i])) / 3.0;
    const Vec2 t0 = Tangent(page, i, closed);
    const Vec2 t1 = Tangent(page, next, closed);
    cairo_curve_to(cr, page[i].x + t0.x * third, page[i].y + t0.y * third,
                   page[next].x - t1.x * third, page[next].y - t1.y * third, page[next].x,
                   page[next].y);
  }
  if (closed) cairo_close_path(cr);
}

void PaintStreamlines(cairo_t* cr, const PortraitContent& content) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 1.2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (const Streamline& line : content.lines) {
    const std::vector<Vec2> page = PagePoints(line, content.layout);
    if (page.size() < 2) continue;
    SmoothPath(cr, page, line.closed);
    cairo_stroke(cr);
    MidwayArrow(cr, page);
  }
}

void Paint(cairo_t* cr, const EffectDocument& document, const PortraitContent& content,
           PageText& text) {
  const PortraitLayout& layout = content.layout;
  cairo_set_source_rgb(cr, 0.12, 0.12, 0.12);
  cairo_paint(cr);
  cairo_scale(cr, content.scale, content.scale);
  DrawTitle(cr, layout.frameLeft, PortraitLayout::kMargin + 18, layout.frameWidth, document.author,
            document.description, &text);
  cairo_set_source_rgb(cr, 0, 0, 0);
  FrameRectangle(cr, layout);
  cairo_fill(cr);
  if (content.displacement) PaintDisplacement(cr, layout, content.displacement.get());
  cairo_save(cr);
  FrameRectangle(cr, layout);
  cairo_clip(cr);
  PaintStreamlines(cr, content);
  DrawElementGlyphs(cr, document, layout);
  cairo_restore(cr);
  cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
  cairo_set_line_width(cr, 1.0);
  cairo_rectangle(cr, layout.frameLeft - 0.5, layout.frameTop - 0.5, layout.frameWidth + 1,
                  layout.frameHeight + 1);
  cairo_stroke(cr);
  DrawLegend(cr, layout.frameLeft, layout.LegendTop(), layout.frameWidth, content.legend, &text);
}

// The PNG of `surface`, keeping the progress bar alive while a large picture is compressed
// (how much is left is not known, so the share done stays where it is).
bool WriteReportedPng(cairo_surface_t* surface, const PortraitSettings& settings, std::FILE* out) {
  struct Target {
    std::FILE* out;
    const PortraitSettings& settings;
  } target{out, settings};
  auto write = [](void* closure, const unsigned char* data, unsigned int length) {
    const Target& to = *static_cast<const Target*>(closure);
    Report(to.settings, 80);
    return CairoWriteToFile(to.out, data, length);
  };
  cairo_surface_flush(surface);
  return cairo_surface_write_to_png_stream(surface, write, &target) == CAIRO_STATUS_SUCCESS;
}

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// The page, `scale` times the layout's size in whole pixels. An SVG page is gathered in
// `svg` so that its words can be added as text when it is complete.
CairoSurface MakeSurface(PortraitFormat format, const PortraitContent& content, std::string& svg) {
  const double width = std::ceil(content.layout.pageWidth * content.scale);
  const double height = std::ceil(content.layout.pageHeight * content.scale);
  if (format == PortraitFormat::kPng) {
    return CairoSurface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width),
                                                   static_cast<int>(height)));
  }
  CairoSurface surface(cairo_svg_surface_create_for_stream(AppendToString, &svg, width, height));
  cairo_svg_surface_set_document_unit(surface.get(), CAIRO_SVG_UNIT_PX);
  return surface;
}

}  // namespace

bool WritePortrait(EffectDocument& document, const PortraitSettings& settings,
                   PortraitFormat format, std::FILE* out) {
  const PortraitContent content = Compute(document, settings);
  if (content.displacement) {
    ThrowWhenOutOfMemory(cairo_surface_status(content.displacement.get()));
    if (cairo_surface_status(content.displacement.get()) != CAIRO_STATUS_SUCCESS) return false;
  }
  std::string svg;
  CairoSurface surface = MakeSurface(format, content, svg);
  ThrowWhenOutOfMemory(cairo_surface_status(surface.get()));
  PageText text(format == PortraitFormat::kSvg);
  {
    CairoContext cr(cairo_create(surface.get()));
    Paint(cr.get(), document, content, text);
    ThrowWhenOutOfMemory(cairo_status(cr.get()));
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return false;
  }
  Report(settings, 80);
  if (format == PortraitFormat::kPng) return WriteReportedPng(surface.get(), settings, out);
  cairo_surface_finish(surface.get());
  ThrowWhenOutOfMemory(cairo_surface_status(surface.get()));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return false;
  const std::string page = FinishSvg(std::move(svg), text.SvgElements());
  return std::fwrite(page.data(), 1, page.size(), out) == page.size();
}
