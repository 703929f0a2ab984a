// The program in a worker: its WebAssembly, the functions it reads and
// writes through (web/program/page_io.cpp), and a run of one of its entries
// to its end. One file's worker and a table's run it so.

function bytes_of_hex(hex)
{
    const bytes = new Uint8Array(hex.length / 2);
    for (let i = 0; i < bytes.length; ++i)
        bytes[i] = parseInt(hex.substr(2 * i, 2), 16);
    return bytes;
}

// The program built with vector instructions where the browser compiles
// them, else without: each its WebAssembly module in hexadecimal.
export function program_bytes(vector_hex, scalar_hex)
{
    const vector = bytes_of_hex(vector_hex);
    return WebAssembly.validate(vector) ? vector : bytes_of_hex(scalar_hex);
}

// What went wrong, without the hint for builders that the C runtime adds to
// its aborts.
export function reason_of(error)
{
    const reason = String(error && error.message || error);
    const aborted = reason.match(/^Aborted\((.*)\)\. Build with .*$/s);
    return aborted ? aborted[1] : reason;
}

// What an instance of the program is made with besides its module: input()
// gives the run's input (input_pieces.mjs), which it takes as it needs;
// output(bytes) is given what it writes, report_starts() told where its
// report starts, figures(values) given the report's figures; errors gathers
// what it says on stderr, a line at a time.
export function program_io({input, output, report_starts = () => {}, figures = () => {}, errors})
{
    return {
        printErr: (line) => errors.push(line),
        cfacts_input: (room) => input().take_now(room),
        cfacts_input_wait: () => input().wait(),
        cfacts_output: output,
        cfacts_report_starts: report_starts,
        cfacts_figures: figures,
    };
}

// Runs entry of program to its end: its exit status, which exit() throws
// as an ExitStatus; whatever else it throws is thrown on.
export async function run_entry(program, entry)
{
    try {
        return await program.ccall(entry, 'number', [], [], {async: true});
    } catch (error) {
        if (error && error.name === 'ExitStatus')
            return error.status;
        throw error;
    }
}
