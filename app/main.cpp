// The executable: the command line, then the one start-up, which never
// returns.
#include "app/options.h"
#include "app/run_afterglow.h"

int main(int argc, char** argv)
{
    host_set_command_line(argc, argv);
    run_afterglow(parse_options(argc, argv));
}
