// A worker of a table of many files: it runs the program on one file after
// another, each in a fresh instance of the same compiled WebAssembly, as
// the console would run it once a file. Only the figures go back to the
// page; the output is counted and let go, so that memory does not grow
// with the files.
import {make_input} from './input_pieces.mjs';

const piece_size = 1 << 23;

// Reads file, of size bytes when chosen, a piece at a time, a piece ahead
// of the program; the reason a read failed, in words, is kept for the row.
function feed(file, size, failure)
{
    let next = 0;
    let input;
    const send = () => {
        if (next >= size)
            return;
        const at = next;
        next += piece_size;
        const expected = Math.min(piece_size, size - at);
        file.slice(at, at + piece_size).arrayBuffer().then((buffer) => {
            if (buffer.byteLength !== expected) {
                failure.reason ??= 'it changed while it was being read';
                input.arrive(at, null);
            } else {
                input.arrive(at, new Uint8Array(buffer));
            }
        }, (error) => {
            failure.reason ??= String(error && error.message || error).replace(/\.+$/, '');
            input.arrive(at, null);
        });
    };
    input = make_input(size, send);
    send();
    send();
    return input;
}

// create_cfacts makes an instance of the program; module is the program
// compiled once by the page.
async function run_file(create_cfacts, module, file, size, reason_of)
{
    const errors = [];
    const failure = {reason: null};
    const input = feed(file, size, failure);
    let figures = null;
    let output_size = 0;
    const program = await create_cfacts({
        instantiateWasm(imports, ready) {
            WebAssembly.instantiate(module, imports).then((instance) => ready(instance, module));
            return {};
        },
        printErr: (line) => errors.push(line),
        cfacts_input: (room) => input.take_now(room),
        cfacts_input_wait: () => input.wait(),
        cfacts_output: (bytes) => { output_size += bytes.length; },
        cfacts_report_starts: () => {},
        cfacts_figures: (values) => { figures = values; },
    });
    let status;
    try {
        status = await program.ccall('cfacts_run_figures', 'number', [], [], {async: true});
    } catch (error) {
        if (!error || error.name !== 'ExitStatus')
            return {problem: 'the program failed on it: ' + reason_of(error)};
        status = error.status;
    }
    if (status === 0 && figures)
        return {figures, output_size};
    if (failure.reason)
        return {problem: 'it cannot be read: ' + failure.reason};
    return {problem: errors.join(' ') || 'the program ended with status ' + status};
}

// Serves the page: 'compile' makes the program's module, sent back to be
// shared with the other workers; 'module' hands one over; 'file' runs one.
export function serve_files({create_cfacts, program_bytes, reason_of})
{
    let module = null;
    onmessage = async ({data}) => {
        try {
            if (data.kind === 'compile') {
                module = await WebAssembly.compile(program_bytes());
                postMessage({kind: 'module', module});
            } else if (data.kind === 'module') {
                module = data.module;
            } else if (data.kind === 'file') {
                const result = await run_file(create_cfacts, module, data.file, data.size, reason_of);
                postMessage({kind: 'row', id: data.id, ...result});
            }
        } catch (error) {
            postMessage({kind: data.kind === 'compile' ? 'unavailable' : 'row', id: data.id,
                         problem: 'the program failed on it: ' + reason_of(error), reason: reason_of(error)});
        }
    };
}
