// Runs the program through /bin/sh, which sets the environment and the
// limits and sends standard error to a file, then replaces itself with the
// program (so the pid the test signals is the program's). Reads the files
// the run leaves.
#include "tests/hardening/program_runs.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "tests/support/test_host.h"

namespace {

// A file that cannot be opened gives an empty string, which `ends_within` takes as the sign that a
// process is gone.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A final newline adds no empty last line, and an empty text gives no lines at all.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

std::string scratch_path(const std::string& name)
{
    static int serial = 0;
    std::string path =
        ::testing::TempDir() + "hardening-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + "-" + name;
    // Process numbers come round again: what an earlier run left at this
    // name (a frame log that already looks written, say) is not this run's.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
    return path;
}

ProgramRun run_program_with(const std::string& path, const std::vector<std::string>& args, const RunSetup& setup)
{
    std::string err_path = scratch_path("stderr");
    // After `-c` and the script, the next argument becomes `$0`, here the error file, and the rest
    // become `"$@"`, which keeps arguments with spaces whole. `env` also replaces itself with the
    // program, so the process id stays the same.
    std::vector<std::string> sh_args = {"-c", setup.shell_prefix + "\nexec \"$@\" 2>\"$0\"", err_path, "env"};
    // env takes its removals before its settings.
    for (const std::string& change : setup.environment) {
        if (!change.empty() && change[0] == '-') {
            sh_args.push_back("-u");
            sh_args.push_back(change.substr(1));
        }
    }
    // Empty entries are skipped, since `env` would take an empty argument for the program's name.
    for (const std::string& change : setup.environment)
        if (!change.empty() && change[0] != '-') sh_args.push_back(change);
    // `env` takes the first argument without "=" as the program, so the path must follow all
    // settings.
    sh_args.push_back(path);
    sh_args.insert(sh_args.end(), args.begin(), args.end());

    ChildResult child = run_program("/bin/sh", sh_args, setup.while_running);
    ProgramRun run;
    run.exit_code = child.exit_code;
    run.signal = child.signal;
    run.out = child.output;
    run.err = slurp(err_path);
    return run;
}

ProgramRun run_trial(const std::vector<std::string>& args, const RunSetup& setup)
{
    std::string journal = scratch_path("journal");
    std::vector<std::string> with_journal = {"--journal", journal};
    with_journal.insert(with_journal.end(), args.begin(), args.end());
    ProgramRun run = run_program_with(AFTERGLOW_TRIAL, with_journal, setup);
    run.journal = lines_of(slurp(journal));
    return run;
}

bool wait_for_file(const std::string& path, long bytes)
{
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < give_up) {
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0 && info.st_size >= bytes) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::vector<std::string> window_without_hardware(const std::string& audio_file)
{
    return {"-DISPLAY", "-WAYLAND_DISPLAY", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=disk",
            "SDL_DISKAUDIOFILE=" + audio_file};
}

bool ends_within(int pid, int seconds)
{
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::string stat_path = "/proc/" + std::to_string(pid) + "/stat";
    while (std::chrono::steady_clock::now() < give_up) {
        // A process that has ended stays a zombie ("Z") until the test reaps it.
        std::string stat = slurp(stat_path);
        // The line reads like "12 (name) S ...", and the name may itself hold spaces or brackets.
        // Only the last ")" surely ends it, and the state letter stands two characters further on.
        size_t after_name = stat.rfind(')');
        // An empty text means that the process has already been reaped and its entry is gone.
        if (stat.empty() || (after_name != std::string::npos && stat.compare(after_name + 2, 1, "Z") == 0)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid, SIGKILL);
    return false;
}
