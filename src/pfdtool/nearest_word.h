#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Suggestions for a mistyped word: the edit distance between two words, and the candidate
// nearest to a word when it is near enough to be what was meant.

// The least number of single-character insertions, deletions, substitutions and swaps of two
// neighbours that turn `a` into `b`.
std::size_t EditDistance(std::string_view a, std::string_view b);

// The candidate nearest to `word` by EditDistance (the first such in `candidates` on a tie),
// or "" when even that one differs by more than a third of the word's length (at least 1,
// at most 3 edits) and does not begin with `word`.
std::string NearestWord(std::string_view word, const std::vector<std::string>& candidates);
