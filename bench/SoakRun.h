// A long run of rounds through the real form, played as a learner plays them, on a display
// system of the run's own whose refreshes come as fast as the event loop takes them: every
// set is checked to be counted in refreshes and every answer to be judged right, and the
// program's resident memory is read after a warm-up and at the end. Shared by the soak
// bench and the soak test.
#pragma once

#include <string>
#include <vector>

namespace velm {
class TVELMf1;
}

namespace bench {

// The refresh period of the run's display system: 60 Hz.
constexpr double kSoakPeriodMs = 1000.0 / 60;

// Puts the run's display system in the real one's place in every frame clock started from
// now on (so before the form is built): it says its refreshes are a real display's, and
// answers each hand-over with the next refresh of a clock of its own, one period on, at
// the event loop's next turn.
void UseSoakDisplay();

struct Soak {
  long sets = 0;                    // sets shown and answered
  long rounds = 0;                  // rounds played to their end
  long grew_kb = 0;                 // resident memory from the end of the warm-up to the end
  std::vector<std::string> faults;  // the first faults found; the run stops at the first
};

// Plays `rounds` rounds of 20 sets on the shown form: Go, an answer to each question as it
// is asked, four in five of them right, and Go again after each round. Memory is first read
// once `warm_up_rounds` have been played.
Soak RunSoak(velm::TVELMf1& form, long rounds, long warm_up_rounds);

}  // namespace bench
