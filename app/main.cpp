// The executable: the host comes up from the command line, then hands over
// to the runtime, which never returns.
#include "platform/host.h"
#include "runtime/runtime.h"
#include "show/show.h"

int main(int argc, char** argv)
{
    host_set_command_line(argc, argv);
    host_start(parse_options(argc, argv));
    host_watch_show(&music_pos, &tick_count);
    // The show ends as the tune's order 13 begins (then only its fade-out).
    host_expect_show_end(0x0D00);
    runtime_start(host_program_base());
}
