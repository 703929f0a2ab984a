// Runs a command and writes its peak resident memory, in KiB, to a file.
// A child's peak includes the process it was forked from, so the large
// benchmark runs cfacts through this small program.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: cfacts_peak_memory result-file command [argument...]\n");
        return 2;
    }
    pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) < 0)
        return 1;
    std::FILE* result = std::fopen(argv[1], "w");
    if (!result || std::fprintf(result, "%ld\n", usage.ru_maxrss) < 0 || std::fclose(result) != 0)
        return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
