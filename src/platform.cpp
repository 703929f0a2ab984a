// The platform's side of file identity, terminals, cores and writes past a
// stream's buffer; nothing else in cfacts needs more than the C and C++
// libraries. The system is asked for the cores itself, so that the programs
// that use nothing else of the C++ runtime need not load it.
#include "platform.h"

#ifdef _WIN32

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

int machine_cores()
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 0 ? static_cast<int>(info.dwNumberOfProcessors) : 1;
}

}  // namespace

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

int usable_cores() { return machine_cores(); }

void write_bytes_as_given(std::FILE* stream)
{
    int descriptor = _fileno(stream);
    if (descriptor >= 0)
        _setmode(descriptor, _O_BINARY);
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

// The stream's text mode, when it has one, writes each "\n" as "\r\n": it writes.
bool write_through(std::FILE* stream, const char* data, std::size_t size)
{
    return std::fwrite(data, 1, size, stream) == size;
}

#else

#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sched.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

int machine_cores()
{
    long cores = sysconf(_SC_NPROCESSORS_ONLN);
    return cores > 0 ? static_cast<int>(cores) : 1;
}

}  // namespace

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

#ifdef __linux__
// Those of the machine that taskset or a container leaves it.
int usable_cores()
{
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0)
        return CPU_COUNT(&cores);
    return machine_cores();
}
#else
int usable_cores() { return machine_cores(); }
#endif

void write_bytes_as_given(std::FILE*) {}
// As compilers decide it: a terminal that says what it is, unless "dumb".
bool shows_colour(std::FILE* stream)
{
    const char* term = std::getenv("TERM");
    return is_terminal(stream) && term && std::strcmp(term, "dumb") != 0;
}

void read_as_bytes(std::FILE*) {}

bool write_through(std::FILE* stream, const char* data, std::size_t size)
{
    int descriptor = fileno(stream);
    // A stream on no file of the system's, as one in memory.
    if (descriptor < 0)
        return std::fwrite(data, 1, size, stream) == size;
    if (std::fflush(stream) != 0)
        return false;
    while (size > 0) {
        ssize_t written = write(descriptor, data, size);
        if (written < 0 && errno != EINTR)
            return false;
        if (written > 0) {
            data += written;
            size -= written;
        }
    }
    return true;
}

#endif
