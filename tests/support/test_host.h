// Test support: a headless host with a fresh heap, and child processes for
// the paths that end the program.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Starts the headless host once per process (later calls do nothing) and
// points the runtime at its arena.
void start_test_host();

// Releases any heap and starts a fresh one of `size` bytes (0: the default).
void fresh_heap(uint32_t size = 0);

// A fresh heap with the show's assets unpacked, their addresses recorded,
// the table block placed and the sine table built, as set-up leaves them.
void load_show_assets();

// What the drawing routines find once the show has started, for the
// fixtures of the effects and the renderers: the assets loaded as above, the
// viewport at 320 x 200, and `frame` in a block of its own with its margins,
// margins and picture all zero. Returns the block.
uint8_t* set_up_drawing();

struct ChildResult {
    int exit_code = -1;  // -1 when the child did not exit normally
    int signal = 0;      // the signal that ended it, if any
    std::string output;  // everything it wrote to standard output
};

// Runs `body` in a forked child with the headless host started and a fresh
// heap; the child's standard output is captured. A body that returns exits 0.
ChildResult run_in_child(const std::function<void()>& body);

// Runs a program with arguments, capturing its standard output. `after_start`
// runs in the parent with the child's pid while the child runs.
ChildResult run_program(const std::string& path, const std::vector<std::string>& args,
                        const std::function<void(int pid)>& after_start = {});

// Starts a program with arguments and leaves it running: its standard
// output goes to the file `out_path`, its standard error nowhere, and
// `environment` changes what it inherits ("NAME=value" sets a variable,
// "-NAME" removes it). Returns its pid (-1 when it could not start); the
// caller waits for it.
int start_program(const std::string& path, const std::vector<std::string>& args,
                  const std::vector<std::string>& environment, const std::string& out_path);
