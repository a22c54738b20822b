#pragma once

// How the program's freed memory goes back to the system. glibc's malloc keeps what is freed
// for later allocations (which is what makes the next large list quick: its pages are already
// there), and gives each thread that allocates (the network's threads) a heap of its own, whose
// free end it cannot be asked to give back. A window that has read pages of megabytes would
// hold their high-water mark for as long as it runs.
namespace MemoryRelease {

// One heap for all threads, so that giving back reaches all of the program's memory, and one
// that keeps what is freed until it is given back here. Called once, first thing in the
// program; does nothing where malloc is not glibc's.
void useOneHeap();

// Gives every whole free page back (a millisecond or so for tens of megabytes); the next large
// list then touches them anew (some hundreds of page faults, a millisecond or two). Meant for
// when the window has been at rest a moment after reading large pages.
void releaseFreedMemory();

} // namespace MemoryRelease
