// Hooking hardware interrupt lines 0..15: one handler receives the line's
// interrupt whether it arrives in protected or real mode, and the line can be
// given back exactly as it was; and the keyboard's line masked for the show
// and unmasked again (bit 1 of the master controller's mask, nothing else).
// Reads and writes the host's vector tables and callbacks and `irq_records`.
#include <array>
#include <utility>

#include "runtime/runtime.h"

IrqRecord irq_records[16];

namespace {

uint8_t vector_of(int line) { return static_cast<uint8_t>(line < 8 ? 8 + line : 0x70 + line - 8); }

// What a real-mode interrupt enters through the line's callback: the
// handler stored in the record, as if the interrupt had come in protected mode.
template <int line>
void callback_procedure()
{
    irq_records[line].handler();
}

template <int... lines>
constexpr auto make_procedures(std::integer_sequence<int, lines...>)
{
    return std::array<InterruptHandler, sizeof...(lines)>{callback_procedure<lines>...};
}

constexpr auto callback_procedures = make_procedures(std::make_integer_sequence<int, 16>{});

uint16_t code_selector()
{
    CpuRegisters segments{};
    host_read_segments(segments);
    return segments.cs;
}

}  // namespace

IrqToken irq_get_handler(int line) { return IrqToken{code_selector(), &irq_records[line]}; }

void irq_hook(int line, IrqHandler handler)
{
    IrqRecord& record = irq_records[line];
    record.handler = handler;
    record.handler_selector = code_selector();
    record.vector = vector_of(line);

    record.previous_handler = host_get_vector(record.vector);
    record.previous_selector = record.handler_selector;
    record.previous_real_vector = host_get_real_vector(record.vector);

    host_set_vector(record.vector, handler);
    record.callback = host_alloc_callback(callback_procedures[line]);
    host_set_real_vector(record.vector, record.callback);
    record.hooked = true;
}

void irq_hook(int line, IrqToken token)
{
    IrqRecord& record = irq_records[line];
    if (token.record != &record || !record.hooked) return;
    host_set_real_vector(record.vector, record.previous_real_vector);
    host_set_vector(record.vector, record.previous_handler);
    host_free_callback(record.callback);
    record.hooked = false;
}

void keyboard_irq_off() { pic_write_mask(static_cast<uint8_t>(pic_read_mask() | 0x02)); }

void keyboard_irq_on() { pic_write_mask(static_cast<uint8_t>(pic_read_mask() & ~0x02)); }
