#pragma once

#include <cstdint>
#include <string_view>

// What the effect schema says about a field of the JSON form: a one-line description of what
// the field does, the range flowtab accepts where that is narrower than the field's type, and
// whether the field has a default of its own.
struct FieldNote {
  enum Flag : int {
    kPlain = 0,
    // Written by pfdtool dump and ignored by pfdtool build; no default.
    kReadOnly = 1,
    // Its value when left out follows from other keys, so neither it nor a key under it has
    // a default.
    kNoDefault = 2,
    // A 0/1 switch (any nonzero value counts as on); pfdtool build also takes true and false,
    // and writes them back as 1 and 0.
    kSwitch = 4,
  };

  const char* name;  // the dotted name within its record, or a last part that many fields share
  const char* description;
  int flags = kPlain;
  bool limited = false;  // minimum and maximum apply
  int64_t minimum = 0;
  int64_t maximum = 0;
};

// The note of a dotted field name ("modulation.cosineCentre.x"): the note of the whole name,
// else the note of its last part ("x"); null when there is neither.
const FieldNote* FindFieldNote(std::string_view name);
