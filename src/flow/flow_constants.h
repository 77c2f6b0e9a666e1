#pragma once

// The flow field works with pi = 3.14159265358979 and with these doubles formed from it.
// They are written out so that no build can round them differently.
namespace flow {
inline constexpr double kPi = 3.14159265358979;
inline constexpr double kOneOver2Pi = 0.1591549430918955;
inline constexpr double kOneOverPi = 0.318309886183791;
inline constexpr double kOneOver4Pi = 0.07957747154594776;
inline constexpr double kPiOver20 = 0.1570796326794895;
// 1/32767, the scale of a random draw.
inline constexpr double kOneOver32767 = 3.051850947599719e-05;
}  // namespace flow
