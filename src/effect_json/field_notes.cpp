/*
 * Looks up the description, range and flags of a JSON field by name. The answers come from two
 * sets: a fixed table for the document and for fields that elements share, and a list gathered on
 * first use from the element registry for strength and each kind's own fields. FindFieldNote tries
 * the full dotted name in both, then just its last part, so one row can serve a field wherever it
 * is nested. Neither set changes once built, so the pointers returned stay valid while the program
 * runs.
 */
#include "effect_json/field_notes.h"

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "flow/element_registry.h"
#include "integrate/integrator.h"

namespace {

constexpr int kReadOnly = FieldNote::kReadOnly;
constexpr int kNoDefault = FieldNote::kNoDefault;
constexpr int kPlain = FieldNote::kPlain;
// This flag affects reading as well as description: JsonFieldReader looks it up through
// FindFieldNote to decide whether an integer field also takes true and false.
constexpr int kSwitch = FieldNote::kSwitch;

// The version word is the only thing the loader checks.
constexpr int64_t kFileVersion = 1;

// Each row gives name, description, flags, then whether a range applies and its two ends. Members
// left off take the defaults in FieldNote: no flags and no range. A row with a range therefore has
// to spell out its flags and `true` first, as accuracy does; version uses the same number for both
// ends, so 1 alone fits. Names need to be unique, because the search stops at the first match.
const FieldNote kNotes[] = {
    // The document.
    {"$schema",
     "Where an editor finds this schema, such as the installed effect.schema.json; "
     "pfdtool build ignores it",
     kNoDefault},
    {"complete",
     "Written as false by pfdtool dump when the effect file was cut short; "
     "pfdtool build ignores it",
     kReadOnly},
    {"version", "Version word of the effect file; flowtab reads only version 1", kPlain, true,
     kFileVersion, kFileVersion},
    {"lineCount", "Number of streamline point lists made when the effect is loaded"},
    {"integratorKind",
     "Integrator that traces streamlines: 0 Euler, 1 midpoint, "
     "2 fourth-order Runge-Kutta, 3 adaptive fourth-order Runge-Kutta",
     kPlain, true, INTEGRATOR_EULER, INTEGRATOR_ADAPTIVE_RK4},
    {"maxTracePoints", "Most steps a traced streamline takes after its first one"},
    {"timeStep", "Integrator step size, for tracing and compiling (flowtab -t overrides it)"},
    {"tolerance", "Error tolerance of the adaptive integrator when a streamline is traced"},
    {"traceBounds", "Rectangle of the plane outside which a traced streamline ends"},
    {"elementLists",
     "The four element lists: uniform flows, sources, doublets and vortices, "
     "unless a list's kind says otherwise"},
    {"items", "The list's elements, in order"},
    {"domain", "Rectangle of the plane that the table's cells cover"},
    {"auxInt1", "Kept from the effect file; nothing uses it"},
    {"auxInt2", "Kept from the effect file; nothing uses it"},
    {"auxInt3", "Kept from the effect file; nothing uses it"},
    {"auxInt4", "Kept from the effect file; nothing uses it"},
    {"auxFlag", "Kept from the effect file; nothing uses it"},
    {"accuracy",
     "Integrator flowtab compiles with, coded as integratorKind "
     "(flowtab -i overrides it)",
     kPlain, true, INTEGRATOR_EULER, INTEGRATOR_ADAPTIVE_RK4},
    {"steps",
     "Steps per table cell: each cell takes steps + 1 integrator steps "
     "(flowtab -s overrides it, from 1 up). 0 is compiled as given, one integrator step a cell, "
     "which -s cannot ask for; a negative value would be compiled as 0, so the range stops at 0, "
     "and pfdtool build warns about anything below 1",
     kPlain, true, 0, INT32_MAX},
    {"author", "First text section, shown under Author"},
    {"description", "Second text section, shown under Description"},
    {"settings", "Third text section, shown under Settings"},
    {"extraInfo", "Fourth text section, shown under Extra Info"},
    // Sides of a rectangle and coordinates of a point.
    {"minX", "Smallest x"},
    {"minY", "Smallest y"},
    {"maxX", "Largest x"},
    {"maxY", "Largest y"},
    {"x", "x coordinate"},
    {"y", "y coordinate"},
    // The fields every element has (each kind's entry brings the notes of its own).
    {"position", "Where the element stands; its envelope centres default to it"},
    {"modulated", "Nonzero multiplies the element's velocity by its envelope factor", kSwitch},
    {"modulation",
     "The element's envelope: the product of the terms whose flags are nonzero, "
     "each a function of the distance r from its centre"},
    {"useCosine", "Nonzero enables the cosine term", kSwitch},
    {"useLog", "Nonzero enables the logarithm term", kSwitch},
    {"useExp", "Nonzero enables the exponential term", kSwitch},
    {"useLinear", "Nonzero enables the linear term", kSwitch},
    {"usePower", "Nonzero enables the power term", kSwitch},
    {"useRandom", "Nonzero enables the random term", kSwitch},
    {"cosineExtra1", "Kept with the cosine term; takes no part in the envelope"},
    {"cosineOffset", "Added to the cosine term after scaling"},
    {"cosineAmplitude",
     "Scale of the cosine term, (cos(r * cosineFrequency) + 1) * cosineAmplitude"},
    {"cosineFrequency", "Radians of phase per unit of distance in the cosine term"},
    {"cosineExtra2", "Kept with the cosine term; takes no part in the envelope"},
    {"cosineCentre", "Centre of the cosine term; the element's position when left out", kNoDefault},
    {"logScale", "Scale of the logarithm term, ln(r) * logScale"},
    {"logCentre", "Centre of the logarithm term; the element's position when left out", kNoDefault},
    {"expOffset", "Added to the exponential term after scaling"},
    {"expScale", "Scale of the exponential term, exp(r) * expScale"},
    {"expCentre", "Centre of the exponential term; the element's position when left out",
     kNoDefault},
    {"linearExtra1", "Kept with the linear term; takes no part in the envelope"},
    {"linearOffset", "Added to the linear term after scaling"},
    {"linearScale", "Scale of the linear term, r * linearScale"},
    {"linearExtra2", "Kept with the linear term; takes no part in the envelope"},
    {"linearCentre", "Centre of the linear term; the element's position when left out", kNoDefault},
    {"powerOffset", "Added to the power term after scaling"},
    {"powerScale", "Scale of the power term, pow(r, powerExponent) * powerScale"},
    {"powerExponent", "Exponent of the distance in the power term"},
    {"powerCentre", "Centre of the power term; the element's position when left out", kNoDefault},
    {"randomExtra", "Kept with the random term; takes no part in the envelope"},
    {"randomOffset", "Added to the random term after scaling"},
    {"randomScale", "Scale of the random term, a draw from 0 to 1"},
    {"derived",
     "Constants computed from strength (and angle); written by pfdtool dump, "
     "ignored by pfdtool build",
     kReadOnly},
};

// What the strength means, kind by kind in list order.
const std::string& StrengthNote() {
  // Joins the registry's strength meanings into one phrase: "speed" and "circulation" would give
  // "Speed, circulation". The string is static because KindNotes keeps a bare pointer to its
  // characters.
  static const std::string note = [] {
    std::string text;
    for (const ElementKindInfo& kind : ElementKinds()) {
      // A kind without a meaning is skipped before the separator is added, so it leaves no stray
      // comma.
      if (*kind.strengthMeaning == '\0') continue;
      text += (text.empty() ? "" : ", ") + std::string(kind.strengthMeaning);
    }
    // The guard covers a registry where every meaning is empty. The cast to unsigned char is
    // needed because toupper is undefined for negative char values.
    if (!text.empty())
      text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
  }();
  return note;
}

// What each kind is, what the strength means and the notes each kind brings for fields of its
// own, gathered once.
const std::vector<FieldNote>& KindNotes() {
  static const std::vector<FieldNote> notes = [] {
    // FieldNote stores pointers, not copies, so the strings given to it must outlive this list.
    // That holds for the static string of StrengthNote, and the registry's names and descriptions
    // have to last as long.
    std::vector<FieldNote> gathered{FieldNote{"strength", StrengthNote().c_str()}};
    for (const ElementKindInfo& kind : ElementKinds()) {
      gathered.push_back(FieldNote{kind.name, kind.description});
      for (const ElementKindInfo::FieldNote& note : kind.notes)
        gathered.push_back(FieldNote{note.name, note.description});
    }
    return gathered;
  }();
  return notes;
}

// The shared table is searched first, so a kind's note whose name is already in kNotes is never
// returned. Where two kinds bring the same name, the earlier kind in the registry wins.
const FieldNote* FindExactNote(std::string_view name) {
  for (const FieldNote& note : kNotes) {
    if (name == note.name) return &note;
  }
  for (const FieldNote& note : KindNotes()) {
    if (name == note.name) return &note;
  }
  return nullptr;
}

}  // namespace

const FieldNote* FindFieldNote(std::string_view name) {
  if (const FieldNote* note = FindExactNote(name)) return note;
  // For "traceBounds.minX" the last dot is at 11 and substr(12) leaves "minX". The note found is
  // that of the last part alone: "modulation.cosineCentre.x" yields the plain row of "x", without
  // the kNoDefault of cosineCentre, so a caller that needs the parent's flags has to look the
  // parent up too.
  std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? nullptr : FindExactNote(name.substr(dot + 1));
}
