// Test support: the headless host, fresh heaps and captured child processes.
#include "tests/support/test_host.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// Prepares the show's runtime inside the test process and runs test bodies or whole programs in
// forked children. The set-up functions build on each other: set_up_drawing loads the assets,
// which makes a fresh heap, which starts the host if needed. run_in_child and run_program capture
// output through a pipe and wait for the end, while start_program writes to a file and returns at
// once. The set-up works on globals, so a forked child changes only its own copy.
extern char** environ;

#include "assets/assets.h"
#include "backends/backends.h"
#include "platform/host.h"
#include "render3d/render3d.h"
#include "runtime/runtime.h"
#include "runtime/show_state.h"
#include "show/show.h"

namespace {

bool host_started = false;
// Tells fresh_heap whether an earlier heap must be shut down before the next is made.
bool heap_live = false;

// Reading ends only when each copy of the pipe's writing end is closed, or when a read fails.
std::string read_all(int fd)
{
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    return text;
}

ChildResult wait_for(int pid, int out_fd)
{
    ChildResult result;
    // The output is drained before waiting: a child blocked on a full pipe would never exit if the
    // wait came first.
    result.output = read_all(out_fd);
    ::close(out_fd);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

}  // namespace

void start_test_host()
{
    if (host_started) return;
    host_start_headless(show_facts);
    program_base = host_program_base();
    host_started = true;
}

void fresh_heap(uint32_t size)
{
    start_test_host();
    if (heap_live) mem_shutdown();
    // mem_init takes no size argument, so the size is set here before the call.
    mem_requested_size = size;
    int error_index = 0;
    if (!mem_init(&error_index)) {
        std::fprintf(stderr, "test heap of %u bytes refused (error %d)\n", size, error_index);
        std::abort();
    }
    heap_live = true;
}

void load_show_assets()
{
    fresh_heap(0x2BC000);
    unpack_show_assets();
    record_asset_addresses();
    place_table_block();
    build_add_table();
    copy_table_images();
    prepare_glow_sprite_fast();
    build_sine_table();
}

// Returns the start of the zeroed block; frame points frame_offset_in_block bytes into it, so the
// two are not interchangeable.
uint8_t* set_up_drawing()
{
    load_show_assets();
    view_width = 320;
    view_height = 200;
    uint8_t* block = mem_alloc(frame_block_size);
    std::memset(block, 0, frame_block_size);
    frame = block + frame_offset_in_block;
    return block;
}

namespace {

// Forks a child whose standard output goes to `out_fd` (and standard error
// to /dev/null when `quiet_errors`); the child closes `parent_fd`, runs
// `body` and never returns. The parent gets the pid.
int fork_child(int out_fd, int parent_fd, bool quiet_errors, const std::function<void()>& body)
{
    // Text still buffered at the fork would be copied into the child and could be written twice.
    std::fflush(nullptr);
    int pid = ::fork();
    if (pid == 0) {
        ::dup2(out_fd, STDOUT_FILENO);
        ::close(out_fd);
        if (parent_fd >= 0) ::close(parent_fd);
        if (quiet_errors) {
            int null_fd = ::open("/dev/null", O_WRONLY);
            ::dup2(null_fd, STDERR_FILENO);
            ::close(null_fd);
        }
        body();
        // _Exit runs no exit handlers or static destructors and need not flush, so what the body
        // printed is flushed by hand.
        std::fflush(stdout);
        std::_Exit(0);
    }
    return pid;
}

// Forks a child whose standard output goes to a pipe; the child runs `body`
// and never returns, the parent gets the pid and the pipe's reading end.
int fork_capturing(const std::function<void()>& body, int* out_fd)
{
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return -1;
    // The parent closes its writing end after the fork; while it stayed open, read_all would never
    // see the end of the output.
    int pid = fork_child(pipe_fds[1], pipe_fds[0], false, body);
    ::close(pipe_fds[1]);
    *out_fd = pipe_fds[0];
    return pid;
}

// The body of a child that becomes the program: made in the parent, so the
// child only calls execve.
struct ProgramImage {
    std::vector<std::string> words, environment;
    // These point into the strings above, so neither list may change, nor the object be copied,
    // once they are filled.
    std::vector<char*> argv, envp;
    ProgramImage(const std::string& path, const std::vector<std::string>& args, const std::vector<std::string>& changes)
        : words{path}
    {
        words.insert(words.end(), args.begin(), args.end());
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            bool changed = false;
            for (const std::string& change : changes) {
                // A change is NAME=value to set or -NAME to remove. Both drop the inherited entry;
                // the equals sign added for the match keeps DISPLAY from also matching DISPLAY_X.
                std::string name = change[0] == '-' ? change.substr(1) : change.substr(0, change.find('='));
                changed = changed || entry.rfind(name + "=", 0) == 0;
            }
            if (!changed) environment.push_back(entry);
        }
        for (const std::string& change : changes)
            if (change[0] != '-') environment.push_back(change);
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        for (std::string& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
    }
    void exec() const
    {
        ::execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails; 127 is also what a shell returns for a command it cannot
        // find.
        std::_Exit(127);
    }
};

}  // namespace

ChildResult run_in_child(const std::function<void()>& body)
{
    int out_fd = -1;
    int pid = fork_capturing(
        [&] {
            fresh_heap();
            body();
        },
        &out_fd);
    return pid < 0 ? ChildResult{} : wait_for(pid, out_fd);
}

ChildResult run_program(const std::string& path, const std::vector<std::string>& args,
                        const std::function<void(int pid)>& after_start)
{
    ProgramImage image(path, args, {});
    int out_fd = -1;
    int pid = fork_capturing([&] { image.exec(); }, &out_fd);
    if (pid < 0) return {};
    // Runs before any output is read, so a child that fills the pipe stalls until this returns.
    if (after_start) after_start(pid);
    return wait_for(pid, out_fd);
}

// Returns the pid without waiting, so the caller must reap the child; -1 means the output file
// could not be opened or the fork failed.
int start_program(const std::string& path, const std::vector<std::string>& args,
                  const std::vector<std::string>& environment, const std::string& out_path)
{
    ProgramImage image(path, args, environment);
    int out_fd = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out_fd < 0) return -1;
    int pid = fork_child(out_fd, -1, true, [&] { image.exec(); });
    ::close(out_fd);
    return pid;
}
