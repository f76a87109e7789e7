// The run's random numbers: MT19937 seeded with 0 just before the first draw.
#pragma once

namespace sim {

// A real in [0, 1): the next 32-bit output u of the generator, as u / 2^32.
double uniform_random();

// For loops that must not pay a call per draw: a look at the next `count`
// draws (at most kMaxUpcomingDraws) without taking them. consume_draws(n) then
// takes the first n of them, exactly as n calls of uniform_random() would.
inline constexpr int kMaxUpcomingDraws = 1024;
const double* upcoming_draws(int count);
void consume_draws(int count);

// Back to the state before the first draw, so that a test can replay a
// history from its start. The program itself never calls this.
void reset_random();

}  // namespace sim
