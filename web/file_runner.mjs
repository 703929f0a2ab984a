// A worker of a table of many files: it runs the program on one file after
// another, each in a fresh instance of the same compiled WebAssembly, as
// the console would run it once a file. The page reads the file and sends
// it a piece at a time (WebKit cannot read in a worker a file chosen in the
// page). Only the figures go back; the output is counted and let go, so
// that memory does not grow with the files.
import {make_input} from './input_pieces.mjs';

// create_cfacts makes an instance of the program; module is the program
// compiled once; input takes the file's pieces as they come, and failure
// the reason, in words, that one could not be read.
async function run_file(create_cfacts, module, input, failure, reason_of)
{
    const errors = [];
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
// shared with the other workers; 'module' hands one over; 'file' runs one,
// whose pieces come as 'piece' ({id, at, bytes}, bytes null with a reason when
// a piece could not be read); 'taken' asks for the next.
export function serve_files({create_cfacts, program_bytes, reason_of})
{
    let module = null;
    let input = null;
    let failure = null;
    let current = null;  // the file being run
    onmessage = async ({data}) => {
        // A piece sent ahead may come after its file's run has ended.
        if (data.kind === 'piece' && data.id !== current)
            return;
        if (data.kind === 'piece') {
            if (!data.bytes)
                failure.reason ??= data.reason;
            input.arrive(data.at, data.bytes);
            return;
        }
        try {
            if (data.kind === 'compile') {
                module = await WebAssembly.compile(program_bytes());
                postMessage({kind: 'module', module});
            } else if (data.kind === 'module') {
                module = data.module;
            } else if (data.kind === 'file') {
                current = data.id;
                failure = {reason: null};
                input = make_input(data.size, () => postMessage({kind: 'taken'}));
                const result = await run_file(create_cfacts, module, input, failure, reason_of);
                postMessage({kind: 'row', id: data.id, ...result});
            }
        } catch (error) {
            postMessage({kind: data.kind === 'compile' ? 'unavailable' : 'row', id: data.id,
                         problem: 'the program failed on it: ' + reason_of(error), reason: reason_of(error)});
        }
    };
}
