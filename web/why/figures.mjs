// What the explanation of each figure says, as plain data for the page to
// draw: each figure's rule in words, the lines that changed it with their
// shares and the text that made them, all as the C++ gave them, and the
// words around them. Nothing is counted here.
import {accepted_piece, line_name, piece_record} from './records.mjs';

const reasons = ['', 'an empty line', 'its second character is a space', 'it starts with //'];

// One minus sign everywhere, and the plural where it is due.
export const number = (n) => (n < 0 ? '−' : '') + Math.abs(n);
export const signed = (n) => (n > 0 ? '+' : '') + number(n);
export const count = (n, one, many) => number(n) + ' ' + (n === 1 ? one : many);

const reach = 'A declaration reaches from its "int ", "float " or "char " to the next ";" on its line, or to the end of the line when no ";" follows.';
const passed_over = 'Nothing in a declaration counts here: ' + reach[0].toLowerCase() + reach.slice(1);
const call = (name) => 'Each "' + name + '(" counts one, with no space before its "(", also at the end of a longer name';

// Each figure: its name as the report words it, and its rule, said once.
const figures = {
    lines: {title: 'lines', rule: []},
    void_functions: {
        title: '"void" functions',
        rule: ['Each "void " (with its space) counts one when its line holds a "(" anywhere, before or after it; the first "(" of the line is shown with it.', passed_over],
    },
    int_functions: {
        title: '"integer" functions',
        rule: ['Each "int " (with its space) counts one when a "(" follows it on its line, and the search for the next "int " goes on after that "(": an "int " before it is not counted again.',
               'This count is made in a walk of the lines of its own, which passes over nothing, declarations included; an "int " inside a longer word, as in "print (", counts too.'],
    },
    float_functions: {
        title: '"float" functions',
        rule: ['Each "float " (with its space) counts one when its line holds a "(" anywhere, before or after it; the first "(" of the line is shown with it. It is counted as a float declaration too, which the float variables take off again.',
               passed_over],
    },
    printf_calls: {title: '"printf" calls', rule: [call('printf') + ': "fprintf(" and "sprintf(" count too.', passed_over]},
    scanf_calls: {title: '"scanf" calls', rule: [call('scanf') + ': the "scanf(" inside each "fscanf(" counts here too.', passed_over]},
    fscanf_calls: {title: '"fscanf" calls', rule: [call('fscanf') + '. The "scanf(" inside it counts under "scanf" too.', passed_over]},
    fgets_calls: {title: '"fgets" calls', rule: [call('fgets') + '. The "gets(" inside it counts under "gets" too.', passed_over]},
    fputs_calls: {title: '"fputs" calls', rule: [call('fputs') + '. The "puts(" inside it counts under "puts" too.', passed_over]},
    puts_calls: {title: '"puts" calls', rule: [call('puts') + ': the "puts(" inside each "fputs(" counts here too.', passed_over]},
    gets_calls: {title: '"gets" calls', rule: [call('gets') + ': the "gets(" inside each "fgets(" counts here too.', passed_over]},
    float_declared: {
        title: 'float declarations',
        rule: ['Each "float " (with its space) counts one, and so does each "," in its declaration.', reach],
    },
    int_declared: {
        title: 'int declarations',
        rule: ['Each "int " (with its space) counts one, and so does each "," in its declaration; an "int " inside a longer word, as in "uint x;", counts too.', reach],
    },
    char_declared: {
        title: 'char declarations',
        rule: ['Each "char " (with its space) counts one, and so does each "," in its declaration.', reach,
               'When there is none, the report says "no char variables used".'],
    },
    built_in_functions: {
        title: 'built-in function calls',
        rule: ['The sum of five counts: "printf(", "scanf(", "fscanf(", "fgets(" and "fputs(". "puts(" and "gets(" have lines of their own in the report, but are not in this sum.'],
    },
    variables_used: {
        title: 'variables',
        rule: ['The char, float and int declarations, less the "integer" and "float" functions, whose "int " and "float " were counted as declarations too. It can be 0 or below.'],
    },
    float_variables: {
        title: 'float variables',
        rule: ['The float declarations less the "float" functions. The report prints it when any float declaration was counted, so it can print 0; with none it says "no float variables used".'],
    },
    int_variables: {
        title: 'int variables',
        rule: ['The int declarations less the "integer" functions. The report prints it only when it is above zero; at zero or below it says "no int variables used".'],
    },
};

// The kind of bracket a balance counts, as the explanation numbers them,
// and the two characters it is shown by.
const bracket_kinds = {curly_balance: 0, curve_balance: 1, long_balance: 2};
const bracket_pairs = ['{}', '()', '[]'];
for (const [name, kind] of Object.entries(bracket_kinds)) {
    const [opening, closing] = bracket_pairs[kind];
    const which = ['curly', 'curve', 'long'][kind];
    figures[name] = {
        title: which + ' brackets',
        rule: ['Each "' + opening + '" adds one and each "' + closing + '" takes one away.', passed_over,
               'Above zero, that many closing brackets are missing; below zero, that many opening brackets are missing, which the report says without the minus sign; at zero, they are perfectly closed.'],
    };
}

export const figure_title = (name) => figures[name].title;

export function unlisted_note(ex)
{
    return 'The file is long: the page keeps the first ' + ex.listed + ' of its pieces, and counted ' +
        ex.unlisted + ' more without keeping them.';
}

// The lines figure: what was counted, what was dropped and why.
function explain_lines(ex, figure, said)
{
    const examined = ex.shares.size;
    const {lines, accepted} = ex.split;
    said.paragraphs.push('Every accepted line counts one: ' + count(figure, 'line', 'lines') + '.');
    said.paragraphs.push('A line of more than 999 bytes is read in pieces of at most 999 bytes, named after the line from the first (8.1, 8.2), and each accepted piece counts as a line' +
        (lines ? ': ' + count(lines, 'line was', 'lines were') + ' read in pieces, giving ' + count(accepted, 'accepted piece', 'accepted pieces') +
                 ', beside ' + count(figure - accepted, 'line', 'lines') + ' read whole.' : '; there is none here.'));
    said.paragraphs.push('Dropped, and so not counted: ' + count(ex.dropped[1], 'empty line', 'empty lines') + ', ' +
        count(ex.dropped[2], 'line whose second character is a space', 'lines whose second character is a space') + ', ' +
        count(ex.dropped[3], 'line starting with //', 'lines starting with //') + '. The file’s lines as read, below, show each one.' +
        (ex.unlisted ? ' ' + unlisted_note(ex) : ''));
    if (figure > examined)
        said.paragraphs.push('Only the first ' + examined + ' accepted lines are examined for the other figures.');
    return said;
}

// What explains figure name, which the report shows as the text shown:
// {paragraphs, parts, sum, tables, notes}, where a table is {headings,
// rows} and a row is {cells, text: {bytes, spans}, below}. A span is
// [from, to, how], how one of 'counted', 'less' (counted by a part taken
// off), 'passed' (a bracket passed over or in a dropped line), 'reach' (a
// declaration's) and 'unexamined'.
// paragraphs come before the tables, notes after; parts are the figures
// a composite is made of, each {name, words, sign, value}, added ones first.
export function explain_figure(ex, name, shown = '')
{
    const k = ex.names.indexOf(name);
    const figure = ex.total[k];
    const examined = ex.shares.size;
    const said = {paragraphs: [], parts: [], sum: '', tables: [], notes: []};
    if (name === 'lines')
        return explain_lines(ex, figure, said);

    said.paragraphs.push(...figures[name].rule);
    const coefficients = ex.coefficients[name];
    // The counters whose text made the figure, and how each adds to it.
    const made_of = coefficients ? coefficients.map((c, j) => [j, c]).filter(([, c]) => c) : [[k, 1]];
    if (coefficients) {
        const parts = made_of.map(([j, c]) => ({name: ex.names[j], words: figure_title(ex.names[j]), sign: c > 0 ? '+' : '−', value: ex.total[j]}));
        said.parts = [...parts.filter((p) => p.sign === '+'), ...parts.filter((p) => p.sign === '−')];
        said.sum = 'Worked out: ' + said.parts.map((p, i) => (i || p.sign === '−' ? p.sign + ' ' : '') + (p.value < 0 ? '(' + number(p.value) + ')' : p.value)).join(' ') +
            ' = ' + number(figure) + '.';
    }
    const added = made_of.filter(([, c]) => c > 0).map(([j]) => j);
    const taken = made_of.filter(([, c]) => c < 0).map(([j]) => j);
    // Every figure but the lines and the "int " walk is counted by the
    // first pass, which declarations hide text from: their reach is shown.
    const reaching = name === 'int_functions' ? [] : ex.names.flatMap((n, j) => (/_declared$/.test(n) ? [j] : []));

    const kind = bracket_kinds[name];
    const is_balance = kind !== undefined;
    const rows = [];
    let sum = 0;
    let below = false;
    let unexamined = false;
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
        const spans = [...counted.map((at) => [at, at + 1, 'counted']), ...passed.map((at) => [at, at + 1, 'passed'])];
        const matched = ex.matched.get(echo);
        const reached = ex.reached.get(echo);
        for (const [list, how] of [[added, 'counted'], [taken, 'less']])
            for (const j of list)
                for (const [from, to] of matched?.get(j) || [])
                    spans.push([from, to, how]);
        // Where a declaration passed over text, or made the figure's count,
        // up to the end of what was scanned: a "//" cut became a '\n' there.
        const end = ex.scanned_end.get(echo);
        for (const j of reaching)
            for (const [from, to] of reached?.get(j) || [])
                spans.push([from, Math.min(to, end ? end.at : piece.bytes.length), 'reach']);
        if (end) {
            spans.push([end.at, piece.bytes.length, 'unexamined']);
            unexamined = true;
        }
        const cells = [line_name(piece), echo, signed(share)];
        if (is_balance)
            cells.push(number(sum));
        rows.push({cells, text: {bytes: piece.bytes, spans}, below: first_below});
    }
    said.paragraphs.push('The lines that changed it, with what each adds: together ' + number(sum) + ', the figure.' +
        (is_balance ? ' The balance runs down the table; a marked row is where it first goes below zero, a closing bracket before its opening one. Brackets in bold are counted; highlighted ones stand in a declaration, underlined, and are not counted.'
                    : ' What was counted is in bold' + (reaching.length ? ', each declaration underlined' : '') +
                      (taken.length ? ', and what a part taken off counted is boxed.' : '.')) +
        (unexamined ? ' Text in grey was not examined: the reader ends a line at its first "//", and ignores everything from a NUL byte on.' : ''));
    if (is_balance)
        said.paragraphs.push(figure < 0 ? 'Below zero: ' + count(-figure, 'opening bracket is', 'opening brackets are') + ' missing.'
                             : figure > 0 ? 'Above zero: ' + count(figure, 'closing bracket is', 'closing brackets are') + ' missing.'
                             : 'At zero: perfectly closed.');
    else if (shown && !/^-?\d+$/.test(shown))
        said.paragraphs.push('So the report shows no number here, but says "' + shown + '".');
    const headings = ['Line in file', 'Echo', 'Adds', ...(is_balance ? ['Balance'] : []), 'Text'];
    said.tables.push({headings, rows, empty: 'No examined line changed it.'});

    if (is_balance) {
        const [opening, closing] = bracket_pairs[kind];
        const holders = ex.holders[kind];
        const dropped = holders.at.map((at) => {
            const piece = piece_record(ex, at);
            return {
                cells: [line_name(piece), reasons[piece.fate],
                        count(piece.brackets[2 * kind], '“' + opening + '”', '“' + opening + '”') + ', ' +
                        count(piece.brackets[2 * kind + 1], '“' + closing + '”', '“' + closing + '”')],
                text: {bytes: piece.bytes, spans: (ex.marks[kind].get(at) || []).map((at) => [at, at + 1, 'passed'])},
            };
        });
        const more = holders.count - dropped.length;
        const about = [];
        if (ex.unlisted)
            about.push(unlisted_note(ex) + ' Those are not looked at here.');
        if (holders.count)
            about.push('Dropped lines are not examined, so their ' + holders.opened + ' “' + opening + '” and ' +
                       holders.closed + ' “' + closing + '” are not counted' +
                       (more ? ': the first ' + count(dropped.length, 'such line is', 'such lines are') + ' listed, and ' + count(more, 'more', 'more') + ' held such brackets.' : '.'));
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
