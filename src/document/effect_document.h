#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/load_result.h"
#include "base/rect.h"
#include "document/flow_field.h"
#include "table/table_compiler.h"

// One effect in memory: the flow field, the table rectangle, the compilation settings and the
// four text sections. Load fills it from an effect file and reports nothing, but records
// whether the file was complete; Save writes the exact mirror of what Load reads.
class EffectDocument : public FlowField {
 public:
  EffectDocument();
  ~EffectDocument() override = default;

  // Restores the default settings (bounds, step, steps, adaptive integrator, accuracy 1).
  void Reset();
  // Reads an effect file from `stream`: Reset, clear the elements, then every record in order.
  // Stops at a version word other than 1, at the first short read and at a bad element kind.
  void Load(std::FILE* stream);
  // The same, from a reader over a stream or over bytes in memory.
  void Load(BinaryReader& reader);
  // Writes the whole effect file; returns false when a write came up short.
  bool Save(std::FILE* stream) const;

  // Writes a translation table of the effect to `out` (row by row, printing progress).
  // Returns false when a write to `out` came up short; nothing is computed after that row.
  bool CompileTable(std::FILE* out, int32_t tableWidth, int32_t tableHeight, int32_t format,
                    const std::string& tableName, int32_t outOfBounds, int32_t mapX, int32_t mapY,
                    int32_t blend);
  // The same, reporting each row written to `progress` instead of printing it.
  bool CompileTable(std::FILE* out, int32_t tableWidth, int32_t tableHeight, int32_t format,
                    const std::string& tableName, int32_t outOfBounds, int32_t mapX, int32_t mapY,
                    int32_t blend, TableProgress& progress);

  // The same table for `request`, with each row written reported to `progress` instead of
  // printed; the document is left as CompileTable leaves it.
  bool CompileTableTo(std::FILE* out, const TableRequest& request, TableProgress& progress);
  // Every cell of that table in memory, row-major, with where its point ended. Leaves the
  // point, the evaluators and the integrator as they were.
  std::vector<TableCell> CompileCellsOf(const TableRequest& request);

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
  // The settings of this effect that a compilation uses.
  CompileSettings CurrentCompileSettings() const;
  void ReadTexts(BinaryReader& reader);

  bool complete = false;
  LoadResult loadResult;
};
