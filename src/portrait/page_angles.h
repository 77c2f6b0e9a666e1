#pragma once

#include <numbers>

// The portrait draws and measures its angles with the double nearest pi, as Cairo's arcs do.
// The flow field's own, shorter pi (flow::kPi) belongs to the effect's arithmetic and is not
// the one meant here: the pictures keep their bytes only with this one.
inline constexpr double kPagePi = std::numbers::pi;
inline constexpr double kPageTwoPi = 2 * std::numbers::pi;
