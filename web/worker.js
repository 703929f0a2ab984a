// The worker that runs cfacts on one input and hands its output to the
// page. The page starts a new worker for every run, so nothing is carried
// over. The build puts two things before this script: create_cfacts, which
// makes a fresh instance of the program, and cfacts_wasm_hex, its
// WebAssembly module in hexadecimal.
'use strict';

// Large pieces: every call into the browser has a cost of its own.
const piece_size = 1 << 24;

// Standard output, all that the run prints but its errors, collected in
// large pieces.
function output_device(FS)
{
    const output = {pieces: [], piece: new Uint8Array(piece_size), used: 0, size: 0};
    const device = FS.makedev(64, 0);
    FS.registerDevice(device, {
        open() {},
        close() {},
        write(stream, heap, offset, length) {
            for (let left = length; left > 0;) {
                if (output.used === piece_size) {
                    output.pieces.push(output.piece);
                    output.piece = new Uint8Array(piece_size);
                    output.used = 0;
                }
                const taken = Math.min(left, piece_size - output.used);
                output.piece.set(heap.subarray(offset, offset + taken), output.used);
                output.used += taken;
                offset += taken;
                left -= taken;
            }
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
            try {
                piece = new Uint8Array(reader.readAsArrayBuffer(input.slice(position, position + piece_size)));
            } catch (error) {
                throw new FS.ErrnoError(29);  // EIO
            }
            piece_at = position;
            postMessage({kind: 'progress', read: position, size: input.size});
        }
        const got = Math.min(length, piece_at + piece.length - position);
        heap.set(piece.subarray(position - piece_at, position - piece_at + got), offset);
        return got;
    };
    FS.mkdir('/input');
    FS.mount(WORKERFS, {blobs: [{name: 'test program1.cpp', data: input}]}, '/input');
    FS.chdir('/input');
}

function joined(pieces, size)
{
    const whole = new Uint8Array(size);
    let at = 0;
    for (const piece of pieces) {
        whole.set(piece, at);
        at += piece.length;
    }
    return whole;
}

function last_bytes(pieces, count)
{
    const taken = [];
    let size = 0;
    for (let i = pieces.length - 1; i >= 0 && size < count; --i) {
        taken.unshift(pieces[i].subarray(Math.max(0, pieces[i].length - (count - size))));
        size += taken[0].length;
    }
    return joined(taken, size);
}

// The report is printed last and is short, so its heading's last
// appearance in the last bytes is where it starts.
const report_heading = '\n\n\nBASIC INFORMATION ABOUT THE ABOVE CODE\n';

function report_of(output)
{
    const tail = last_bytes(output.pieces, 4096);
    // One character per byte, so that a character's index is its byte's.
    const at = new TextDecoder('windows-1252').decode(tail).lastIndexOf(report_heading);
    if (at < 0)
        return {echo_end: output.size, report: ''};
    return {echo_end: output.size - tail.length + at, report: new TextDecoder().decode(tail.subarray(at))};
}

// The start of every row of the echo's view: a line, or a piece of at most
// longest_row bytes of a longer one, not cutting a UTF-8 character.
const longest_row = 4096;

function row_starts(bytes, end)
{
    let rows = new Float64Array(1024);
    let count = 0;
    let newline = -1;
    for (let at = 0; at < end;) {
        if (count === rows.length) {
            const grown = new Float64Array(2 * count);
            grown.set(rows);
            rows = grown;
        }
        rows[count++] = at;
        if (newline < at) {
            newline = bytes.indexOf(10, at);
            if (newline < 0 || newline >= end)
                newline = end - 1;
        }
        let next = newline + 1;
        if (next - at > longest_row) {
            next = at + longest_row;
            for (let back = 0; back < 3 && (bytes[next] & 0xc0) === 0x80; ++back)
                --next;
        }
        at = next;
    }
    return rows.slice(0, count);
}

function bytes_of_hex(hex)
{
    const bytes = new Uint8Array(hex.length / 2);
    for (let i = 0; i < bytes.length; ++i)
        bytes[i] = parseInt(hex.substr(2 * i, 2), 16);
    return bytes;
}

// The program is made ready before its input comes, so that a run starts
// at once; it serves one run.
const errors = [];
const program_ready = create_cfacts({
    wasmBinary: bytes_of_hex(cfacts_wasm_hex),
    printErr: (line) => errors.push(line),
});
program_ready.catch(() => {});  // reported when the input comes

// Two answers: first the whole output, for download, with the report; then,
// for the echo's view, the bytes in one piece and where their rows start.
onmessage = async (message) => {
    try {
        const program = await program_ready;
        const output = output_device(program.FS);
        mount_input(program.FS, program.WORKERFS, message.data.input);
        const status = program.callMain([]);
        output.pieces.push(output.piece.subarray(0, output.used));
        const {echo_end, report} = report_of(output);
        postMessage({kind: 'done', status, errors: errors.join('\n'), report,
                     output: new Blob(output.pieces, {type: 'application/octet-stream'})});
        const bytes = joined(output.pieces, output.size);
        output.pieces.length = 0;
        const rows = row_starts(bytes, echo_end);
        postMessage({kind: 'view', bytes, echo_end, rows}, [bytes.buffer, rows.buffer]);
    } catch (error) {
        postMessage({kind: 'failed', reason: String(error && error.message || error)});
    }
};
