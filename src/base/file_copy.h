#pragma once

// Writes the whole content of the open file `from` over the open regular file `to`, from its
// start, cuts `to` to the same length and flushes it to the disk. The space for the new length
// is reserved first, so that a full disk or a file-size limit is found before a byte of `to`
// changes. Returns false at the first failure; `to` may then be partly overwritten.
[[nodiscard]] bool CopyOverFile(int from, int to);
