// The platform's side of file identity and terminals; nothing else in
// cfacts needs more than the C library.
#include "platform.h"

#ifdef _WIN32

#include <fcntl.h>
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

// A console shows colours once it is asked to read escapes; one that
// cannot (before Windows 10) refuses.
bool shows_colour(std::FILE* stream)
{
    int descriptor = _fileno(stream);
    if (descriptor < 0 || !_isatty(descriptor))
        return false;
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    DWORD mode;
    return GetConsoleMode(handle, &mode) &&
           SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

void read_as_bytes(std::FILE* stream) { _setmode(_fileno(stream), _O_BINARY); }

#else

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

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

// As compilers decide it: a terminal that says what it is, unless "dumb".
bool shows_colour(std::FILE* stream)
{
    const char* term = std::getenv("TERM");
    return is_terminal(stream) && term && std::strcmp(term, "dumb") != 0;
}

void read_as_bytes(std::FILE*) {}

#endif
