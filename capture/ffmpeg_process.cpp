// Starts ffmpeg with posix_spawn, feeds it through a pipe and reads its
// verdict: the exit status, and the first and last lines of its log when it
// failed. The log is kept in memory, where a full disk cannot take it.
#include "capture/ffmpeg_process.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// A line of the log without the "[muxer @ 0x...] " it may begin with.
std::string plain_line(std::string line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty() && line.front() == '[') {
        size_t end = line.find("] ");
        if (end != std::string::npos && line.find(" @ ") < end) line.erase(0, end + 2);
    }
    return line;
}

// The first line the child wrote, which names the cause, and its last,
// which says what failed in the end (a write the disk had no room for),
// when that is another.
std::string log_summary(const std::string& log)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        std::string line = plain_line(log.substr(start, end - start));
        if (!line.empty()) lines.push_back(line);
        start = end + 1;
    }
    if (lines.empty()) return "it said nothing";
    if (lines.size() == 1 || lines.back() == lines.front()) return lines.front();
    return lines.front() + " ... " + lines.back();
}

std::string describe_status(int status, const std::string& log, const std::string& name)
{
    if (WIFSIGNALED(status)) return name + " was killed by signal " + std::to_string(WTERMSIG(status));
    return log_summary(log);
}

// A file in memory, where a full disk cannot take it; where the system has
// none (the browser's, which starts no programs), an unlinked temporary file.
int memory_file()
{
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    return ::memfd_create("afterglow child log", MFD_CLOEXEC);
#else
    std::FILE* file = std::tmpfile();
    if (!file) return -1;
    int fd = ::fcntl(fileno(file), F_DUPFD_CLOEXEC, 0);
    std::fclose(file);
    return fd;
#endif
}

// A pipe whose two ends no other program inherits.
bool make_pipe(int fds[2], std::string& error)
{
    if (::pipe(fds) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    return true;
}

}  // namespace

std::string find_ffmpeg()
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/ffmpeg";
        struct stat info;
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}

bool FfmpegProcess::start(const std::string& program, const std::vector<std::string>& args, bool with_input,
                          std::string& error)
{
    kill();
    ended_ = false;
    log_ = memory_file();
    if (log_ < 0) {
        error = std::string("cannot keep the messages of ") + name_ + ": " + std::strerror(errno);
        return false;
    }
    int fds[2] = {-1, -1};
    if (with_input && !make_pipe(fds, error)) return false;
    if (with_input && fds[0] == 3) {
        // dup2 onto itself would leave close-on-exec set.
        int moved = ::fcntl(fds[0], F_DUPFD_CLOEXEC, 4);
        ::close(fds[0]);
        fds[0] = moved;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, log_, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, log_, STDERR_FILENO);
    if (with_input) posix_spawn_file_actions_adddup2(&actions, fds[0], 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Our own handlers and blocked signals are not the child's business.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    int result = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (with_input) ::close(fds[0]);
    if (result != 0) {
        if (with_input) ::close(fds[1]);
        close_log();
        error = "cannot start " + program + ": " + std::strerror(result);
        return false;
    }
    pid_ = pid;
    input_ = with_input ? fds[1] : -1;
    // Frames are megabytes: a bigger pipe means fewer switches between us
    // and the encoder. Where the system refuses, the default pipe serves.
    if (with_input) ::fcntl(input_, F_SETPIPE_SZ, 1 << 20);
    return true;
}

bool FfmpegProcess::write(const void* bytes, size_t count)
{
    const char* at = static_cast<const char*>(bytes);
    while (count > 0) {
        ssize_t n = ::write(input_, at, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

bool FfmpegProcess::finish(std::string& error)
{
    if (input_ >= 0) ::close(input_);
    input_ = -1;
    if (pid_ < 0) return false;
    int status = status_;
    if (!ended_)
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
    pid_ = -1;
    ended_ = false;
    std::string log = read_log();
    close_log();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    error = describe_status(status, log, name_);
    return false;
}

std::string FfmpegProcess::read_log() const
{
    std::string log;
    char buffer[4096];
    ssize_t n = 0;
    for (off_t at = 0; log_ >= 0 && (n = ::pread(log_, buffer, sizeof buffer, at)) > 0; at += n)
        log.append(buffer, static_cast<size_t>(n));
    return log;
}

void FfmpegProcess::close_log()
{
    if (log_ >= 0) ::close(log_);
    log_ = -1;
}

bool FfmpegProcess::running()
{
    if (pid_ < 0 || ended_) return false;
    pid_t done = 0;
    while ((done = ::waitpid(pid_, &status_, WNOHANG)) < 0 && errno == EINTR) {}
    ended_ = done == pid_;
    return !ended_;
}

void FfmpegProcess::signal(int signal)
{
    if (pid_ >= 0 && !ended_) ::kill(pid_, signal);
}

void FfmpegProcess::kill()
{
    if (input_ >= 0) ::close(input_);
    input_ = -1;
    close_log();
    if (pid_ < 0) return;
    if (!ended_) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
    }
    pid_ = -1;
    ended_ = false;
}

bool run_ffmpeg(const std::string& program, const std::vector<std::string>& args, std::string& error)
{
    FfmpegProcess process;
    return process.start(program, args, false, error) && process.finish(error);
}
