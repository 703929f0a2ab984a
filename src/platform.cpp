// The platform's side of file identity and terminals; nothing else in
// cfacts needs more than the C library.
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

#include <wasm_simd128.h>

// The C library of the browser build searches a byte at a time, and the
// reader's searches are most of its work: sixteen bytes a step here.
extern "C" void* memchr(const void* bytes, int c, std::size_t n)
{
    const unsigned char* at = static_cast<const unsigned char*>(bytes);
    const v128_t wanted = wasm_i8x16_splat(static_cast<signed char>(c));
    for (; n >= 16; n -= 16, at += 16) {
        int found = wasm_i8x16_bitmask(wasm_i8x16_eq(wasm_v128_load(at), wanted));
        if (found)
            return const_cast<unsigned char*>(at + __builtin_ctz(found));
    }
    for (; n > 0; --n, ++at)
        if (*at == static_cast<unsigned char>(c))
            return const_cast<unsigned char*>(at);
    return nullptr;
}

#endif
