// The worker that runs cfacts on one input and hands its output to the
// page. A worker serves one run, so nothing is carried over. The build puts
// three things before this script: create_cfacts, which makes an instance of
// the program, and cfacts_wasm_hex and cfacts_scalar_wasm_hex, its
// WebAssembly module with and without vector instructions, in hexadecimal.
//
// The program reads and writes through the functions it is given here
// (program.mjs): its input, taken from the pieces the page sends, and its
// output, sent to the page in pieces.
import {serve_files} from './file_runner.mjs';
import {make_input} from './input_pieces.mjs';
import {make_output} from './output_pieces.mjs';
import {program_bytes, program_io, reason_of, run_entry} from './program.mjs';

const failed = (error) => postMessage({kind: 'failed', reason: reason_of(error)});
const unavailable = (error) => postMessage({kind: 'unavailable', reason: reason_of(error)});

// The run's input and output, set when its input comes.
const errors = [];
let input = null;
let output = null;

const wasm = () => program_bytes(cfacts_wasm_hex, cfacts_scalar_wasm_hex);

// A worker of a table of many files is named so, and serves files instead.
const of_many = self.name === 'cfacts-files';

// The program is made ready before its input comes, so that the run starts
// at once. A browser that cannot run it is told to the page now, before any
// input.
const program_ready = of_many ? null : new Promise((ready) => {
    ready(create_cfacts({
        wasmBinary: wasm(),
        ...program_io({
            input: () => input, errors,
            output: (bytes) => output.write(bytes),
            report_starts: () => postMessage({kind: 'report', at: output.size()}),
        }),
    }));
});
program_ready?.catch(unavailable);

// entry: cfacts_run, for the program's output, or cfacts_explain, for why
// its report says what it says. The input's pieces may come before the
// program is ready.
// With gives_back, each piece goes back to the page once taken.
async function run(size, entry, gives_back)
{
    const spent = (at, bytes) => postMessage({kind: 'spent', at, bytes}, [bytes.buffer]);
    input = make_input(size, (read) => postMessage({kind: 'taken', read, size}), gives_back ? spent : null);
    output = make_output((piece) => postMessage({kind: 'output', bytes: piece}, [piece.buffer]));
    let program;
    try {
        program = await program_ready;
    } catch (error) {
        unavailable(error);
        return;
    }
    let status;
    try {
        status = await run_entry(program, entry);
    } catch (error) {
        failed(error);
        return;
    }
    const bytes = output.rest();
    postMessage({kind: 'done', status, errors: errors.join('\n'), bytes}, [bytes.buffer]);
}

// Nothing here may fail unseen: the page says what went wrong, and breaking
// the page's security policy is a fault of the page's own.
addEventListener('unhandledrejection', (event) => failed(event.reason));
addEventListener('securitypolicyviolation', (event) =>
    postMessage({kind: 'violation', what: event.violatedDirective + ' ' + event.blockedURI}));

if (of_many) {
    serve_files(create_cfacts, wasm);
} else {
    onmessage = (message) => {
        if (message.data.kind === 'piece')
            input.arrive(message.data.at, message.data.bytes);
        else
            run(message.data.size, message.data.entry, message.data.gives_back);
    };
}
