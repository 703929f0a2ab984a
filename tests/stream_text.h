// Streams on temporary files, for handing text to the reader and taking
// back what it writes.
#ifndef CFACTS_STREAM_TEXT_H
#define CFACTS_STREAM_TEXT_H

#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <filesystem>
#include <random>

// msvcrt's tmpfile names its files by a count kept per process, so test
// processes running side by side would share them. "D": deleted when closed.
inline std::FILE* temporary_stream()
{
    static std::mt19937_64 random{std::random_device{}()};
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("cfacts-stream-" + std::to_string(random()));
    return std::fopen(path.string().c_str(), "w+bD");
}
#else
inline std::FILE* temporary_stream() { return std::tmpfile(); }
#endif

// A stream to read bytes from, from their start.
inline std::FILE* stream_of(const std::string& bytes)
{
    std::FILE* stream = temporary_stream();
    if (!stream || std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size()) {
        std::perror("tmpfile");
        std::abort();
    }
    std::rewind(stream);
    return stream;
}

// An empty stream to write to.
inline std::FILE* empty_stream() { return stream_of(""); }

// All that was written to stream, which is closed.
inline std::string text_of(std::FILE* stream)
{
    std::string text;
    std::rewind(stream);
    char bytes[1 << 16];
    while (std::size_t got = std::fread(bytes, 1, sizeof bytes, stream))
        text.append(bytes, got);
    std::fclose(stream);
    return text;
}

#endif
