// Esc presses scripted on the command line (--esc-at): each a press at its
// show time and its release a tenth of a second later, handed to the host as
// a back end's clock reaches them. Both the headless and the window back end
// take their scripted keys from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/host.h"

class ScriptedKeys {
public:
    explicit ScriptedKeys(const std::vector<double>& esc_at);
    // Hands every key due by `now` to the host, in time order.
    void deliver_until(ClockTime now);

private:
    struct Key {
        ClockTime at;
        uint8_t code;
    };
    std::vector<Key> keys_;
    size_t next_ = 0;
};
