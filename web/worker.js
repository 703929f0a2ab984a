// The worker that runs cfacts on one input and hands its output to the
// page. A worker serves one run, so nothing is carried over. The build puts
// two things before this script: create_cfacts, which makes an instance of
// the program, and cfacts_wasm_hex, its WebAssembly module in hexadecimal.
'use strict';

// Every call into the browser costs time of its own: the input is read in
// large pieces.
const piece_size = 1 << 26;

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

// The input is read where it lies, a piece at a time. A read the browser
// refuses is the program's read error.
function mount_input(FS, WORKERFS, input)
{
    const reader = new FileReaderSync();
    let piece = new Uint8Array(0);
    let piece_at = 0;
    WORKERFS.stream_ops.read = (stream, heap, offset, length, position) => {
        if (position >= input.size)
            return 0;
        if (position < piece_at || position >= piece_at + piece.length) {
            piece = new Uint8Array(0);  // gone before the next one comes
            try {
                piece = new Uint8Array(reader.readAsArrayBuffer(input.slice(position, position + piece_size)));
            } catch (error) {
                throw new FS.ErrnoError(29);  // EIO
            }
            piece_at = position;
            postMessage({kind: 'progress', read: position + piece.length, size: input.size});
        }
        const got = Math.min(length, piece_at + piece.length - position);
        new Uint8Array(heap.buffer, heap.byteOffset + offset, got)
            .set(piece.subarray(position - piece_at, position - piece_at + got));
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

onmessage = async (message) => {
    try {
        const program = await program_ready;
        const input = message.data.input;
        const collected = output_device(program.FS, input.size + input.size / 4);
        mount_input(program.FS, program.WORKERFS, input);
        const status = program.callMain([]);
        const output = collected.bytes.subarray(0, collected.size);
        postMessage({kind: 'done', status, errors: errors.join('\n'), output, echo_end: echo_end(output)},
                    [output.buffer]);
    } catch (error) {
        postMessage({kind: 'failed', reason: String(error && error.message || error)});
    }
};
