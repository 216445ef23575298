// The executable: the command line, then the one start-up, which never
// returns. A window run keeps the window in this process and runs the show
// in a process of its own.
#include "app/options.h"
#include "app/run_afterglow.h"
#include "backends/backends.h"

int main(int argc, char** argv)
{
    host_set_command_line(argc, argv);
    RunOptions options = parse_options(argc, argv);
    host_window_apart(options);
    run_afterglow(options);
}
