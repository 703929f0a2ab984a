// The worker that runs cfacts on one input and hands its output to the
// page. A worker serves one run, so nothing is carried over. The build puts
// two things before this script: create_cfacts, which makes an instance of
// the program, and cfacts_wasm_hex, its WebAssembly module in hexadecimal.
'use strict';

// Standard output, all that the run prints but its errors, collected in one
// buffer, which grows when it must.
function output_device(FS, expected_size)
{
    const output = {bytes: new Uint8Array(Math.max(1 << 16, expected_size)), size: 0};
    const device = FS.makedev(64, 0);
    FS.registerDevice(device, {
        open() {},
        close() {},
        write(stream, heap, offset, length) {
            if (output.size + length > output.bytes.length) {
                const grown = new Uint8Array(2 * (output.size + length));
                grown.set(output.bytes.subarray(0, output.size));
                output.bytes = grown;
            }
            output.bytes.set(new Uint8Array(heap.buffer, heap.byteOffset + offset, length), output.size);
            output.size += length;
            return length;
        },
    });
    FS.mkdev('/dev/output', device);
    FS.close(FS.streams[1]);
    FS.open('/dev/output', 'w');  // the lowest free descriptor: 1
    return output;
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
        if (position >= input.size)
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
            piece = arrived.get(position);
            arrived.delete(position);
            if (!piece.bytes)
                throw new FS.ErrnoError(29);  // EIO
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

// The report is printed last and is short, so the last appearance of its
// heading in the last bytes is where it starts.
const report_heading = '\n\n\nBASIC INFORMATION ABOUT THE ABOVE CODE\n';

function echo_end(output)
{
    const tail = output.subarray(Math.max(0, output.length - 4096));
    // One character per byte, so that a character's index is its byte's.
    const at = new TextDecoder('windows-1252').decode(tail).lastIndexOf(report_heading);
    return at < 0 ? output.length : output.length - tail.length + at;
}

function bytes_of_hex(hex)
{
    const bytes = new Uint8Array(hex.length / 2);
    for (let i = 0; i < bytes.length; ++i)
        bytes[i] = parseInt(hex.substr(2 * i, 2), 16);
    return bytes;
}

// The program is made ready before its input comes, so that the run starts
// at once.
const errors = [];
const program_ready = create_cfacts({
    wasmBinary: bytes_of_hex(cfacts_wasm_hex),
    printErr: (line) => errors.push(line),
});
program_ready.catch(() => {});  // reported when the input comes

function run(program, input)
{
    const collected = output_device(program.FS, input.size + input.size / 4);
    mount_input(program, input);
    const done = (status) => {
        const output = collected.bytes.subarray(0, collected.size);
        postMessage({kind: 'done', status, errors: errors.join('\n'), output, echo_end: echo_end(output)},
                    [output.buffer]);
    };
    // main ends when its last read has been woken; exit() ends it with an
    // ExitStatus, thrown.
    Promise.resolve()
        .then(() => program.ccall('main', 'number', ['number', 'number'], [0, 0], {async: true}))
        .then(done, (error) => {
            if (error && error.name === 'ExitStatus')
                done(error.status);
            else
                failed(error);
        });
}

function failed(error)
{
    postMessage({kind: 'failed', reason: String(error && error.message || error)});
}

onmessage = async (message) => {
    if (message.data.kind === 'piece') {
        arrive(message.data);
        return;
    }
    try {
        run(await program_ready, message.data.input);
    } catch (error) {
        failed(error);
    }
};
