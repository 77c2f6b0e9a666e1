#pragma once

// The ten-line banner and the twelve-line usage text, on standard output.
void PrintBanner();
void PrintUsage();
