// SPDX-License-Identifier: MIT
// What the consoles of both back ends share: drawing goes to a screen model,
// the screen is brought up to the model before every wait, sleep or read,
// and a key without a character is handed on as 0 and then its extended
// code. A back end supplies its model, the showing of it, and its keys; it
// reads a line through its system's own line editing by itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/keys.h"
#include "console/screen_model.h"
#include "console/text/encoding.h"

namespace console {

class ModelConsole : public Console {
  public:
    void clear_screen() override;
    void move_cursor(std::uint8_t column, std::uint8_t row) override;
    void set_bright() override;
    void set_normal() override;
    void write(std::string_view cp852) override;
    bool key_waiting() override;
    int read_key() override;
    void sleep_ms(std::uint16_t ms) override;
    void flush() override;
    std::string read_line() override;

  protected:
    // The model every drawing operation changes.
    virtual ScreenModel& model() = 0;
    // Brings the screen up to the model, ending with the cursor shown or
    // hidden as asked.
    virtual void show(bool show_cursor) = 0;
    // Whether a key can be read without waiting for the user, or the
    // keyboard is gone.
    virtual bool keys_pending() = 0;
    // The next key, waiting for it as long as it takes. False when the
    // keyboard is gone and no key will ever come.
    virtual bool next_key(TypedKey& key) = 0;
    // Takes in the keys that come until `deadline`.
    virtual void take_in_keys_until(InputClock::time_point deadline) = 0;
    // The encoding of what next_key() hands on as sent, which a typed line
    // is kept in.
    virtual const TerminalEncoding& line_encoding() const = 0;

  private:
    // The extended code of a key without a character, after its 0.
    int pending_extended_ = -1;
};

}  // namespace console
