// The worker that runs cfacts on one input and hands its output to the
// page. A worker serves one run, so nothing is carried over. The build puts
// three things before this script: create_cfacts, which makes an instance of
// the program, and cfacts_wasm_hex and cfacts_scalar_wasm_hex, its
// WebAssembly module with and without vector instructions, in hexadecimal.
//
// The program reads and writes through the functions it is given here
// (web/page_io.cpp): cfacts_input, cfacts_input_wait, cfacts_output and
// cfacts_report_starts.
import {serve_files} from './file_runner.mjs';
import {make_input} from './input_pieces.mjs';
import {make_output} from './output_pieces.mjs';

function bytes_of_hex(hex)
{
    const bytes = new Uint8Array(hex.length / 2);
    for (let i = 0; i < bytes.length; ++i)
        bytes[i] = parseInt(hex.substr(2 * i, 2), 16);
    return bytes;
}

// What went wrong, without the hint for builders that the C runtime adds to
// its aborts.
function reason_of(error)
{
    const reason = String(error && error.message || error);
    const aborted = reason.match(/^Aborted\((.*)\)\. Build with .*$/s);
    return aborted ? aborted[1] : reason;
}

const failed = (error) => postMessage({kind: 'failed', reason: reason_of(error)});
const unavailable = (error) => postMessage({kind: 'unavailable', reason: reason_of(error)});

// The run's input and output, set when its input comes.
const errors = [];
let input = null;
let output = null;

// The program built with vector instructions where the browser compiles
// them, else without.
function program_bytes()
{
    const vector = bytes_of_hex(cfacts_wasm_hex);
    return WebAssembly.validate(vector) ? vector : bytes_of_hex(cfacts_scalar_wasm_hex);
}

// A worker of a table of many files is named so, and serves files instead.
const of_many = self.name === 'cfacts-files';

// The program is made ready before its input comes, so that the run starts
// at once. A browser that cannot run it is told to the page now, before any
// input.
const program_ready = of_many ? null : new Promise((ready) => {
    const wasm = program_bytes();
    ready(create_cfacts({
        wasmBinary: wasm,
        printErr: (line) => errors.push(line),
        cfacts_input: (room) => input.take_now(room),
        cfacts_input_wait: () => input.wait(),
        cfacts_output: (bytes) => output.write(bytes),
        cfacts_report_starts: () => postMessage({kind: 'report', at: output.size()}),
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
    const done = (status) => {
        const bytes = output.rest();
        postMessage({kind: 'done', status, errors: errors.join('\n'), bytes}, [bytes.buffer]);
    };
    // exit() ends the program with an ExitStatus, thrown.
    try {
        done(await program.ccall(entry, 'number', [], [], {async: true}));
    } catch (error) {
        if (error && error.name === 'ExitStatus')
            done(error.status);
        else
            failed(error);
    }
}

// Nothing here may fail unseen: the page says what went wrong, and breaking
// the page's security policy is a fault of the page's own.
addEventListener('unhandledrejection', (event) => failed(event.reason));
addEventListener('securitypolicyviolation', (event) =>
    postMessage({kind: 'violation', what: event.violatedDirective + ' ' + event.blockedURI}));

if (of_many) {
    serve_files({create_cfacts, program_bytes, reason_of});
} else {
    onmessage = (message) => {
        if (message.data.kind === 'piece')
            input.arrive(message.data.at, message.data.bytes);
        else
            run(message.data.size, message.data.entry, message.data.gives_back);
    };
}
