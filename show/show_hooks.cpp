// The show's start and stop hooks around run_show: the heap size it needs,
// and the clean-up that every way out of the program runs.
// Writes the memory manager's requested size, the keyboard mask and the timer.
#include "runtime/runtime.h"
#include "show/show.h"

namespace {

constexpr uint32_t show_heap_size = 0x2BC000;  // 2,867,200 bytes

}  // namespace

const ShowHooks show_hooks = {pre_init, run_show, show_cleanup};

void pre_init() { mem_requested_size = show_heap_size; }

void show_cleanup()
{
    keyboard_irq_on();
    tick_remove();
}
