// The timer tick service: line 0 hooked with a dispatcher that calls three
// slot routines on every tick, and the timer's rate. Reads `tick_slots`;
// writes the timer, the interrupt controller and line 0's vectors.
#include "runtime/runtime.h"

TickRoutine tick_slots[3] = {};

namespace {

IrqToken saved_token{};
bool installed = false;

void empty_routine() {}

}  // namespace

void tick_dispatcher()
{
    tick_slots[0]();
    tick_slots[1]();
    tick_slots[2]();
    pic_end_of_interrupt();
}

void tick_install()
{
    tick_slots[0] = tick_slots[1] = tick_slots[2] = empty_routine;
    saved_token = irq_get_handler(0);
    irq_hook(0, tick_dispatcher);
    installed = true;
}

void tick_set_rate(uint16_t divisor)
{
    // Channel 0, low byte then high byte, square wave, binary counting.
    timer_program(0x36, static_cast<uint8_t>(divisor & 0xFF), static_cast<uint8_t>(divisor >> 8));
}

void tick_set_callback(TickRoutine routine) { tick_slots[0] = routine; }

void tick_remove()
{
    if (!installed) return;
    irq_hook(0, saved_token);
    tick_set_rate(0);
    installed = false;
}
