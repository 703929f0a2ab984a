// What the C library cannot tell portably: which file a stream is open on,
// and whether it is a terminal.
#ifndef CFACTS_PLATFORM_H
#define CFACTS_PLATFORM_H

#include <cstdio>

// A regular file: two streams on the same file have equal device and index.
struct file_identity {
    unsigned long long device;
    unsigned long long index;
    long long size;
};

// True, with *id filled, when stream is open on a regular file.
bool identify_regular_file(std::FILE* stream, file_identity* id);

bool is_terminal(std::FILE* stream);

#endif
