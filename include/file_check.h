// One file of a table checked as the console program checks it alone.
#ifndef CFACTS_FILE_CHECK_H
#define CFACTS_FILE_CHECK_H

#include <string>

#include "figures.h"
#include "walk.h"

// A row of the table: the figures the report shows for the file, or why it
// could not be read.
struct file_row {
    std::string path;
    long long size;  // in bytes; below 0 when not known
    bool counted;    // figures hold the file's figures
    int figures[report_figures];
    std::string reason;  // why it cannot be read, when it cannot
    std::string notes;   // when it was read, what its figures do not show
};

// What checking a file needs: a reader and a line table of its own, so
// that each thread has one. Null when there is no memory for it.
struct file_checker;
file_checker* make_file_checker();
void free_file_checker(file_checker* checker);

// Reads file once, in blocks, and gives its row.
void check_file(file_checker* checker, found_file* file, file_row* row);

#endif
