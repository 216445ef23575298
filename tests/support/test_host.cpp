// Test support: the headless host, fresh heaps and captured child processes.
#include "tests/support/test_host.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

#include "assets/assets.h"
#include "backends/backends.h"
#include "platform/host.h"
#include "render3d/render3d.h"
#include "runtime/runtime.h"
#include "show/show.h"

namespace {

bool host_started = false;
bool heap_live = false;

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

namespace {

// Forks a child whose standard output goes to a pipe; the child runs `body`
// and never returns, the parent gets the pid and the pipe's reading end.
int fork_capturing(const std::function<void()>& body, int* out_fd)
{
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return -1;
    std::fflush(nullptr);
    int pid = ::fork();
    if (pid == 0) {
        ::dup2(pipe_fds[1], STDOUT_FILENO);
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);
        body();
        std::fflush(stdout);
        std::_Exit(0);
    }
    ::close(pipe_fds[1]);
    *out_fd = pipe_fds[0];
    return pid;
}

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
    int out_fd = -1;
    int pid = fork_capturing(
        [&] {
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(path.c_str()));
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(path.c_str(), argv.data());
            std::_Exit(127);
        },
        &out_fd);
    if (pid < 0) return {};
    if (after_start) after_start(pid);
    return wait_for(pid, out_fd);
}
