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
// report starts, figures(values) given the report's figures, words(figure,
// text) the report's words for one below 0, notes(text) what the figures
// do not show; errors gathers what it says on stderr, a line at a time.
export function program_io({input, output, report_starts = () => {}, figures = () => {}, words = () => {},
                            notes = () => {}, errors})
{
    return {
        printErr: (line) => errors.push(line),
        cfacts_input: (room) => input().take_now(room),
        cfacts_input_wait: () => input().wait(),
        cfacts_output: output,
        cfacts_report_starts: report_starts,
        cfacts_figures: figures,
        cfacts_words: words,
        cfacts_notes: notes,
    };
}

// The table of many files as the program has it (cfacts_table in
// web/program/page_io.cpp), from an instance made by make(io): its
// columns, {name, kind, figure, meaning, below_zero}, kind one of
// column_kinds; the counts that sum the class up, {words, when_zero,
// figures}: the files whose figures are all 0, or not; why a folder's
// files are left out, by their fate, of one file and of more; and the fate of each of names.
export const column_kinds = ['path', 'size', 'figure', 'problem'];
export const found_fates = ['taken', 'not_source', 'hidden'];

export async function table_facts(make, names = [])
{
    const columns = [];
    const summary = [];
    const left_out = {};
    const fates = [];
    const program = await make({
        printErr: () => {},
        cfacts_column: (name, kind, figure, meaning, below_zero) =>
            columns.push({name, kind: column_kinds[kind], figure, meaning, below_zero}),
        cfacts_summary: (words, when_zero, figures) => summary.push({words, when_zero, figures}),
        cfacts_rule: (fate, one, more) => { left_out[found_fates[fate]] = {one, more}; },
        cfacts_name: (at) => names[at],
        cfacts_fate: (fate) => fates.push(found_fates[fate]),
    });
    const status = await run_entry(program, 'cfacts_table');
    if (status !== 0)
        throw new Error('the program could not say what its table is');
    return {table: {columns, summary, left_out}, fates};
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
