/*
 * Replaces the display's word list with the built-in words, in order.
 */
#include "core/WordList.h"

#include "core/Exercise.h"

namespace velm {

void Exercise::FillWordList() {
  display_.ClearWordList();
  for (const char* word : kWordList) display_.AddWordListLine(word);
}

}  // namespace velm
