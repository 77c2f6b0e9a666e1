#pragma once

#include <cstdint>

// A sine made of two parabolas, in integers so that every machine and the design page agree:
// phase 0 .. 65535 is one turn, the result lies in -16384 .. 16384 (0 at phase 0, the peak at
// a quarter turn). Any phase is taken modulo 65536.
int32_t WaveSine(int64_t phase);

// The same curve a quarter turn ahead.
int32_t WaveCosine(int64_t phase);
