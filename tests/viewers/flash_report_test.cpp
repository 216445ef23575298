// The flash analysis over the whole eased show: every order of a headless
// run with --reduce-flashing, general and red, at three flashes a second or
// fewer. Runs flash_report; reads its table.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/test_host.h"

TEST(FlashReport, EveryOrderOfTheEasedShowFlashesThreeTimesASecondOrLess)
{
    const ChildResult run = run_program(FLASH_REPORT_EXE, {"--reduce-flashing"});
    EXPECT_EQ(run.exit_code, 0) << "an order flashes more than three times a second:\n" << run.output;
    // A line for each main order and the finale, each passing.
    std::istringstream table(run.output);
    int orders = 0;
    for (std::string line; std::getline(table, line);)
        if (line.size() > 6 && line.find("o:r") == std::string::npos && line.find("general") == std::string::npos) {
            ++orders;
            EXPECT_NE(line.find("passes"), std::string::npos) << line;
        }
    EXPECT_EQ(orders, 12) << run.output;
}
