#include "document/effect_document.h"

#include "base/record_coding.h"
#include "document/effect_fields.h"
#include "table/console_progress.h"
#include "table/table_compiler.h"

EffectDocument::EffectDocument() { Reset(); }

void EffectDocument::Reset() {
  traceBounds = Rect{0.0, 0.0, 640.0, 480.0};
  domain = traceBounds;
  timeStep = 2.0;
  auxInt2 = 0;
  auxInt4 = 0xFFFFFF;
  auxInt3 = 0x646464;
  auxFlag = 1;
  maxTracePoints = 200;
  steps = 5;
  SetIntegratorKind(INTEGRATOR_ADAPTIVE_RK4);
  accuracy = 1;
}

void EffectDocument::Load(std::FILE* stream) {
  BinaryReader reader(stream);
  Load(reader);
}

void EffectDocument::Load(BinaryReader& reader) {
  Reset();
  ElementSet::Clear();
  complete = false;
  LoadFields(reader);
  loadResult = reader.result();
  loadResult.complete = complete;
  if (!loadResult.stopped) loadResult.offset = reader.offset();
}

void EffectDocument::LoadFields(BinaryReader& reader) {
  reader.SetPlace("the version word");
  if (!reader.Read(version)) return;
  if (version != 1) {
    reader.Stop("version word " + std::to_string(version), 0);
    return;
  }
  reader.SetPlace("the flow settings");
  FlowField::Read(reader);
  reader.SetPlace("the table settings");
  VisitTableSettings(*this, FieldReader{reader});
  if (reader.failed()) return;
  complete = true;
  ReadTexts(reader);
}

// Each text: a length L, then L bytes; the text ends at the first zero byte among them.
void EffectDocument::ReadTexts(BinaryReader& reader) {
  VisitTexts(*this, [&reader](const char* name, std::string& text) {
    if (reader.failed()) return;
    const std::string place = std::string("the ") + name + " text";
    reader.SetPlace(place.c_str());
    uint32_t length = 0;
    if (!reader.Read(length) || !reader.ReadText(text, length)) return;
  });
}

bool EffectDocument::Save(std::FILE* stream) const {
  BinaryWriter writer(stream);
  writer.Write(version);
  FlowField::Write(writer);
  VisitTableSettings(*this, FieldWriter{writer});
  VisitTexts(*this, [&writer](const char*, const std::string& text) {
    writer.Write(static_cast<uint32_t>(text.size() + 1));
    writer.WriteBytes(text.data(), text.size());
    writer.Write(uint8_t{0});
  });
  return !writer.failed();
}

bool EffectDocument::CompileTable(std::FILE* out, int32_t tableWidth, int32_t tableHeight,
                                  int32_t format, const std::string& tableName, int32_t outOfBounds,
                                  int32_t mapX, int32_t mapY, int32_t blend) {
  ConsoleProgress progress;
  return CompileTable(out, tableWidth, tableHeight, format, tableName, outOfBounds, mapX, mapY,
                      blend, progress);
}

bool EffectDocument::CompileTable(std::FILE* out, int32_t tableWidth, int32_t tableHeight,
                                  int32_t format, const std::string& tableName, int32_t outOfBounds,
                                  int32_t mapX, int32_t mapY, int32_t blend,
                                  TableProgress& progress) {
  TableRequest request;
  request.tableWidth = tableWidth;
  request.tableHeight = tableHeight;
  request.format = static_cast<TableFormat>(format);
  request.tableName = tableName;
  request.outOfBounds = static_cast<OutOfBoundsMode>(outOfBounds);
  request.mapX = mapX;
  request.mapY = mapY;
  request.blend = blend;
  return CompileTableTo(out, request, progress);
}

bool EffectDocument::CompileTableTo(std::FILE* out, const TableRequest& request,
                                    TableProgress& progress) {
  bool written =
      ::CompileTable(out, request, CurrentCompileSettings(), elements(), point, progress);
  // The compile integrated with an integrator of its own; the document gets a fresh one over
  // the forward field, as after any change of integrator kind.
  SetIntegratorKind(accuracy);
  return written;
}

std::vector<TableCell> EffectDocument::CompileCellsOf(const TableRequest& request) {
  return ::CompileCells(request, CurrentCompileSettings(), elements());
}

CompileSettings EffectDocument::CurrentCompileSettings() const {
  return CompileSettings{domain, steps, timeStep, accuracy, tolerance};
}
