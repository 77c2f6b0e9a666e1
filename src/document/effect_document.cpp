#include "document/effect_document.h"

#include "document/binary_reader.h"
#include "document/binary_writer.h"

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
  Reset();
  ElementSet::Clear();
  complete = false;
  BinaryReader reader(stream);
  if (!reader.Read(version) || version != 1) return;
  FlowField::Read(reader);
  reader.Read(domain.minX);
  reader.Read(domain.maxX);
  reader.Read(domain.minY);
  reader.Read(domain.maxY);
  reader.Read(auxInt1);
  reader.Read(auxInt2);
  reader.Read(auxInt3);
  reader.Read(auxInt4);
  reader.Read(auxFlag);
  reader.Read(accuracy);
  reader.Read(steps);
  if (reader.failed()) return;
  complete = true;
  ReadTexts(reader);
}

// Each text: a length L, then L bytes; the text ends at the first zero byte among them.
void EffectDocument::ReadTexts(BinaryReader& reader) {
  for (std::string* text : {&author, &description, &settings, &extraInfo}) {
    uint32_t length = 0;
    if (!reader.Read(length) || !reader.ReadText(*text, length)) return;
  }
}

bool EffectDocument::Save(std::FILE* stream) const {
  BinaryWriter writer(stream);
  writer.Write(version);
  FlowField::Write(writer);
  writer.Write(domain.minX);
  writer.Write(domain.maxX);
  writer.Write(domain.minY);
  writer.Write(domain.maxY);
  writer.Write(auxInt1);
  writer.Write(auxInt2);
  writer.Write(auxInt3);
  writer.Write(auxInt4);
  writer.Write(auxFlag);
  writer.Write(accuracy);
  writer.Write(steps);
  for (const std::string* text : {&author, &description, &settings, &extraInfo}) {
    writer.Write(static_cast<uint32_t>(text->size() + 1));
    writer.WriteBytes(text->data(), text->size());
    writer.Write(uint8_t{0});
  }
  return !writer.failed();
}
