#include "tests/sim/scripted_random.h"

#include <vector>

#include "sim/random.h"

namespace scripted_random {

std::function<double(long)> source = [](long) { return 0.5; };
long draws = 0;

}  // namespace scripted_random

namespace sim {

namespace {
std::vector<double> window;
}

double uniform_random() {
    return scripted_random::source(scripted_random::draws++);
}

const double* upcoming_draws(int count) {
    window.clear();
    for (int k = 0; k < count; ++k) {
        window.push_back(scripted_random::source(scripted_random::draws + k));
    }
    return window.data();
}

void consume_draws(int count) {
    scripted_random::draws += count;
}

void reset_random() {
    scripted_random::draws = 0;
}

}  // namespace sim
