/*
 * Drives the timer tick, the interrupt hooks and the keyboard mask against the test host, which
 * logs timer bytes, counts acknowledgements and moves its clock on request. Each test starts the
 * host first, then compares what the runtime changed with what was there before. The slot
 * functions share one call list, so both the order and the number of calls can be checked.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/host.h"
#include "platform/platform.h"
#include "runtime/runtime.h"
#include "tests/support/test_host.h"

namespace {

std::vector<int> calls;
void slot_one() { calls.push_back(1); }
void slot_two() { calls.push_back(2); }
void slot_three() { calls.push_back(3); }
void some_handler() {}

// The log keeps growing, so tests note its size first and look only at the bytes added after that.
std::vector<uint8_t> timer_bytes_since(size_t start)
{
    const auto& log = host_timer_log();
    return std::vector<uint8_t>(log.begin() + static_cast<long>(start), log.end());
}

}  // namespace

TEST(TickService, ProgramsTheTimerControlThenLowThenHighByte)
{
    start_test_host();
    tick_install();
    size_t start = host_timer_log().size();
    tick_set_rate(17030);
    // 17030 is 0x4286, so after the control byte come 0x86 and then 0x42.
    EXPECT_EQ(timer_bytes_since(start), (std::vector<uint8_t>{0x36, 0x86, 0x42}));
    start = host_timer_log().size();
    tick_remove();
    // A divisor of 0 counts as 65536 on the PC timer, its slowest rate.
    EXPECT_EQ(timer_bytes_since(start), (std::vector<uint8_t>{0x36, 0x00, 0x00}));
    start = host_timer_log().size();
    tick_remove();
    EXPECT_TRUE(timer_bytes_since(start).empty()) << "a second remove must do nothing";
}

TEST(IrqHooks, UseTheLinesVectorsAndRestoreThemExactly)
{
    start_test_host();
    for (auto [line, vector] : {std::pair{7, 0x0F}, std::pair{9, 0x71}, std::pair{0, 0x08}, std::pair{15, 0x77}}) {
        InterruptHandler old_handler = host_get_vector(static_cast<uint8_t>(vector));
        // Must be planted before the token is taken, since the token has to bring back this
        // real-mode vector as well as the handler.
        host_set_real_vector(static_cast<uint8_t>(vector), 0xF000FEA5);
        IrqToken token = irq_get_handler(line);
        irq_hook(line, some_handler);
        EXPECT_EQ(irq_records[line].vector, vector);
        EXPECT_EQ(host_get_vector(static_cast<uint8_t>(vector)), some_handler);
        EXPECT_NE(host_get_real_vector(static_cast<uint8_t>(vector)), 0xF000FEA5u);
        irq_hook(line, token);
        EXPECT_EQ(host_get_vector(static_cast<uint8_t>(vector)), old_handler);
        EXPECT_EQ(host_get_real_vector(static_cast<uint8_t>(vector)), 0xF000FEA5u);
    }
}

TEST(TickService, RunsEverySlotInOrderOncePerTickAndAcknowledges)
{
    start_test_host();
    tick_install();
    tick_slots[1] = slot_two;
    tick_slots[2] = slot_three;
    // Fills the first slot, as the expected order 1, 2, 3 shows, though it is set last here.
    tick_set_callback(slot_one);
    tick_set_rate(17030);
    // Drops calls from any earlier tick, so that only the ten periods below count.
    calls.clear();
    uint64_t acknowledged = host_end_of_interrupt_count();
    ClockTime start = host_now();
    host_wait_until(start + 10 * 17030 * pixel_clock_hz);  // exactly ten periods
    std::vector<int> expected;
    for (int i = 0; i < 10; ++i) expected.insert(expected.end(), {1, 2, 3});
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(host_end_of_interrupt_count() - acknowledged, 10u);
    tick_remove();
}

TEST(KeyboardIrq, ChangesOnlyTheKeyboardBit)
{
    start_test_host();
    // The keyboard bit is clear in the first three masks and set in the last: 0xB8 goes to 0xBA
    // and back, while 0xFF stays and then becomes 0xFD.
    for (uint8_t mask : {uint8_t{0x00}, uint8_t{0xB8}, uint8_t{0xFD}, uint8_t{0xFF}}) {
        pic_write_mask(mask);
        keyboard_irq_off();
        EXPECT_EQ(pic_read_mask(), mask | 0x02);
        keyboard_irq_on();
        EXPECT_EQ(pic_read_mask(), mask & 0xFD);
    }
    // The last pass leaves 0xFD in the mask register, so a fixed mask is written back.
    pic_write_mask(0xB8);
}
