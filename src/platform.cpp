// The platform's side of file identity and terminals, and the browser
// build's byte search; nothing else in cfacts needs more than the C library.
#include "platform.h"

#ifdef _WIN32

#include <io.h>
#include <windows.h>

bool identify_regular_file(std::FILE* stream, file_identity* id)
{
    int descriptor = _fileno(stream);
    if (descriptor < 0)
        return false;
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    BY_HANDLE_FILE_INFORMATION info;
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    id->device = info.dwVolumeSerialNumber;
    id->index = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    id->size = static_cast<long long>((static_cast<unsigned long long>(info.nFileSizeHigh) << 32) |
                                      info.nFileSizeLow);
    return true;
}

bool is_terminal(std::FILE* stream)
{
    int descriptor = _fileno(stream);
    return descriptor >= 0 && _isatty(descriptor);
}

#else

#include <sys/stat.h>
#include <unistd.h>

bool identify_regular_file(std::FILE* stream, file_identity* id)
{
    struct stat facts;
    int descriptor = fileno(stream);
    if (descriptor < 0 || fstat(descriptor, &facts) != 0 || !S_ISREG(facts.st_mode))
        return false;
    id->device = facts.st_dev;
    id->index = facts.st_ino;
    id->size = facts.st_size;
    return true;
}

bool is_terminal(std::FILE* stream)
{
    int descriptor = fileno(stream);
    return descriptor >= 0 && isatty(descriptor);
}

#endif

#if defined(__wasm_simd128__)

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// The compiler's own vectors: it picks the instructions for them.
using bytes16 = unsigned char __attribute__((vector_size(16)));
using halves = std::uint64_t __attribute__((vector_size(16)));

bool any(bytes16 equal)
{
    halves found = (halves)equal;
    return (found[0] | found[1]) != 0;
}

// The first of sixteen bytes that equal marks, one at least; the browser's
// machine is little-endian, so the lowest bits are the first bytes.
const unsigned char* first(const unsigned char* at, bytes16 equal)
{
    halves found = (halves)equal;
    return found[0] ? at + __builtin_ctzll(found[0]) / 8 : at + 8 + __builtin_ctzll(found[1]) / 8;
}

}  // namespace

// The C library of the browser build searches a byte at a time, and the
// reader's searches are most of its work: 32 bytes a step here.
extern "C" void* memchr(const void* bytes, int c, std::size_t n)
{
    const unsigned char* at = static_cast<const unsigned char*>(bytes);
    const unsigned char wanted = static_cast<unsigned char>(c);
    for (; n >= 32; n -= 32, at += 32) {
        bytes16 low, high;
        std::memcpy(&low, at, 16);
        std::memcpy(&high, at + 16, 16);
        bytes16 in_low = low == wanted, in_high = high == wanted;
        if (any(in_low | in_high))
            return const_cast<unsigned char*>(any(in_low) ? first(at, in_low) : first(at + 16, in_high));
    }
    for (; n > 0; --n, ++at)
        if (*at == wanted)
            return const_cast<unsigned char*>(at);
    return nullptr;
}

#endif
