// The player's on-screen display, which the window and the page draw over
// the picture and never into the show's screen: on a seek its target and a
// progress bar, on pause a pause sign that stays, on a change of volume or
// muting a short bar, the position (o: order:row and the time of the
// show's length) and a card of every key (? or F1). It is laid out
// on the picture's own 320 x 200 pixels in a pixel font of its own, in the
// brightest and darkest colours of the show's palette, so it scales with the
// picture and reads at any window size. Reads the machine's PlayerState and
// the DAC; writes a layer of 320 x 200 pixels with alpha.
#pragma once

#include <cstdint>

#include "platform/host.h"

class PlayerDisplay {
public:
    // `page`: the card lists the page's keys rather than the window's.
    explicit PlayerDisplay(bool page = false) : page_(page) {}
    // The machine's state as it last said it, at `now_ms` on the window's clock.
    void update(const PlayerState& state, uint32_t now_ms);
    // The position for two seconds; asked again while shown, it stays up
    // until asked once more.
    void show_position(uint32_t now_ms);
    void toggle_card();
    // What stays up until asked again, for a display that takes over from
    // another (the page's next instance).
    bool position_kept() const { return position_kept_; }
    bool card_shown() const { return card_; }
    void keep(bool position, bool card)
    {
        position_kept_ = position;
        card_ = card;
    }
    // Draws what shows at `now_ms` into `layer` (0xAARRGGBB; alpha 0 where
    // the picture shows through); false, and the layer untouched, when
    // nothing shows.
    bool draw(uint32_t now_ms, const uint8_t* dac, uint32_t* layer) const;
    // True while what it shows changes with time alone (a fade, a timeout).
    bool changing(uint32_t now_ms) const;

private:
    PlayerState state_;
    bool known_ = false;
    uint32_t level_until_ = 0;  // the volume's bar shows until then
    uint32_t seek_until_ = 0;   // the seek's target shows until then (after it landed)
    uint32_t position_until_ = 0;
    bool position_kept_ = false;
    bool card_ = false;
    bool page_ = false;
    uint32_t last_ms_ = 0;
};
