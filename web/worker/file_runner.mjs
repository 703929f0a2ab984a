// A worker of a table of many files: it runs the program on one file after
// another, each in a fresh instance of the same compiled WebAssembly, as
// the console would run it once a file. The page reads the file and sends
// it a piece at a time (WebKit cannot read in a worker a file chosen in the
// page). Only the figures go back; the output is counted and let go, so
// that memory does not grow with the files, unless it is asked for.
import {crc32} from '../files/zip.mjs';
import {make_input} from './input_pieces.mjs';
import {program_io, reason_of, run_entry, table_facts} from './program.mjs';

// An instance of the program compiled as module, made by create_cfacts
// with io.
const instance = (create_cfacts, module, io) => create_cfacts({
    instantiateWasm(imports, ready) {
        WebAssembly.instantiate(module, imports).then((made) => ready(made, module));
        return {};
    },
    ...io,
});

// The pieces of an output in one, with its CRC-32.
function joined(pieces, size)
{
    const bytes = new Uint8Array(size);
    let at = 0;
    let crc = 0;
    for (const piece of pieces) {
        bytes.set(piece, at);
        at += piece.length;
        crc = crc32(piece, crc);
    }
    return {output: bytes, crc};
}

// create_cfacts makes an instance of the program; module is the program
// compiled once; input takes the file's pieces as they come, and failure
// the reason, in words, that one could not be read; with keep, the output
// comes back too.
async function run_file(create_cfacts, module, input, failure, keep)
{
    const errors = [];
    let figures = null;
    const words = {};
    let notes = null;
    const pieces = [];
    let output_size = 0;
    const program = await instance(create_cfacts, module, program_io({
        input: () => input, errors,
        output: (bytes) => {
            output_size += bytes.length;
            if (keep)
                pieces.push(bytes.slice());
        },
        figures: (values) => { figures = values; },
        words: (figure, text) => { words[figure] = text; },
        notes: (text) => { notes = text; },
    }));
    let status;
    try {
        status = await run_entry(program, 'cfacts_run_figures');
    } catch (error) {
        return {problem: 'the program failed on it: ' + reason_of(error)};
    }
    if (status === 0 && figures)
        return {figures, output_size, ...(Object.keys(words).length ? {words} : {}), ...(notes ? {notes} : {}),
                ...(keep ? joined(pieces, output_size) : {})};
    if (failure.reason)
        return {problem: 'it cannot be read: ' + failure.reason};
    return {problem: errors.join(' ') || 'the program ended with status ' + status};
}

// Serves the page: 'compile' makes the program's module from wasm(), sent
// back with the table as the program has it (program.mjs's table_facts),
// to be shared with the other workers; 'module' hands one over; 'names'
// ({id, names}) asks what a folder's walk does with each name, answered as
// 'fates' ({id, fates, table}); 'file' ({id, size, output}) queues one to run,
// its output sent back with its row when asked for, whose pieces come as
// 'piece' ({id, at, bytes}, bytes null with a reason when a piece could not
// be read); 'taken' asks for the next piece.
export function serve_files(create_cfacts, wasm)
{
    let module = null;
    let module_ready = null;
    const facts = (names) => module_ready.then((compiled) =>
        table_facts((io) => instance(create_cfacts, compiled, io), names));
    // The files given, by id, each with its input and what went wrong in
    // reading it; they run one after another, the next one's pieces coming
    // while the one before runs. A piece that comes for a file that has
    // ended, as one may when a piece before it could not be read, is let go.
    const files = new Map();
    let queue = Promise.resolve();
    const run_next = async (id) => {
        const {input, failure, keep} = files.get(id);
        let result;
        try {
            result = await run_file(create_cfacts, module, input, failure, keep);
        } catch (error) {
            result = {problem: 'the program failed on it: ' + reason_of(error)};
        }
        files.delete(id);
        postMessage({kind: 'row', id, ...result}, result.output ? [result.output.buffer] : []);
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
            files.set(id, {input: make_input(data.size, () => postMessage({kind: 'taken', id})), failure: {reason: null},
                           keep: Boolean(data.output)});
            queue = queue.then(() => run_next(id));
        } else if (data.kind === 'module') {
            module = data.module;
            module_ready = Promise.resolve(module);
        } else if (data.kind === 'compile') {
            module_ready = WebAssembly.compile(wasm());
            try {
                module = await module_ready;
                postMessage({kind: 'module', module, table: (await facts([])).table});
            } catch (error) {
                postMessage({kind: 'unavailable', reason: reason_of(error)});
            }
        } else if (data.kind === 'names') {
            try {
                const {table, fates} = await facts(data.names);
                postMessage({kind: 'fates', id: data.id, fates, table});
            } catch (error) {
                postMessage({kind: 'unavailable', reason: reason_of(error)});
            }
        }
    };
}
