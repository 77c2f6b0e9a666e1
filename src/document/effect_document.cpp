/*
 * Loads, saves and compiles one effect. Load and Save pass the same visitor functions a
 * FieldReader or a FieldWriter, so both follow one order of fields. A compilation starts from a
 * job drawn from the document and the tracer, and its outcome, above all the advanced generator,
 * is put back into the tracer.
 */
#include "document/effect_document.h"

#include "base/record_coding.h"
#include "document/effect_fields.h"
#include "table/console_progress.h"
#include "table/table_compiler.h"

EffectDocument::EffectDocument() {
  // The evaluators are connected before Reset sets the integrator kind, because the integrator
  // works through them.
  tracer_.velocityX = &forwardField_.X();
  tracer_.velocityY = &forwardField_.Y();
  Reset();
}

// Leaves the elements, the texts, `version` and `auxInt1` as they are; Load clears the elements
// itself.
void EffectDocument::Reset() {
  tracer_.traceBounds = Rect{0.0, 0.0, 640.0, 480.0};
  domain = tracer_.traceBounds;
  tracer_.timeStep = 2.0;
  auxInt2 = 0;
  auxInt4 = 0xFFFFFF;
  auxInt3 = 0x646464;
  auxFlag = 1;
  tracer_.maxTracePoints = 200;
  steps = 5;
  // Tracing goes by this kind, compiling by `accuracy`, so the defaults of the two may differ.
  tracer_.SetIntegratorKind(INTEGRATOR_ADAPTIVE_RK4);
  accuracy = 1;
}

void EffectDocument::Load(std::FILE* stream) {
  BinaryReader reader(stream);
  Load(reader);
}

void EffectDocument::Load(BinaryReader& reader) {
  Reset();
  elements_.Clear();
  // Cleared first, so that every early return from LoadFields leaves the document marked
  // incomplete.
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
  ReadFlowSettings(reader);
  elements_.Read(reader);
  reader.SetPlace("the table settings");
  VisitTableSettings(*this, FieldReader{reader});
  if (reader.failed()) return;
  // Set before the texts are read: a file cut short inside them still counts as complete.
  complete = true;
  ReadTexts(reader);
}

void EffectDocument::ReadFlowSettings(BinaryReader& reader) {
  const int32_t oldLineCount = tracer_.lineCount;
  const int32_t oldKind = tracer_.integratorKind;
  VisitFlowSettings(tracer_, FieldReader{reader});
  const int32_t storedLineCount = tracer_.lineCount;
  const int32_t storedKind = tracer_.integratorKind;
  // The visitor has overwritten both fields directly. The old values go back so that the setters
  // make the change themselves: with 1 line in the tracer and 4 in the file, the count returns to
  // 1 before SetLineCount(4). After a short read the old pair simply stays.
  tracer_.lineCount = oldLineCount;
  tracer_.integratorKind = oldKind;
  if (reader.failed()) return;
  tracer_.SetLineCount(storedLineCount);
  tracer_.SetIntegratorKind(storedKind);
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
  VisitFlowSettings(tracer_, FieldWriter{writer});
  elements_.Write(writer);
  VisitTableSettings(*this, FieldWriter{writer});
  VisitTexts(*this, [&writer](const char*, const std::string& text) {
    // The stored length includes the closing zero: "abc" is written as length 4 and four bytes, an
    // empty text as length 1 and a single zero.
    writer.Write(static_cast<uint32_t>(text.size() + 1));
    writer.WriteBytes(text.data(), text.size());
    writer.Write(uint8_t{0});
  });
  return !writer.failed();
}

bool EffectDocument::CompileTable(std::FILE* out, const TableRequest& request,
                                  const EngineOptions& engine) {
  return Settle(::CompileTable(out, request, CurrentCompileJob(engine), elements()));
}

bool EffectDocument::CompileTableTo(std::FILE* out, const TableRequest& request,
                                    const EngineOptions& engine, TableProgress& progress) {
  return Settle(::CompileTable(out, request, CurrentCompileJob(engine), elements(), progress));
}

bool EffectDocument::Settle(const EngineOutcome& outcome) {
  // When no cell was computed there is no end point to take, and the tracer keeps its own. The
  // generator is taken over in either case.
  if (outcome.computedAny) tracer_.point = outcome.lastPoint;
  tracer_.random = outcome.random;
  // The compile integrated with an integrator of its own; the document gets a fresh one over
  // the forward field, as after any change of integrator kind.
  tracer_.SetIntegratorKind(accuracy);
  return outcome.complete;
}

std::vector<TableCell> EffectDocument::CompileCellsOf(const TableRequest& request,
                                                      const EngineOptions& engine) {
  CompiledCells compiled = ::CompileCells(request, CurrentCompileJob(engine), elements());
  // Only the generator is carried on, so a second call for an effect that draws random numbers
  // continues the sequence instead of repeating it.
  tracer_.random = compiled.random;
  return std::move(compiled.cells);
}

// The time step, tolerance and generator come from the tracer, the rest from the document. The
// tracer's integrator kind is left out, since `accuracy` picks the integrator of a compilation.
CompileJob EffectDocument::CurrentCompileJob(const EngineOptions& engine) const {
  return CompileJob{CompileSettings{domain, steps, tracer_.timeStep, accuracy, tracer_.tolerance},
                    engine, tracer_.random};
}
