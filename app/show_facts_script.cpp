// Writes the show's facts (show/show.h) as the page's first script,
// show-facts.js beside the module's, so that the page has them as
// afterglowShowFacts from the start, before the module has loaded (a click
// while it loads opens the sound at once): the rate an audio context plays
// the tune at, the last order a play may go to, the show's length and when
// each order begins.
#include <cstdio>
#include <string>

#include "show/show.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: show_facts_script OUTPUT.js\n");
        return 64;
    }
    std::string starts;
    for (int order = 0; order <= show_facts.end_order(); ++order) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%s%.6f", order ? ", " : "", show_facts.order_start_seconds(order));
        starts += seconds;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out,
                 "// The show's facts, written by the module's build from the show's own record.\n"
                 "window.afterglowShowFacts = Object.freeze({\n"
                 "  tuneRate: %u,  // frames of the tune a second\n"
                 "  endPosition: %u,  // order << 8 | row: the show ends as it begins\n"
                 "  lastStartOrder: %u,  // the last order a play may start at or go to\n"
                 "  lastFrameSeconds: %.6f,  // show time of the show's last frame\n"
                 "  orderStartSeconds: Object.freeze([%s]),  // when each order begins\n"
                 "});\n",
                 show_facts.tune_rate, show_facts.end_position, show_facts.last_start_order,
                 show_facts.last_frame_seconds, starts.c_str());
    if (std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
