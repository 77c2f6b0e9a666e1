#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/load_result.h"
#include "base/rect.h"
#include "flow/element_set.h"
#include "flow/field_velocity.h"
#include "table/table_compiler.h"
#include "trace/flow_tracer.h"

class BinaryReader;

// One effect in memory: its element lists, the tracer that carries the flow settings and moves
// a point through the elements' field, the table rectangle, the compilation settings and the
// four text sections. Load fills it from an effect file and reports nothing, but records
// whether the file was complete; Save writes the exact mirror of what Load reads.
class EffectDocument {
 public:
  EffectDocument();
  EffectDocument(const EffectDocument&) = delete;
  EffectDocument& operator=(const EffectDocument&) = delete;

  // The four element lists.
  ElementSet& elements() { return elements_; }
  const ElementSet& elements() const { return elements_; }
  // The flow settings record (line count, integrator kind, trace limits, time step, tolerance,
  // trace bounds), the point and generator, the integrator and the traced lines. Its integrator
  // moves its point through forwardField().
  FlowTracer& tracer() { return tracer_; }
  const FlowTracer& tracer() const { return tracer_; }
  // The elements' field at the tracer's point, drawing from the tracer's generator: what the
  // tracer's evaluators are, from construction on.
  FieldVelocity& forwardField() { return forwardField_; }

  // Restores the default settings (bounds, step, steps, adaptive integrator, accuracy 1).
  void Reset();
  // Reads an effect file from `stream`: Reset, clear the elements, then every record in order.
  // Stops at a version word other than 1, at the first short read and at a bad element kind.
  void Load(std::FILE* stream);
  // The same, from a reader over a stream or over bytes in memory.
  void Load(BinaryReader& reader);
  // Writes the whole effect file; returns false when a write came up short.
  [[nodiscard]] bool Save(std::FILE* stream) const;

  // Writes the translation table `request` asks for to `out` (row by row, printing progress),
  // with the engine run as `engine` says. Returns false when a write to `out` came up short;
  // nothing is computed after that row. The cells draw from the tracer's generator and leave
  // it where the last of them did; `point` holds the last cell's end point, and the document
  // gets a fresh integrator of kind `accuracy`.
  [[nodiscard]] bool CompileTable(std::FILE* out, const TableRequest& request,
                                  const EngineOptions& engine);
  // The same, with each row written reported to `progress` instead of printed.
  [[nodiscard]] bool CompileTableTo(std::FILE* out, const TableRequest& request,
                                    const EngineOptions& engine, TableProgress& progress);
  // Every cell of that table in memory, row-major, with where its point ended. Leaves the
  // point and the integrator as they were; the generator moves on as for CompileTable.
  [[nodiscard]] std::vector<TableCell> CompileCellsOf(const TableRequest& request,
                                                      const EngineOptions& engine);

  // True when the last Load read version word 1, every field through `steps`, and no bad
  // element kind. Text sections may have been cut short.
  bool IsComplete() const { return complete; }
  // What the last Load made of its file: complete or not, and where and why it stopped.
  const LoadResult& LastLoad() const { return loadResult; }

  Rect domain;
  int32_t auxInt2 = 0;
  uint8_t auxFlag = 1;
  int32_t auxInt3 = 0x646464;
  int32_t auxInt4 = 0xFFFFFF;
  int32_t auxInt1 = 0;
  std::string author;
  std::string description;
  std::string settings;
  std::string extraInfo;
  int32_t version = 1;
  int32_t steps = 5;
  int32_t accuracy = 1;

 private:
  void LoadFields(BinaryReader& reader);
  // The flow settings record; a short read leaves the tracer untouched, and the line count and
  // the integrator kind take effect through the tracer's setters once the whole record is in.
  void ReadFlowSettings(BinaryReader& reader);
  // What a compilation of this effect starts from.
  CompileJob CurrentCompileJob(const EngineOptions& engine) const;
  // Takes over what a compilation came to: the end point, the generator, a fresh integrator.
  bool Settle(const EngineOutcome& outcome);
  void ReadTexts(BinaryReader& reader);

  // Destroyed in reverse order: the field before the tracer (whose integrator holds the
  // field's evaluators but calls nothing of them while it goes) and the elements last.
  ElementSet elements_;
  FlowTracer tracer_;
  FieldVelocity forwardField_{tracer_.point, elements_, tracer_.random, FieldDirection::kForward};
  bool complete = false;
  LoadResult loadResult;
};
