// SPDX-License-Identifier: MIT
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

#include "console/text/encoding.h"
#include "console/vt/key_decoder.h"

namespace console {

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

// Keeps the first `limit` keys of `queue` and drops the bytes after them, as
// a full keyboard buffer drops the keys that come. Bytes that make no key do
// not count; a key whose rest has not come yet stays.
void bound_type_ahead(InputQueue& queue, std::size_t limit, InputClock::time_point now,
                      const TerminalEncoding& encoding);

}  // namespace console
