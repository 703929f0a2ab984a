// What the C library cannot tell portably: which file a stream is open on,
// whether it is a terminal and whether it shows colours, how many cores the
// process may use, and how to read and write bytes as they are and past a
// stream's buffer.
#ifndef CFACTS_PLATFORM_H
#define CFACTS_PLATFORM_H

#include <cstddef>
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

// The cores this process may run on, at least 1.
int usable_cores();

// Makes stream write every byte as it is given: on Windows a stream opened
// in text mode writes each "\n" as "\r\n".
void write_bytes_as_given(std::FILE* stream);

// Whether stream is a terminal that shows the escapes of colours, made
// ready for them where that is needed.
bool shows_colour(std::FILE* stream);

// Has stream, open for reading, give its bytes as they are: standard input
// is opened in text mode on some systems.
void read_as_bytes(std::FILE* stream);

// Writes size bytes of data to stream, straight to its file where the
// system has one, after what the stream holds: one call, no copy into its
// buffer. False when a write fails, with errno telling why.
bool write_through(std::FILE* stream, const char* data, std::size_t size);

#endif
