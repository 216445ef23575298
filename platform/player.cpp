// The player around the show: the show's clock with its pauses, the way to
// a start position on a virtual clock, the end of a part, playing the show
// again, the titles, the player's keys and what its display says. It reads
// the show's position through what the start-up watches, and starts the
// show again through restart_show.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/machine.h"
#include "platform/platform.h"

namespace {

struct Player {
    // The show's clock: the back end's, less the time spent paused. While
    // going to a start position it is a virtual clock of its own from 0, as
    // headless, so the show passes through exactly the states of a run
    // from the start; then it goes on from there on the back end's clock.
    ClockTime base_show = 0;  // show time at base_backend
    ClockTime base_backend = 0;
    bool seeking = false;
    uint16_t seek_target = 0;
    std::optional<ClockTime> seek_time;  // a start given as a show time
    ClockTime virtual_now = 0;
    bool paused = false;
    bool pause_on_arrival = false;     // pause once the start position is reached
    std::optional<int> pending_order;  // a seek asked for, made at the next window
    uint64_t live_frames = 0;          // presented since the start position
};

Player player;

void show_play_state()
{
    if (player.paused) host_backend().set_title("afterglow (paused: Space resumes)");
    else host_backend().set_title("afterglow");
    announce_player_state();
}

// The show's time stands still from now, or goes on from where it stood.
void set_paused(bool paused)
{
    if (paused) player.base_show = host_now();
    player.base_backend = host_backend().now();
    player.paused = paused;
    audio_pause(paused);
    show_play_state();
}

// Starts the show again from the start, going to `start` when given, with
// the window's fullscreen, the volume and the frame log carried over.
[[noreturn]] void start_again(std::optional<uint16_t> start)
{
    Carried carried;
    carried.present = true;
    carried.run_clock = host_backend().now();
    carried.volume = audio_volume();
    carried.muted = audio_muted();
    carried.paused = player.paused || (player.seeking && player.pause_on_arrival);
    carried.log_fd = host_carried_log();
    bool fullscreen = host_backend().fullscreen();
    audio_fade_and_close();
    host_backend().shutdown();
    restart_show(start, carried, fullscreen);
}

// While paused the show's time stands still: the machine waits here, in
// the interrupt window, taking input until the pause ends or the run is
// asked to end.
void wait_while_paused()
{
    constexpr ClockTime poll_period = units_per_second / 100;
    while (player.paused && !host_quit_asked() && !player.pending_order) {
        host_backend().sleep_until(host_backend().now() + poll_period);
        host_backend().poll_events();
    }
}

// Called with the position of each frame presented while going to the start
// position; true (and the show goes on live from here) at the first frame
// that shows it.
bool seek_reached(uint16_t presented_pos)
{
    if (player.seek_time ? player.virtual_now < *player.seek_time : presented_pos < player.seek_target) return false;
    // From this frame on the show goes on live, on the back end's clock.
    player.seeking = false;
    player.base_show = player.virtual_now;
    player.base_backend = host_backend().now();
    audio_seek_done();
    show_play_state();
    // A show paused before it went to another moment stays paused there.
    if (player.pause_on_arrival) set_paused(true);
    player.pause_on_arrival = false;
    return true;
}

// A frame is about to be presented live at `presented_pos`: at the end of a
// part the run ends here, before it.
void check_end(uint16_t presented_pos)
{
    const HostOptions& run = host_options();
    bool first = player.live_frames++ == 0;
    if (!run.end && !run.end_seconds) return;
    if (run.end_seconds ? host_now() < clock_of_seconds(*run.end_seconds) : presented_pos < *run.end) return;
    if (first) {
        // Only a position against a time gets here: the parse compares the rest.
        host_fail(exit_usage, "--end must come after --start: the part would hold no frame (see --help)");
    }
    announce_part_end();
    quit_now();
}

}  // namespace

void player_start(const HostOptions& run, bool paused_on_arrival)
{
    player.pause_on_arrival = paused_on_arrival;
    player.base_backend = host_backend().now();
    if (run.start || run.start_seconds) {
        player.seeking = true;
        player.seek_target = run.start.value_or(0);
        if (run.start_seconds) player.seek_time = clock_of_seconds(*run.start_seconds);
        host_backend().set_title("afterglow (going to the start position)");
    }
}

ClockTime host_now()
{
    if (player.seeking) return player.virtual_now;
    ClockTime backend = player.paused ? player.base_backend : host_backend().now();
    return player.base_show + (backend - player.base_backend);
}

void player_sleep_until(ClockTime t)
{
    if (player.seeking) {
        player.virtual_now = std::max(player.virtual_now, t);
        return;
    }
    if (t > player.base_show) host_backend().sleep_until(player.base_backend + (t - player.base_show));
}

void player_window(bool in_interrupt)
{
    if (in_interrupt) return;
    wait_while_paused();
    if (player.pending_order && !host_quit_asked()) start_again(static_cast<uint16_t>(*player.pending_order << 8));
}

void player_at_exit(int code)
{
    // A show that ended by itself (not by Esc in the hold, nor by a request
    // to quit) plays again.
    if (code == 0 && !host_in_fault_signal() && host_options().loop && !host_quit_asked() &&
        watched_music_pos() >= host_show_facts().end_position && host_on_main_thread())
        start_again(std::nullopt);
}

bool host_seeking() { return player.seeking; }

void announce_player_state()
{
    PlayerState state;
    state.seeking = player.seeking || player.pending_order.has_value();
    state.paused = player.paused || (player.seeking && player.pause_on_arrival);
    state.muted = audio_muted();
    state.volume = static_cast<uint8_t>(audio_volume());
    state.target = player.pending_order ? static_cast<uint16_t>(*player.pending_order << 8) : player.seek_target;
    state.position = watched_music_pos();
    state.show_ms = static_cast<uint32_t>(host_now() / (units_per_second / 1000));
    state.total_ms = static_cast<uint32_t>(host_show_facts().last_frame_seconds * 1000);
    host_backend().player_state(state);
}

bool host_presents_frame(uint64_t index)
{
    uint16_t position = watched_music_pos();
    if (player.seeking && !seek_reached(position)) {
        // The display follows the way there a few times a second of show.
        if (index % 16 == 0) announce_player_state();
        return false;
    }
    check_end(position);
    return true;
}

void host_player_key(PlayerKey key)
{
    switch (key) {
    case PlayerKey::pause:
        // Nothing is presented while going to the start, so there is
        // nothing yet to hold still: the pause begins there.
        if (player.seeking) {
            player.pause_on_arrival = !player.pause_on_arrival;
            announce_player_state();
            return;
        }
        set_paused(!player.paused);
        break;
    case PlayerKey::louder: audio_change_volume(+10); break;
    case PlayerKey::quieter: audio_change_volume(-10); break;
    case PlayerKey::mute: audio_toggle_mute(); break;
    case PlayerKey::previous:
    case PlayerKey::next: {
        // Without a sound card the tune never moves: there is nowhere to go.
        if (host_options().no_sound) return;
        // Presses add up: each goes one order on from the one already asked
        // for, and none past the last (nor back from it).
        int from = watched_music_pos() >> 8;
        if (player.seeking) from = std::max(from, player.seek_target >> 8);
        int order = player.pending_order.value_or(from) + (key == PlayerKey::next ? 1 : -1);
        if (order > host_show_facts().last_start_order) return;
        order = std::max(order, 0);
        const auto target = static_cast<uint16_t>(order << 8);
        if (player.seeking && !player.pending_order && target > watched_music_pos()) {
            // The replay has not passed it yet: it goes straight on there.
            player.seek_target = target;
            player.seek_time.reset();
        } else {
            player.pending_order = order;
        }
        char title[64];
        std::snprintf(title, sizeof title, "afterglow (going to order %d)", order);
        host_backend().set_title(title);
        break;
    }
    }
    announce_player_state();
}

std::string position_text(uint16_t position)
{
    return std::to_string(position >> 8) + ":" + std::to_string(position & 0xFF);
}
