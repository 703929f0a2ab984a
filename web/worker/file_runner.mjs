// A worker of a table of many files: it runs the program on one file after
// another, each in a fresh instance of the same compiled WebAssembly, as
// the console would run it once a file. The page reads the file and sends
// it a piece at a time (WebKit cannot read in a worker a file chosen in the
// page). Only the figures go back; the output is counted and let go, so
// that memory does not grow with the files.
import {make_input} from './input_pieces.mjs';
import {program_io, reason_of, run_entry} from './program.mjs';

// create_cfacts makes an instance of the program; module is the program
// compiled once; input takes the file's pieces as they come, and failure
// the reason, in words, that one could not be read.
async function run_file(create_cfacts, module, input, failure)
{
    const errors = [];
    let figures = null;
    let output_size = 0;
    const program = await create_cfacts({
        instantiateWasm(imports, ready) {
            WebAssembly.instantiate(module, imports).then((instance) => ready(instance, module));
            return {};
        },
        ...program_io({
            input: () => input, errors,
            output: (bytes) => { output_size += bytes.length; },
            figures: (values) => { figures = values; },
        }),
    });
    let status;
    try {
        status = await run_entry(program, 'cfacts_run_figures');
    } catch (error) {
        return {problem: 'the program failed on it: ' + reason_of(error)};
    }
    if (status === 0 && figures)
        return {figures, output_size};
    if (failure.reason)
        return {problem: 'it cannot be read: ' + failure.reason};
    return {problem: errors.join(' ') || 'the program ended with status ' + status};
}

// Serves the page: 'compile' makes the program's module from wasm(), sent
// back to be shared with the other workers; 'module' hands one over;
// 'file' queues one to run, whose pieces come as 'piece' ({id, at, bytes},
// bytes null with a reason when a piece could not be read); 'taken' asks
// for the next piece.
export function serve_files(create_cfacts, wasm)
{
    let module = null;
    // The files given, by id, each with its input and what went wrong in
    // reading it; they run one after another, the next one's pieces coming
    // while the one before runs. A piece that comes for a file that has
    // ended, as one may when a piece before it could not be read, is let go.
    const files = new Map();
    let queue = Promise.resolve();
    const run_next = async (id) => {
        const {input, failure} = files.get(id);
        let result;
        try {
            result = await run_file(create_cfacts, module, input, failure);
        } catch (error) {
            result = {problem: 'the program failed on it: ' + reason_of(error)};
        }
        files.delete(id);
        postMessage({kind: 'row', id, ...result});
    };
    onmessage = async ({data}) => {
        if (data.kind === 'piece') {
            const file = files.get(data.id);
            if (!file)
                return;
            if (!data.bytes)
                file.failure.reason ??= data.reason;
            file.input.arrive(data.at, data.bytes);
        } else if (data.kind === 'file') {
            const id = data.id;
            files.set(id, {input: make_input(data.size, () => postMessage({kind: 'taken', id})), failure: {reason: null}});
            queue = queue.then(() => run_next(id));
        } else if (data.kind === 'module') {
            module = data.module;
        } else if (data.kind === 'compile') {
            try {
                module = await WebAssembly.compile(wasm());
                postMessage({kind: 'module', module});
            } catch (error) {
                postMessage({kind: 'unavailable', reason: reason_of(error)});
            }
        }
    };
}
