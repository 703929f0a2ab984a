// The files of a table checked on several threads at once, their rows
// handed on in the walk's order as they are done.
#ifndef CFACTS_TABLE_RUN_H
#define CFACTS_TABLE_RUN_H

#include "file_check.h"

struct table_rows {
    // Each row in turn, and never at the same time as another call.
    void (*row)(void* context, file_row* row);
    // Every tenth of a second, between rows: the rows written so far and
    // the files found so far.
    void (*tick)(void* context, long written, long found);
    void* context;
};

// Walks paths (walk.h) and checks the files found on jobs threads; the
// files held at once are bounded, however many are found. False, having
// told nothing, when there is no memory for the threads' readers.
bool run_table(const char* const* paths, int count, int jobs, const table_rows& out);

#endif
