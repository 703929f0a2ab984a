// The worker that runs cfacts on one input and hands its output to the
// page. The page starts a new worker for every run, so nothing is carried
// over. The build puts two things before this script: create_cfacts, which
// makes a fresh instance of the program, and cfacts_wasm_hex, its
// WebAssembly module in hexadecimal.
'use strict';

// Standard output, which is all the run prints but its errors, is kept
// whole, write by write, and handed on as one buffer.
function output_device(FS, chunks)
{
    const device = FS.makedev(64, 0);
    FS.registerDevice(device, {
        open() {},
        close() {},
        write(stream, heap, offset, length) {
            chunks.push(new Uint8Array(heap.buffer, heap.byteOffset + offset, length).slice());
            return length;
        },
    });
    FS.mkdev('/dev/output', device);
    FS.close(FS.streams[1]);
    FS.open('/dev/output', 'w');  // the lowest free descriptor: 1
}

function joined(chunks)
{
    let size = 0;
    for (const chunk of chunks)
        size += chunk.length;
    const whole = new Uint8Array(size);
    let at = 0;
    for (const chunk of chunks) {
        whole.set(chunk, at);
        at += chunk.length;
    }
    return whole;
}

// The input is read where it lies, a piece at a time, as the program asks
// for it. A read the browser refuses is the program's read error.
function mount_input(FS, WORKERFS, input)
{
    const read = WORKERFS.stream_ops.read;
    let reported = 0;
    WORKERFS.stream_ops.read = (stream, heap, offset, length, position) => {
        let got;
        try {
            got = read(stream, heap, offset, length, position);
        } catch (error) {
            throw new FS.ErrnoError(29);  // EIO
        }
        if (position + got - reported >= 1 << 22) {
            reported = position + got;
            postMessage({kind: 'progress', read: reported, size: input.size});
        }
        return got;
    };
    FS.mkdir('/input');
    FS.mount(WORKERFS, {blobs: [{name: 'test program1.cpp', data: input}]}, '/input');
    FS.chdir('/input');
}

// Where the report begins: it is printed last and is short, so its
// heading's last appearance is the one.
function report_start(output)
{
    const from = Math.max(0, output.length - 4096);
    // One character per byte, so that a character's index is its byte's.
    const tail = new TextDecoder('windows-1252').decode(output.subarray(from));
    const at = tail.lastIndexOf('\n\n\nBASIC INFORMATION ABOUT THE ABOVE CODE\n');
    return at < 0 ? output.length : from + at;
}

// The start of every row of the echo's view: a line, or a piece of at most
// longest_row bytes of a longer one, not cutting a UTF-8 character.
const longest_row = 4096;

function row_starts(output, end)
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
            newline = output.indexOf(10, at);
            if (newline < 0 || newline >= end)
                newline = end - 1;
        }
        let next = newline + 1;
        if (next - at > longest_row) {
            next = at + longest_row;
            for (let back = 0; back < 3 && (output[next] & 0xc0) === 0x80; ++back)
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

onmessage = async (message) => {
    try {
        const chunks = [];
        const errors = [];
        const program = await create_cfacts({
            wasmBinary: bytes_of_hex(cfacts_wasm_hex),
            printErr: (line) => errors.push(line),
        });
        output_device(program.FS, chunks);
        mount_input(program.FS, program.WORKERFS, message.data.input);
        const status = program.callMain([]);
        const output = joined(chunks);
        chunks.length = 0;
        const echo_end = report_start(output);
        const rows = row_starts(output, echo_end);
        postMessage({kind: 'done', status, errors: errors.join('\n'), output, echo_end, rows},
                    [output.buffer, rows.buffer]);
    } catch (error) {
        postMessage({kind: 'failed', reason: String(error && error.message || error)});
    }
};
