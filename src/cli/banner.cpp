/*
 * Prints two fixed blocks of text to standard output, entry by entry, with the layout held
 * entirely in the strings.
 */
#include "cli/banner.h"

#include <cstdio>

namespace {

// fputs adds no newline, so each entry must bring its own. The loops below take their length from
// the arrays, so an entry can be added without changing a count.
const char* const kBanner[] = {
    "        ----------------------------------------------------------------\n",
    "             F l o w t a b  A l p h a 2  D O S  C o m p i l e r     \n",
    "                                                                        \n",
    "               T h e  f l o w t a b  d e v e l o p e r s                \n",
    "   Copyright (c) 2026 the flowtab developers. Free to use and share.    \n",
    "                                                                        \n",
    "        Mail: maintainers@flowtab.invalid  bugs@flowtab.invalid         \n",
    "                     Web:  https://flowtab.invalid/                     \n",
    "               Effects:  https://flowtab.invalid/effects/               \n",
    "        ----------------------------------------------------------------\n",
};

// Values between asterisks are the defaults. The second entry ends in two newlines, so the twelve
// entries fill thirteen lines, one of them empty. The ranges and defaults are plain text here:
// changing one changes what is printed, not what an option accepts.
const char* const kUsage[] = {
    "Usage      :   flowtab infile.pfd <outfile.tab [options]>\n",
    "               If only infile.pfd is specified, its info is shown. Options:\n\n",
    "-f<1,2,3>  :   Format... *DOS/Cthugha97*, Linux/Macintosh, Cthugha-4-Winamp\n",
    "-b<0-127>  :   Blend to use if Cthugha-4-Winamp format. Default is *12*\n",
    "-x<nnnn>   :   Size in x-direction if Linux/Mac format. Default is *320*\n",
    "-y<nnnn>   :   Size in y-direction if Linux/Mac format. Default is *204*\n",
    "-o<1,2,3,4>:   Out of bounds handling: *wrap*, to boundary, still, map to point\n",
    "-X<nnnn>   :   If option of map to... x-coordinate. Default is *0*\n",
    "-Y<nnnn>   :   If option of map to... y-coordinate. Default is *0*\n",
    "-i<1,2,3>  :   (Override pfd file) Accuracy of movement... Less, Normal, Best\n",
    "-t<n.nnn>  :   (Override pfd file) Time step e.g. -t21.1973\n",
    "-s<nnnn>   :   (Override pfd file) Number of steps/speed e.g. -s6\n",
};

}  // namespace

void PrintBanner() {
  for (const char* line : kBanner) std::fputs(line, stdout);
}

void PrintUsage() {
  for (const char* line : kUsage) std::fputs(line, stdout);
}
