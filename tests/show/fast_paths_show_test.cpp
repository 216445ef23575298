#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "app/run_afterglow.h"
#include "platform/host.h"
#include "runtime/runtime.h"
#include "show/show.h"
#include "tests/support/test_host.h"

// The whole show with every fast path on shows exactly the frames it shows
// with every routine plain: the frame logs of two headless runs (position,
// tick and the hash of every presented picture and palette) are the same.

namespace {

std::string logged_show(uint8_t fast, const std::string& name)
{
    const std::string log = ::testing::TempDir() + std::to_string(::getpid()) + "-" + name;
    ChildResult child = run_in_child([&] {
        RunOptions options;
        options.frame_log = log;
        options.headless = true;
        fast_paths_on = fast;
        run_afterglow(options);
    });
    EXPECT_EQ(child.exit_code, 0) << child.output;
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(log.c_str());
    return text.str();
}

}  // namespace

TEST(WholeShowFastPaths, ShowEveryFrameAsThePlainRoutinesDo)
{
    const std::string plain = logged_show(0, "plain_frames.log");
    const std::string fast = logged_show(1, "fast_frames.log");
    EXPECT_GT(plain.size(), 6000u * 40u) << "a frame log of the whole show";
    const auto difference = std::mismatch(plain.begin(), plain.end(), fast.begin(), fast.end()).first;
    EXPECT_TRUE(plain == fast) << "the logs differ from byte " << difference - plain.begin();
}
