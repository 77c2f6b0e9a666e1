#pragma once

class ElementSet;

// Fills `elements` for the added kind's tests: the list at `position` (1 to 3) becomes a list of
// three spirals (the second with a random envelope) and the vortex list holds one vortex. Built
// into the added kind's test binary only, with tests/support/spiral.*.
void PlaceSpirals(ElementSet& elements, int position = 1);
