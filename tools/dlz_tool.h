// The dlz tool as a routine, for its executable and its fuzz target:
//   dlz pack IN OUT | dlz unpack IN OUT | dlz info IN
#pragma once

constexpr int dlz_exit_failure = 1;
constexpr int dlz_exit_usage = 2;

// Runs the command in argv[1..argc-1] (argv[0] is the program's name) and
// returns the exit code: 0, dlz_exit_failure with one line on standard
// error, or dlz_exit_usage.
int dlz_tool(int argc, const char* const* argv);
