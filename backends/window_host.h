// The window's process of a window run (window_host.cpp), which
// host_window_apart enters.
#pragma once

#include "platform/host.h"

[[noreturn]] void run_window_host(const HostOptions& options);
