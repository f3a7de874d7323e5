/*
 * Tells from a file's length how much of its picture it holds.
 */
#include "files/datafile.h"

filereading readingof(datakind kind, int16_t rr, int64_t length) {
  if (!readablestep(rr)) return {filestate::damaged, 0, 0};
  const int32_t whole = wholepicture(rr);
  const int64_t words = length / 2 - headerwords(kind);
  if (words >= whole) return {filestate::complete, whole, whole};
  // A length short of the header counts as 0 words.
  return {filestate::incomplete, words < 0 ? 0 : int32_t(words), whole};
}
