// The explanation's records of a file, written to standard output, for the
// test that reads them back with the page's own modules.
#include <cstdio>

#include "explain.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    std::FILE* in = std::fopen(argv[1], "rb");
    std::FILE* echo = std::fopen("/dev/null", "wb");
    if (!in || !echo)
        return 1;
    explain(in, echo, stdout, 1ull << 28);
    return std::fclose(stdout) == 0 ? 0 : 1;
}
