#pragma once

// How the program's freed memory goes back to the system. glibc's malloc keeps what is freed
// for later allocations, and raises the size from which it maps a block of its own (given back
// the moment it is freed) to the largest block freed so far, up to 32 MB: after one page of
// megabytes, every later page and its copies come from heaps that keep their high-water mark
// resident for as long as the program runs.
namespace MemoryRelease {

// Keeps malloc's first threshold (128 KiB) for blocks mapped of their own and for giving back
// the free end of a heap, rather than letting both grow with the largest page read. Called
// once, first thing in the program; does nothing where malloc is not glibc's.
void keepLargeBlocksMappedApart();

// Gives every whole free page between the blocks still in use back (a millisecond or so for
// tens of megabytes): after reading pages of megabytes into thousands of small strings, the
// pages between the strings that stay are otherwise kept.
void releaseFreedMemory();

} // namespace MemoryRelease
