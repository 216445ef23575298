/*
 * Saves one made-up screen twice in a scratch folder, then checks the two names and compares the
 * first file's pixels with what scale_frame gives for the same screen and palette.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <unistd.h>

#include "capture/frame_scaler.h"
#include "capture/screenshot.h"
#include "platform/platform.h"
#include "tests/support/media_support.h"

TEST(Screenshot, SavesTheScreenAt1600x1200UnderATimeStampedNameThatNeverOverwrites)
{
    std::vector<uint8_t> screen(screen_bytes), dac(palette_bytes);
    // 320 is no multiple of 251, so neighbouring rows differ and a shifted row would show.
    for (int i = 0; i < screen_bytes; ++i) screen[size_t(i)] = static_cast<uint8_t>(i % 251);
    for (int i = 0; i < palette_bytes; ++i) dac[size_t(i)] = static_cast<uint8_t>(i % 64);
    ScratchFolder scratch("screenshot");
    const std::string& folder = scratch.path;
    // save_screenshot takes no folder, so the working directory decides where files land; it is
    // restored before any ASSERT can return early.
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    std::string error;
    std::string first = save_screenshot(screen.data(), dac.data(), error);
    std::string second = save_screenshot(screen.data(), dac.data(), error);
    std::filesystem::current_path(previous);

    // The optional last number leaves room for two saves within one second.
    std::regex stamped(R"(afterglow-\d{8}-\d{6}(-\d+)?\.png)");
    EXPECT_TRUE(std::regex_match(first, stamped)) << first << " " << error;
    EXPECT_TRUE(std::regex_match(second, stamped)) << second;
    EXPECT_NE(first, second);
    EXPECT_EQ(files_in(folder).size(), 2u);

    Png saved = read_png(folder + "/" + first);
    ASSERT_EQ(saved.width, 1600);
    ASSERT_EQ(saved.height, 1200);
    std::vector<uint8_t> expected(size_t(1600) * 1200 * 3);
    scale_frame(frame_layout(capture_default_size, ScaleMode::integer), screen.data(), dac.data(), PixelFormat::rgb,
                expected.data());
    // Compared as a bool, so a mismatch doesn't print 5,760,000 bytes.
    EXPECT_TRUE(saved.pixels == expected);
}
