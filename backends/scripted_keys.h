// Keys scripted on the command line: Esc presses (--esc-at), each a press at
// its time and its release a tenth of a second later, and the player's keys
// (--key-at), handed to the host as a back end's own clock reaches them (the
// run's clock, pauses included). Both the headless and the window back end
// take their scripted keys from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/host.h"

class ScriptedKeys {
public:
    explicit ScriptedKeys(const HostOptions& options);
    // Hands every key due by `now` to the host, in time order.
    void deliver_until(ClockTime now);

private:
    struct Key {
        ClockTime at;
        bool player;   // a player key, else a scan code for the keyboard port
        uint8_t code;  // the scan code, or the PlayerKey
    };
    std::vector<Key> keys_;
    size_t next_ = 0;
};
