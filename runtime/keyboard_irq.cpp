// Masking the keyboard's interrupt line for the show, so that no other code
// takes key bytes from the keyboard port. Changes bit 1 of the master
// interrupt controller's mask and nothing else.
#include "runtime/runtime.h"

void keyboard_irq_off() { pic_write_mask(static_cast<uint8_t>(pic_read_mask() | 0x02)); }

void keyboard_irq_on() { pic_write_mask(static_cast<uint8_t>(pic_read_mask() & ~0x02)); }
