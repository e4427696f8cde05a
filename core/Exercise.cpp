/*
 * Ties the exercise to a display and a random source, and gives the state the start values that
 * DrawSet relies on: three words a set and the length of the list.
 */
#include "core/Exercise.h"

#include <utility>

#include "core/WordList.h"
#include "runtime/Random.h"

namespace velm {

Exercise::Exercise(ExerciseDisplay& display) : Exercise(display, rtl::Random) {}

Exercise::Exercise(ExerciseDisplay& display, RandomSource random)
    : display_(display), random_(std::move(random)) {}

void Exercise::StartUp(const std::function<void()>& prepare_window) {
  state_.FormReady = false;
  state_.RoundRunning = false;
  if (prepare_window) prepare_window();
  FillWordList();
  state_.WordsPerSet = 3;
  // The count is held in eight bits, which the 23 words fit.
  state_.WordsInList = static_cast<std::uint8_t>(kWordList.size());
  state_.FormReady = true;
}

}  // namespace velm
