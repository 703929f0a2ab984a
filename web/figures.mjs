// What the explanation of each figure says, as plain data for the page to
// draw: the lines that changed it with their shares, as the C++ gave them,
// and the words around them. Nothing is counted here.
import {accepted_piece, line_name, piece_record} from './records.mjs';

const reasons = ['', 'an empty line', 'its second character is a space', 'it starts with //'];

const figure_words = {
    lines: 'accepted lines', void_functions: '"void " on a line that holds a "("',
    int_functions: '"int " with a "(" after it', float_functions: '"float " on a line that holds a "("',
    printf_calls: '"printf("', scanf_calls: '"scanf("', fscanf_calls: '"fscanf("', fgets_calls: '"fgets("',
    fputs_calls: '"fputs("', puts_calls: '"puts("', gets_calls: '"gets("',
    curly_balance: 'curly brackets, "{" less "}"', curve_balance: 'curve brackets, "(" less ")"',
    long_balance: 'long brackets, "[" less "]"', float_declared: 'float declarations',
    int_declared: 'int declarations', char_declared: 'char declarations',
    built_in_functions: 'built-in function calls', variables_used: 'variables',
    float_variables: 'float variables', int_variables: 'int variables',
};

// The kind of bracket a balance counts, as the explanation numbers them,
// and the two characters it is shown by.
const bracket_kinds = {curly_balance: 0, curve_balance: 1, long_balance: 2};
const bracket_pairs = ['{}', '()', '[]'];

const signed = (n) => (n > 0 ? '+' : n < 0 ? '−' : '') + Math.abs(n);

export function unlisted_note(ex)
{
    return 'The file is long: the page keeps the first ' + ex.listed + ' of its pieces, and counted ' +
        ex.unlisted + ' more without keeping them.';
}

// What explains figure name: {paragraphs, parts, tables, notes}, where a
// table is {headings, rows} and a row is {cells, text: {bytes, marks, bold}, below}:
// marks are where brackets were passed over, bold where they were counted.
// paragraphs come before the tables, notes after; parts are the figures a
// composite is made of, each {name, words, sign, value}.
export function explain_figure(ex, name)
{
    const k = ex.names.indexOf(name);
    const figure = ex.total[k];
    const examined = ex.shares.size;
    const said = {paragraphs: [], parts: [], tables: [], notes: []};

    if (name === 'lines') {
        said.paragraphs.push('Every accepted line counts one: ' + figure + ' lines. Dropped, and so not counted: ' +
            ex.dropped[1] + ' empty lines, ' + ex.dropped[2] + ' lines whose second character is a space, ' +
            ex.dropped[3] + ' lines starting with //. The file’s lines as read, below, show each one.' +
            (ex.unlisted ? ' ' + unlisted_note(ex) : '') +
            (figure > examined ? ' Only the first ' + examined + ' accepted lines are examined for the other figures.' : ''));
        return said;
    }

    const coefficients = ex.coefficients[name];
    if (coefficients)
        coefficients.forEach((c, j) => c && said.parts.push(
            {name: ex.names[j], words: figure_words[ex.names[j]], sign: c > 0 ? '+' : '−', value: ex.total[j]}));

    const kind = bracket_kinds[name];
    const is_balance = kind !== undefined;
    const rows = [];
    let sum = 0;
    let below = false;
    for (let echo = 1; echo <= examined; ++echo) {
        const share = ex.shares.get(echo)[k];
        const passed = is_balance ? ex.passed[kind].get(echo) || [] : [];
        const counted = is_balance ? ex.counted[kind].get(echo) || [] : [];
        if (!share && !passed.length)
            continue;
        const piece = accepted_piece(ex, echo);
        sum += share;
        const first_below = is_balance && sum < 0 && !below;
        below ||= first_below;
        const cells = [line_name(piece), echo, signed(share)];
        if (is_balance)
            cells.push(sum);
        rows.push({cells, text: {bytes: piece.bytes, marks: passed, bold: counted}, below: first_below});
    }
    said.paragraphs.push('Counted: ' + figure_words[name] + '.');
    said.paragraphs.push('The lines that changed it, with what each adds: together ' + sum + ', the figure.' +
        (is_balance ? ' The balance runs down the table; a marked row is where it first goes below zero, a closing bracket before its opening one. Brackets in bold are counted; highlighted ones stand in a declaration (between "int ", "float " or "char " and its ";") and are not counted.' : ''));
    const headings = ['Line in file', 'Echo', 'Adds', ...(is_balance ? ['Balance'] : []), 'Text'];
    said.tables.push({headings, rows, empty: 'No examined line changed it.'});

    if (is_balance) {
        const [opening, closing] = bracket_pairs[kind];
        const holders = ex.holders[kind];
        const dropped = holders.at.map((at) => {
            const piece = piece_record(ex, at);
            return {
                cells: [line_name(piece), reasons[piece.fate],
                        piece.brackets[2 * kind] + ' “' + opening + '”, ' + piece.brackets[2 * kind + 1] + ' “' + closing + '”'],
                text: {bytes: piece.bytes, marks: ex.marks[kind].get(at) || [], bold: []},
            };
        });
        const more = holders.count - dropped.length;
        const about = [];
        if (ex.unlisted)
            about.push(unlisted_note(ex) + ' Those are not looked at here.');
        if (holders.count)
            about.push('Dropped lines are not examined, so their ' + holders.opened + ' “' + opening + '” and ' +
                       holders.closed + ' “' + closing + '” are not counted' +
                       (more ? ': the first ' + dropped.length + ' such lines are listed, and ' + more + ' more held such brackets.' : '.'));
        said.tables.push({
            title: 'Dropped lines that held such brackets', about,
            headings: ['Line in file', 'Dropped because', 'Held', 'Text'], rows: dropped,
            empty: 'None: no dropped line held one.',
        });
    }
    if (ex.total[0] > examined)
        said.notes.push('Lines after the ' + examined + 'th accepted one are echoed and counted as lines, but not examined.');
    return said;
}

// A row of the file's lines as read: the piece's line, then its echo
// number or why it was dropped, then its text.
export function read_row(ex, piece)
{
    const examined = ex.shares.size;
    const what = piece.fate ? 'dropped: ' + reasons[piece.fate]
        : 'echo ' + piece.echo + (piece.echo > examined ? ', not examined' : '');
    return ('line ' + line_name(piece)).padEnd(14) + what.padEnd(44) + '| ' + piece.text;
}
