// A run of the program over many files: a few workers, each running one
// file at a time and taking the next as it ends one; the program is
// compiled once, by the first, and handed to the others.
import {make_feed, read_piece} from '../page/feed.mjs';
import {batch_reader} from './reads.mjs';

// A file goes to its worker a piece at a time (page/feed.mjs), a piece
// ahead of the program.
const piece_size = 1 << 23;
const pieces_ahead = 2;
// Files a worker holds at once: the one it runs and the next.
const files_ahead = 2;

// Feeds entries[id] to worker while live(); a piece that cannot be read
// goes as null bytes with the reason in words. A file of one piece is read
// whole, with others (read_whole): in Chromium a slice of a file costs
// more than a small file's run.
function feed_file(worker, id, entry, live, read_whole)
{
    return make_feed({
        size: entry.size, live, first: piece_size, largest: piece_size, ahead: pieces_ahead,
        read: (from, to) => entry.size <= piece_size ? read_whole(id) : read_piece(entry.file, from, to),
        give: (at, buffer) => worker.postMessage({kind: 'piece', id, at, bytes: new Uint8Array(buffer)}, [buffer]),
        fail: (at, reason) => worker.postMessage({kind: 'piece', id, at, bytes: null, reason}),
    });
}

// make_worker() starts a worker of a table of many files (worker/file_runner.mjs);
// entries are the files with their paths; module, the program compiled by
// a run before, if any, else the first worker compiles it and on.module is
// told it, with the table as the program has it; with outputs, each row
// has its file's output and that output's CRC-32. on.row(row) is told of each
// file's row as it ends, on.progress(done) of the files and bytes done,
// on.end(stopped) once all are done or the run is stopped, and
// on.cannot_run(reason) if the program cannot be made.
export function start_files_run({make_worker, entries, at_once, module = null, outputs = false, on})
{
    const workers = [];
    const done = {files: 0, bytes: 0, files_total: entries.length,
                  bytes_total: entries.reduce((sum, entry) => sum + entry.size, 0)};
    let next = 0;
    let running = 0;
    const senders = new Map();  // by file, what sends its next piece, while it is open
    let live = true;
    const read_whole = batch_reader(entries, piece_size);

    const end = (stopped) => {
        live = false;
        for (const worker of workers)
            worker.terminate();
        on.end(stopped);
    };

    const give_next = (worker) => {
        if (next >= entries.length) {
            if (running === 0)
                end(false);
            return;
        }
        const id = next++;
        ++running;
        worker.postMessage({kind: 'file', id, size: entries[id].size, ...(outputs ? {output: true} : {})});
        // Once its row has come, nothing more of the file is sent.
        const sender = {open: true};
        senders.set(id, sender);
        sender.send = feed_file(worker, id, entries[id], () => live && sender.open, read_whole);
    };

    const listen = (worker) => {
        worker.onmessage = ({data}) => {
            if (!live)
                return;
            if (data.kind === 'taken') {
                senders.get(data.id)?.send();
            } else if (data.kind === 'module') {
                on.module?.(data.module, data.table);
                start_others(data.module, 1);
            } else if (data.kind === 'row') {
                --running;
                senders.get(data.id).open = false;
                senders.delete(data.id);
                const entry = entries[data.id];
                done.files += 1;
                done.bytes += entry.size;
                on.row({index: data.id, path: entry.path, size: entry.size, file: entry.file,
                        figures: data.figures ?? null, problem: data.problem ?? null,
                        ...(data.words ? {words: data.words} : {}), ...(data.notes ? {notes: data.notes} : {}),
                        ...(data.output ? {output: data.output, crc: data.crc} : {})});
                on.progress(done);
                give_next(worker);
            } else if (data.kind === 'unavailable') {
                end(true);
                on.cannot_run(data.reason);
            } else if (data.kind === 'violation') {
                console.error('Content-Security-Policy violated in the worker: ' + data.what);
            }
        };
        worker.onerror = (event) => {
            event.preventDefault();
            if (live) {
                end(true);
                on.cannot_run(event.message);
            }
        };
    };

    // The workers after the first `made`, given the program compiled.
    function start_others(module, made)
    {
        for (let more = made; more < Math.min(at_once, entries.length); ++more) {
            const worker = make_worker();
            listen(worker);
            worker.postMessage({kind: 'module', module});
            workers.push(worker);
        }
        // Each worker holds a file ahead, so that it never waits for the page.
        for (let ahead = 0; ahead < files_ahead; ++ahead) {
            for (const worker of workers)
                give_next(worker);
        }
    }

    on.progress(done);
    if (!entries.length) {
        end(false);
    } else if (module) {
        start_others(module, 0);
    } else {
        const first = make_worker();
        listen(first);
        workers.push(first);
        first.postMessage({kind: 'compile'});
    }
    return {stop: () => live && end(true)};
}
