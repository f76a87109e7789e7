// The bytes the keyboard sent that are not yet taken as keys, and the rule
// that cuts them into keys.
//
// A terminal sends each key as one write: a character, a character after an
// Esc for Alt+key, or an escape sequence for a key without a character. Two
// keys pressed one after the other arrive apart. So each byte keeps the read
// it came in and when that read came, and the first key is decided from the
// bytes, those reads and the time alone (first_key() is a pure function):
//
// - An Esc and the byte after it are Alt+key only when the Esc began a read
//   and that byte came in the same read; an Esc typed behind other keys, or
//   followed by a key that came in a read of its own, is the Esc key.
// - The bytes of one key arrive within kEscapeTimeout of each other. A slow
//   line may split an escape sequence (ESC [ ...) or a multi-byte character
//   across reads, so those wait up to that long for their rest; whatever
//   arrives later starts a new key, and what stood unfinished is decided as
//   it stands (a lone ESC is the Esc key).
#pragma once

#include <chrono>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/encoding.h"
#include "console/key_decoder.h"

namespace console {

using InputClock = std::chrono::steady_clock;

// Milliseconds left until `deadline`, rounded up so that a wait never ends
// before it.
inline int milliseconds_until(InputClock::time_point deadline) {
    const auto left = deadline - InputClock::now();
    if (left <= InputClock::duration::zero()) {
        return 0;
    }
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

// How one byte arrived.
struct Arrival {
    InputClock::time_point at;  // when the read that brought it returned
    bool starts_read = false;   // the first byte of that read
};

// Bytes with their arrivals, from the oldest.
struct InputView {
    std::string_view bytes;
    std::span<const Arrival> arrivals;  // one per byte
};

// What can be said about the first key of the input.
struct KeyStep {
    // `key.consumed` > 0: the first key is decided; its code is -1 for bytes
    // that make no key (they are dropped). 0: not yet, more bytes may finish
    // it, and without them it is decided at `decide_at`.
    DecodedKey key;
    InputClock::time_point decide_at{};
};

// The first key of `input` at the time `now`; InputClock::time_point::max()
// for `now` means no byte will ever come again.
KeyStep first_key(const InputView& input, InputClock::time_point now,
                  const TerminalEncoding& encoding);

class InputQueue {
  public:
    // The bytes of one read, which returned at `at`.
    void add(std::string_view bytes, InputClock::time_point at);
    // Drops the first `count` bytes, taken as a key.
    void take(std::size_t count);
    // Drops every byte from `size` on.
    void truncate(std::size_t size);

    bool empty() const { return bytes_.empty(); }
    std::string_view bytes() const { return bytes_; }
    InputView view() const { return InputView{bytes_, arrivals_}; }

  private:
    std::string bytes_;
    std::vector<Arrival> arrivals_;
};

// How many keys may wait ahead of the program, as many as a PC's keyboard
// buffer holds. The run takes at most two keys a generation, so without a
// bound an Esc typed after a paste of 2,000 characters would take effect
// 50 s later; with it, within about half a second.
inline constexpr std::size_t kTypeAheadKeys = 15;

// Keeps the first `limit` keys of `queue` and drops the bytes after them, as
// a full keyboard buffer drops the keys that come. Bytes that make no key do
// not count; a key whose rest has not come yet stays.
void bound_type_ahead(InputQueue& queue, std::size_t limit, InputClock::time_point now,
                      const TerminalEncoding& encoding);

}  // namespace console
