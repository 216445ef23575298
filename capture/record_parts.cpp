// Runs the workers of a record in parts: plans the segments, keeps up to
// `jobs` workers running, each this program started again with the run's
// command line and its assignment in the environment, and collects the
// segments they finish. Reads each worker's messages when it fails.
#include "capture/record_parts.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>
#include <unistd.h>

#include "capture/ffmpeg_process.h"
#include "platform/host.h"

namespace {

constexpr const char* assignment_variable = "AFTERGLOW_PART";
// A segment of fewer frames would cost more in starting a worker and
// replaying the show than it saves.
constexpr uint64_t least_part_frames = 70;
// Enough segments that the last ones to finish leave few cores idle.
constexpr uint32_t parts_per_job = 2;

struct Part {
    uint64_t first = 0, end = 0;
    std::string file;
    std::unique_ptr<FfmpegProcess> worker;
    bool started = false, finished = false, stopped = false;
};

std::vector<Part> parts;
// Every name the segments use, for removing them from a fault's report.
std::vector<std::string> used_names;

// The worker's first line of messages, without the program's name.
std::string worker_message(const std::string& error)
{
    const std::string ours = "afterglow: ";
    return error.rfind(ours, 0) == 0 ? error.substr(ours.size()) : error;
}

bool start_worker(const PartsRequest& request, Part& part, std::string& error)
{
    std::vector<std::string> args(request.command_line.begin() + 1, request.command_line.end());
    ::setenv(assignment_variable, part_assignment_text({part.first, part.end, part.file}).c_str(), 1);
    part.worker = std::make_unique<FfmpegProcess>();
    part.worker->set_name("the worker for frames " + std::to_string(part.first) + " to " +
                          std::to_string(part.end - 1));
    bool started = part.worker->start("/proc/self/exe", args, false, error);
    ::unsetenv(assignment_variable);
    part.started = true;
    return started;
}

void plan(const PartsRequest& request)
{
    uint64_t frames = request.end - request.first;
    uint64_t length = request.segment_frames;
    uint64_t count = length
                         ? (frames + length - 1) / length
                         : std::clamp<uint64_t>(frames / least_part_frames, 1, uint64_t(request.jobs) * parts_per_job);
    parts = std::vector<Part>(count);
    used_names.clear();
    for (uint64_t i = 0; i < count; ++i) {
        Part& part = parts[i];
        part.first = request.first + (length ? length * i : frames * i / count);
        part.end = length ? std::min(request.end, part.first + length) : request.first + frames * (i + 1) / count;
        char name[32];
        std::snprintf(name, sizeof name, "/part-%04llu", static_cast<unsigned long long>(i));
        part.file = request.folder + name + ".nut";
        used_names.push_back(part.file);
    }
}

}  // namespace

bool read_part_assignment(PartAssignment& part)
{
    const char* text = std::getenv(assignment_variable);
    if (!text) return false;
    std::string assignment = text;
    ::unsetenv(assignment_variable);
    if (!parse_part_assignment(assignment, part)) {
        host_fail(exit_usage,
                  std::string(assignment_variable) + " holds what afterglow never sets there for a worker: unset it");
    }
    return true;
}

bool encode_in_parts(const PartsRequest& request, std::vector<EncodedPart>& done, std::string& error)
{
    plan(request);
    bool stopping = false;
    size_t next = 0;
    for (;;) {
        size_t running = 0;
        for (Part& part : parts) running += part.started && !part.finished;
        while (!stopping && running < request.jobs && next < parts.size()) {
            if (!start_worker(request, parts[next++], error)) {
                end_parts(false);
                return false;
            }
            ++running;
        }
        for (Part& part : parts) {
            if (!part.started || part.finished || part.worker->running()) continue;
            part.finished = true;
            --running;
            std::string why;
            if (!part.worker->finish(why) && !part.stopped) {
                error = worker_message(why);
                end_parts(false);
                return false;
            }
        }
        if (!stopping && request.stop && request.stop()) {
            // The first segment not yet finished goes on, so that the
            // record keeps at least one; the later ones stop.
            stopping = true;
            auto first_open = std::find_if(parts.begin(), parts.end(), [](const Part& p) { return !p.finished; });
            for (auto part = first_open; part != parts.end(); ++part) {
                if (part == first_open || !part->started || part->finished) continue;
                part->stopped = true;
                part->worker->signal(SIGTERM);
            }
        }
        if (running == 0 && (stopping || next == parts.size())) break;
        if (request.progress) {
            size_t finished = 0;
            for (const Part& part : parts) finished += part.finished;
            request.progress(double(finished) / double(parts.size()));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    done.clear();
    for (const Part& part : parts) {
        if (!part.finished || part.stopped) break;
        done.push_back({part.file, part.end - part.first});
    }
    return true;
}

void end_parts(bool at_once)
{
    for (Part& part : parts) {
        if (!part.worker) continue;
        if (!at_once) {
            part.worker->signal(SIGTERM);
            std::string ignored;
            part.worker->finish(ignored);
        }
        part.worker->kill();
    }
}

void remove_part_files()
{
    for (const std::string& name : used_names) ::unlink(name.c_str());
}
