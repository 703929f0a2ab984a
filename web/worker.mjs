// The worker that runs cfacts on one input and hands its output to the
// page. A worker serves one run, so nothing is carried over. The build puts
// three things before this script: create_cfacts, which makes an instance of
// the program, and cfacts_wasm_hex and cfacts_scalar_wasm_hex, its
// WebAssembly module with and without vector instructions, in hexadecimal.
'use strict';

// Standard output, all that the run prints but its errors, goes to the page
// in pieces, each sent as soon as it is full: memory follows the output,
// and no buffer or message has to be large. The first pieces are small, so
// that a small output costs little.
const first_output_piece = 1 << 16;
const largest_output_piece = 1 << 24;

function output_device(FS)
{
    let piece = new Uint8Array(first_output_piece);
    let used = 0;
    const device = FS.makedev(64, 0);
    FS.registerDevice(device, {
        open() {},
        close() {},
        write(stream, heap, offset, length) {
            const bytes = new Uint8Array(heap.buffer, heap.byteOffset + offset, length);
            for (let done = 0; done < length;) {
                const take = Math.min(length - done, piece.length - used);
                piece.set(bytes.subarray(done, done + take), used);
                used += take;
                done += take;
                if (used === piece.length) {
                    const full = piece;
                    piece = new Uint8Array(Math.min(2 * full.length, largest_output_piece));
                    used = 0;
                    postMessage({kind: 'output', bytes: full}, [full.buffer]);
                }
            }
            return length;
        },
    });
    FS.mkdev('/dev/output', device);
    FS.close(FS.streams[1]);
    FS.open('/dev/output', 'w');  // the lowest free descriptor: 1
    // What is left of the last piece.
    return () => piece.slice(0, used);
}

// The page reads the input a piece at a time while the program runs on the
// pieces it already has: it sends each piece here, and one more each time
// one is taken. When the program needs a piece that has not come yet, it
// sleeps (Asyncify unwinds it) and is woken when the piece comes. A piece
// the browser could not read is the program's read error.
const arrived = new Map();  // pieces come in, by where they start
let waiting = null;         // the piece the sleeping program waits for, and what wakes it

function arrive(piece)
{
    arrived.set(piece.at, piece);
    if (waiting && waiting.at === piece.at) {
        const wake = waiting.wake;
        waiting = null;
        wake();
    }
}

function mount_input(program, input)
{
    const {FS, WORKERFS, Asyncify} = program;
    let piece = {at: 0, bytes: new Uint8Array(0)};
    let sleeping = false;
    // One read of the program fills two buffers one after the other, and
    // waking makes the whole read again: only its first buffer may sleep.
    // A read looks its stream up first, which is how its start is known.
    let read_start = 0;
    const stream_of = FS.getStream;
    FS.getStream = (fd) => {
        const stream = stream_of(fd);
        if (stream && stream.node.contents === input)
            read_start = stream.position;
        return stream;
    };
    WORKERFS.stream_ops.read = (stream, heap, offset, length, position) => {
        // An empty buffer, which musl asks for when one byte is left to
        // read, must not sleep: the read goes on to the next buffer.
        if (length === 0 || position >= input.size)
            return 0;
        if (position >= piece.at + piece.bytes.length) {
            if (sleeping) {
                // Woken, the read is made again and meets its sleep, which ends.
                sleeping = false;
                Asyncify.handleSleep(() => {});
            } else if (!arrived.has(position)) {
                if (position !== read_start)
                    return 0;  // a short read; the next one sleeps
                sleeping = true;
                Asyncify.handleSleep((wake) => { waiting = {at: position, wake}; });
                return 0;  // not looked at: the program unwinds
            }
            // A piece that could not be read fails the read that starts on
            // it; a read that has bytes already returns them, short.
            const next = arrived.get(position);
            if (!next.bytes) {
                if (position !== read_start)
                    return 0;
                throw new FS.ErrnoError(29);  // EIO
            }
            piece = next;
            arrived.delete(position);
            postMessage({kind: 'taken', read: position + piece.bytes.length, size: input.size});
        }
        const got = Math.min(length, piece.at + piece.bytes.length - position);
        new Uint8Array(heap.buffer, heap.byteOffset + offset, got)
            .set(piece.bytes.subarray(position - piece.at, position - piece.at + got));
        return got;
    };
    FS.mkdir('/input');
    FS.mount(WORKERFS, {blobs: [{name: 'test program1.cpp', data: input}]}, '/input');
    FS.chdir('/input');
}

function bytes_of_hex(hex)
{
    const bytes = new Uint8Array(hex.length / 2);
    for (let i = 0; i < bytes.length; ++i)
        bytes[i] = parseInt(hex.substr(2 * i, 2), 16);
    return bytes;
}

// The program is made ready before its input comes, so that the run starts
// at once: built with vector instructions where the browser compiles them,
// else without. A browser that can run neither is told to the page now,
// before any input.
const errors = [];
const program_ready = new Promise((ready) => {
    const vector = bytes_of_hex(cfacts_wasm_hex);
    const wasm = WebAssembly.validate(vector) ? vector : bytes_of_hex(cfacts_scalar_wasm_hex);
    ready(create_cfacts({wasmBinary: wasm, printErr: (line) => errors.push(line)}));
});
const unavailable = (error) => postMessage({kind: 'unavailable', reason: reason_of(error)});
program_ready.catch(unavailable);

// entry: main, for the program's output, or cfacts_explain, for why its
// report says what it says.
function run(program, input, entry)
{
    const last_piece = output_device(program.FS);
    mount_input(program, input);
    const done = (status) => {
        const bytes = last_piece();
        postMessage({kind: 'done', status, errors: errors.join('\n'), bytes}, [bytes.buffer]);
    };
    // main ends when its last read has been woken; exit() ends it with an
    // ExitStatus, thrown.
    Promise.resolve()
        .then(() => entry === 'cfacts_explain'
            ? program.ccall(entry, 'number', [], [], {async: true})
            : program.ccall('main', 'number', ['number', 'number'], [0, 0], {async: true}))
        .then(done, (error) => {
            if (error && error.name === 'ExitStatus')
                done(error.status);
            else
                throw error;
        })
        .catch(failed);
}

// What went wrong, without the hint for builders that the C runtime adds to
// its aborts.
function reason_of(error)
{
    const reason = String(error && error.message || error);
    const aborted = reason.match(/^Aborted\((.*)\)\. Build with .*$/s);
    return aborted ? aborted[1] : reason;
}

function failed(error)
{
    postMessage({kind: 'failed', reason: reason_of(error)});
}

// Nothing here may fail unseen: the page says what went wrong, and breaking
// the page's security policy is a fault of the page's own.
addEventListener('unhandledrejection', (event) => failed(event.reason));
addEventListener('securitypolicyviolation', (event) =>
    postMessage({kind: 'violation', what: event.violatedDirective + ' ' + event.blockedURI}));

onmessage = async (message) => {
    if (message.data.kind === 'piece') {
        arrive(message.data);
        return;
    }
    let program;
    try {
        program = await program_ready;
    } catch (error) {
        unavailable(error);
        return;
    }
    try {
        run(program, message.data.input, message.data.entry);
    } catch (error) {
        failed(error);
    }
};
