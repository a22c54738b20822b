#pragma once

// pidfd_open and pidfd_send_signal. glibc 2.36's <sys/pidfd.h> declares them without C
// linkage, so C++ code has to add it.
#include <csignal>
#include <fcntl.h>

extern "C" {
#include <sys/pidfd.h>
}
