// The whole show against its golden table: a headless run's frame log gives
// the frame presented first at chosen music positions and at the finale's
// turning points, and the hash of the whole log; the eased show
// (--reduce-flashing) against a table of its own. Reads golden/frames.txt
// and golden/frames-reduce-flashing.txt; with AFTERGLOW_UPDATE_GOLDEN set it
// writes the tables and the matching shots (golden/shots/ and
// golden/shots-reduce-flashing/, not committed) instead, as
// scripts/update-golden does.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "show/show.h"
#include "tests/show/golden.h"
#include "tests/support/frame_log.h"
#include "tests/support/golden_table.h"
#include "tests/support/test_host.h"

namespace {

const std::string golden_dir = AFTERGLOW_GOLDEN_DIR;

// One pinned run: its table, its shots and the options beside --headless.
struct GoldenRun {
    std::string table_path;
    std::string shots_dir;
    std::vector<std::string> options;
    const char* what;  // which show, for the header
};

const GoldenRun show_run{golden_dir + "/frames.txt", golden_dir + "/shots", {}, "the whole show"};
const GoldenRun eased_run{golden_dir + "/frames-reduce-flashing.txt",
                          golden_dir + "/shots-reduce-flashing",
                          {"--reduce-flashing"},
                          "the whole show with --reduce-flashing"};

std::string table_header(const GoldenRun& run)
{
    return std::string(
               "# The frame presented first at each of these music positions and at the\n"
               "# finale's turning points in a headless run of ") +
           run.what +
           ", and the\n"
           "# hash of that run's whole frame log. Written by scripts/update-golden:\n"
           "# regenerate it whenever the show is meant to look or move differently.\n"
           "# name, frame index, music position, tick count, FNV-1a of screen and palette\n";
}

// Every order's first frame; rows of each class the timeline tests (divisible
// by 8, by 4 only, neither; the shapes' restart rows 4, 6, 7, 12; the order-8
// switch at 50; the order-10 ranges); the hold's orders too; order 13 begins
// as the music stops.
std::vector<unsigned> golden_positions()
{
    std::vector<unsigned> positions;
    for (unsigned order = 0; order < unsigned(show_facts.end_order()); ++order) {
        std::vector<unsigned> rows = {0, 1, 4, 6, 7, 8, 12, 30, 49, 50, 63};
        if (order == 10) rows = {0, 1, 4, 6, 7, 8, 10, 11, 12, 25, 26, 30, 49, 50, 63};
        for (unsigned row : rows) positions.push_back(order << 8 | row);
    }
    positions.push_back(show_facts.end_position);
    return positions;
}

uint64_t fnv1a(const std::string& bytes)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3ull;
    return hash;
}

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct GoldenRow {
    std::string name;
    std::string line;  // the whole table line, name first
    long frame = -1;   // index into the log, -1 when never presented
};

// The table's rows for one run's frame log (`log_text` is the file itself).
std::vector<GoldenRow> golden_rows(const std::vector<LoggedFrame>& frames, const std::string& log_text)
{
    std::vector<GoldenRow> rows;
    char whole[96];
    std::snprintf(whole, sizeof whole, "%-14s %6zu frames %016llx", "whole-log", frames.size(),
                  static_cast<unsigned long long>(fnv1a(log_text)));
    rows.push_back({"whole-log", whole});

    std::map<unsigned, long> first_at;
    for (size_t i = 0; i < frames.size(); ++i) first_at.emplace(frames[i].position, static_cast<long>(i));
    for (unsigned position : golden_positions()) {
        const std::string name = row_name(position);
        auto found = first_at.find(position);
        if (found == first_at.end()) rows.push_back({name, std::string(name) + " never shown"});
        else rows.push_back({name, golden_frame_line(name, frames[found->second]), found->second});
    }

    // The main loop's last pass is the first frame of order 11; the finale's
    // 64 fade-in frames follow it, then the hold, then 64 fade-out frames.
    long last_pass = -1;
    for (size_t i = 0; i < frames.size() && last_pass < 0; ++i)
        if ((frames[i].position >> 8) >= 11) last_pass = static_cast<long>(i);
    const long count = static_cast<long>(frames.size());
    const std::pair<const char*, long> finale[] = {
        {"fade-in-first", last_pass < 0 ? -1 : last_pass + 1},
        {"fade-in-last", last_pass < 0 ? -1 : last_pass + 64},
        {"hold-first", last_pass < 0 ? -1 : last_pass + 65},
        {"fade-out-first", count - 64},
        {"fade-out-last", count - 1},
    };
    for (const auto& [name, index] : finale) {
        if (index < 0 || index >= count) rows.push_back({name, std::string(name) + " never shown"});
        else rows.push_back({name, golden_frame_line(name, frames[static_cast<size_t>(index)]), index});
    }
    return rows;
}

void write_golden(const GoldenRun& run, const std::vector<GoldenRow>& rows, const std::string& frames_dir)
{
    const std::string& table_path = run.table_path;
    const std::string& shots_dir = run.shots_dir;
    std::ofstream table(table_path);
    table << table_header(run);
    for (const GoldenRow& row : rows) table << row.line << "\n";
    ASSERT_TRUE(table.good()) << "cannot write " << table_path;

    std::filesystem::create_directories(shots_dir);
    for (const auto& entry : std::filesystem::directory_iterator(shots_dir))
        if (entry.path().extension() == ".png") std::filesystem::remove(entry.path());
    for (const GoldenRow& row : rows) {
        if (row.frame < 0) continue;
        char source[32];
        std::snprintf(source, sizeof source, "/%06ld.png", row.frame);
        std::filesystem::copy_file(frames_dir + source, shots_dir + "/" + row.name + ".png");
    }
    std::printf("wrote %s and %zu shots in %s\n", table_path.c_str(), rows.size() - 1, shots_dir.c_str());
}

}  // namespace

namespace {

void replay_against_golden(const GoldenRun& pinned)
{
    const std::string& table_path = pinned.table_path;
    const bool update = std::getenv("AFTERGLOW_UPDATE_GOLDEN") != nullptr;
    const std::string scratch = ::testing::TempDir() + "golden-" + std::to_string(::getpid());
    std::filesystem::create_directories(scratch);
    const std::string log = scratch + "/frames.log";
    std::vector<std::string> args = {"--headless", "--frame-log", log};
    args.insert(args.end(), pinned.options.begin(), pinned.options.end());
    if (update) args.insert(args.end(), {"--frames", scratch + "/frames"});
    ChildResult run = run_program(AFTERGLOW_EXE, args);
    ASSERT_EQ(run.exit_code, 0);
    ASSERT_EQ(run.output, "");

    const std::vector<GoldenRow> rows = golden_rows(read_frame_log(log), slurp(log));
    for (const GoldenRow& row : rows) {
        if (row.name == "whole-log") continue;
        EXPECT_GE(row.frame, 0) << row.name << " was never presented";
    }

    if (update) {
        write_golden(pinned, rows, scratch + "/frames");
    } else {
        const std::map<std::string, std::string> golden = read_golden_table(table_path);
        ASSERT_FALSE(golden.empty()) << table_path << " is missing: run scripts/update-golden";
        for (const GoldenRow& row : rows) {
            auto expected = golden.find(row.name);
            ASSERT_NE(expected, golden.end()) << row.name << " is not in " << table_path;
            EXPECT_EQ(row.line, expected->second)
                << "the show changed at " << row.name
                << "; if that is meant, run scripts/update-golden and look at the shots";
        }
        EXPECT_EQ(golden.size(), rows.size()) << table_path << " has rows this test no longer checks";
    }
    std::filesystem::remove_all(scratch);
}

}  // namespace

TEST(GoldenReplay, TheWholeShowPresentsTheFramesOfTheGoldenTable) { replay_against_golden(show_run); }

TEST(GoldenReplay, TheEasedShowPresentsTheFramesOfItsGoldenTable) { replay_against_golden(eased_run); }
