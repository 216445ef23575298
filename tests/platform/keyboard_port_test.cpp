#include <gtest/gtest.h>

#include "platform/host.h"
#include "platform/platform.h"
#include "runtime/runtime.h"
#include "show/show.h"
#include "tests/support/test_host.h"

TEST(EscPressed, TakesOneKeyBytePerTestAndHoldsTheLastOne)
{
    start_test_host();
    keyboard_irq_off();
    // Esc held (with a repeat), released, another key, then nothing more.
    for (uint8_t byte : {uint8_t{0x01}, uint8_t{0x01}, uint8_t{0x81}, uint8_t{0x1E}}) host_push_key(byte);
    const bool expected[] = {true, true, false, false, false};
    for (bool e : expected) EXPECT_EQ(esc_pressed(), e);

    host_push_key(0x01);
    EXPECT_TRUE(esc_pressed());
    EXPECT_TRUE(esc_pressed()) << "with no new byte the port shows the last one again";
    host_push_key(0x9E);
    EXPECT_FALSE(esc_pressed());
}

TEST(EscPressed, KeysTakenByTheSystemWhileTheLineIsUnmasked)
{
    start_test_host();
    keyboard_irq_on();
    host_push_key(0x1E);
    host_push_key(0x01);
    keyboard_irq_off();
    // The system took both bytes; the port still shows the last one.
    EXPECT_TRUE(esc_pressed());
    host_push_key(0x81);
    EXPECT_FALSE(esc_pressed());
}
