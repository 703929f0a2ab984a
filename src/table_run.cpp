// The table's threads. Each takes the walk's next file, checks it and
// leaves its row in a ring of slots; whichever thread finds the next row
// to write done writes it, and those done after it. A thread waits only
// when the ring is full, which bounds what is held, and at the end.
#include "table_run.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "walk.h"

namespace {

struct slot {
    file_row row;
    bool done;
};

struct run {
    const table_rows* out;
    std::mutex lock;
    std::condition_variable room;     // a slot is free again
    std::condition_variable changed;  // all written, or for the next tick
    walk files;
    bool walk_ended = false;
    std::vector<slot> slots;
    long found = 0;    // files taken from the walk, each to its slot
    long written = 0;  // rows handed on, in the walk's order
    bool writing = false;  // a thread is handing rows on
};

slot& slot_of(run* r, long index) { return r->slots[index % r->slots.size()]; }

// Hands on the rows done from the next to write; lock held on entry and
// exit, let go while a row is written.
void write_done(run* r, std::unique_lock<std::mutex>& hold)
{
    r->writing = true;
    while (r->written < r->found && slot_of(r, r->written).done) {
        file_row row = std::move(slot_of(r, r->written).row);
        hold.unlock();
        r->out->row(r->out->context, &row);
        hold.lock();
        ++r->written;
        r->room.notify_all();
    }
    r->writing = false;
    if (r->walk_ended && r->written == r->found)
        r->changed.notify_all();
}

void check_all(run* r, file_checker* checker)
{
    std::unique_lock<std::mutex> hold(r->lock);
    for (;;) {
        r->room.wait(hold, [r] { return r->found - r->written < static_cast<long>(r->slots.size()); });
        found_file file;
        if (r->walk_ended || !next_file(&r->files, &file)) {
            r->walk_ended = true;
            if (!r->writing && r->written == r->found)
                r->changed.notify_all();
            return;
        }
        long index = r->found++;
        slot_of(r, index).done = false;
        hold.unlock();
        file_row row;
        check_file(checker, &file, &row);
        hold.lock();
        slot_of(r, index).row = std::move(row);
        slot_of(r, index).done = true;
        if (index == r->written && !r->writing)
            write_done(r, hold);
    }
}

}  // namespace

bool run_table(const char* const* paths, int count, int jobs, const table_rows& out)
{
    std::vector<file_checker*> checkers;
    for (int i = 0; i < jobs; ++i) {
        file_checker* checker = make_file_checker();
        if (!checker)
            break;
        checkers.push_back(checker);
    }
    bool started = static_cast<int>(checkers.size()) == jobs;
    if (started) {
        run r;
        r.out = &out;
        start_walk(&r.files, paths, count);
        // While a long file holds up the rows behind it, the other threads
        // go on with the next files: as many as a file of a few megabytes
        // takes to read, a few hundred bytes each.
        r.slots.resize(256 * static_cast<std::size_t>(jobs));
        std::vector<std::thread> threads;
        for (file_checker* checker : checkers)
            threads.emplace_back(check_all, &r, checker);
        std::unique_lock<std::mutex> hold(r.lock);
        while (!r.changed.wait_for(hold, std::chrono::milliseconds(100),
                                   [&r] { return r.walk_ended && !r.writing && r.written == r.found; })) {
            if (r.writing)
                continue;
            // Between rows, as a row would be written.
            r.writing = true;
            long written = r.written, found = r.found;
            hold.unlock();
            out.tick(out.context, written, found);
            hold.lock();
            r.writing = false;
            if (r.written < r.found && slot_of(&r, r.written).done)
                write_done(&r, hold);
        }
        hold.unlock();
        for (std::thread& thread : threads)
            thread.join();
    }
    for (file_checker* checker : checkers)
        free_file_checker(checker);
    return started;
}
