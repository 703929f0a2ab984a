// cfacts-table's command line.
#ifndef CFACTS_TABLE_OPTIONS_H
#define CFACTS_TABLE_OPTIONS_H

#include <vector>

#include "table_formats.h"

struct table_options {
    table_format format;
    int jobs;
    std::vector<const char*> paths;
};

constexpr int most_jobs = 1024;

// Reads argv into options. Returns -1 when the run is to go on, else the
// status to end with: 0 after --help or --version, which it wrote to
// standard output, 2 after saying on standard error what was wrong.
int read_options(int argc, char** argv, table_options* options);

#endif
