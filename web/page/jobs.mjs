// The program runs in a worker, one a job: the input goes to it a piece at
// a time and its output comes back in pieces, gathered in a store.
import {make_feed, read_piece} from './feed.mjs';
import {add_piece} from './store.mjs';

// The input goes to the worker a piece at a time (feed.mjs): pieces of
// 1 MB growing to 8 MB, four ahead of the program.
const first_piece = 1 << 20;
const piece_size = 1 << 23;
const pieces_ahead = 4;

// A worker runs once. The next one is started before it is needed, so that
// its program is ready when the input comes; cannot_run(reason) is told if
// a worker finds that the browser cannot run the program.
export function make_workers(source, cannot_run)
{
    const url = URL.createObjectURL(new Blob([source], {type: 'text/javascript'}));
    const start = () => {
        const worker = new Worker(url);
        worker.onmessage = (message) => message.data.kind === 'unavailable' && cannot_run(message.data.reason);
        return worker;
    };
    let spare = start();
    return {
        // A worker whose program is ready or on its way.
        take()
        {
            const worker = spare || start();
            spare = null;
            return worker;
        },
        // Makes the next one ready.
        ready_next() { spare ??= start(); },
    };
}

// A piece that cannot be read means the file changed while it was read:
// the program's read of it fails. A job that follows a share takes its
// pieces from it, and reads itself those it is not given.
function send_pieces(worker, input, live, on_failed_read, follows)
{
    const read = (from, to) => read_piece(input, from, to);
    return make_feed({
        size: input.size, live, first: first_piece, largest: piece_size, ahead: pieces_ahead,
        read: follows ? (from, to) => follows.ask(from).then((buffer) => buffer ?? (live() ? read(from, to) : null)) : read,
        give: (at, buffer) => worker.postMessage({kind: 'piece', at, bytes: new Uint8Array(buffer)}, [buffer]),
        fail: (at) => {
            on_failed_read();
            worker.postMessage({kind: 'piece', at, bytes: null});
        },
    });
}

// Runs entry (cfacts_run or cfacts_explain) in worker on input, its output
// gathered in store. on says what to do as it goes: taken(read, size) as
// the program takes each piece, report(at) where the report starts,
// done({status, errors, read_failed}) and failed({kind, reason}). Once
// live() is false, nothing the worker says is looked at. The worker is
// ended when the job ends, or by the stop() returned. The job leads a
// share of pieces (piece_share.mjs), its program giving each piece back
// once it has taken it, or follows one, if given.
export function start_job({worker, input, entry, store, live, on, leads = null, follows = null})
{
    let read_failed = false;
    worker.postMessage({kind: 'run', size: input.size, entry, gives_back: Boolean(leads)});
    const send_piece = send_pieces(worker, input, live, () => { read_failed = true; }, follows);
    const stop = () => {
        worker.terminate();
        leads?.end();
    };
    const end = (then, data) => {
        stop();
        then(data);
    };
    worker.onmessage = (message) => {
        if (!live())
            return;
        const data = message.data;
        try {
            if (data.kind === 'output') {
                add_piece(store, data.bytes);
            } else if (data.kind === 'spent') {
                leads?.done_with(data.at, data.bytes.buffer);
            } else if (data.kind === 'taken') {
                send_piece();
                on.taken?.(data.read, data.size);
            } else if (data.kind === 'report') {
                on.report?.(data.at);
            } else if (data.kind === 'violation') {
                console.error('Content-Security-Policy violated in the worker: ' + data.what);
            } else if (data.kind === 'done') {
                add_piece(store, data.bytes);
                end(on.done, {status: data.status, errors: data.errors, read_failed});
            } else {
                end(on.failed, data);
            }
        } catch (error) {
            end(on.failed, {kind: 'failed', reason: error && error.message || error});
        }
    };
    worker.onerror = (event) => {
        event.preventDefault();
        if (live())
            end(on.failed, {kind: 'failed', reason: event.message});
    };
    return {stop};
}
