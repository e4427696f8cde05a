#include "core/Exercise.h"

#include <utility>

#include "runtime/Random.h"

namespace velm {

Exercise::Exercise(ExerciseDisplay& display) : Exercise(display, rtl::Random) {}

Exercise::Exercise(ExerciseDisplay& display, RandomSource random)
    : display_(display), random_(std::move(random)) {}

}  // namespace velm
