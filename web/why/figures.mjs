// What the explanation of each figure says, as plain data for the page to
// draw: each figure's rule in words, the lines that changed it with their
// shares and the text that made them, all as the C++ gave them, and the
// words around them. Nothing is counted here.
import {accepted_piece, line_name, piece_record, sorts} from './records.mjs';

// One minus sign everywhere, and the plural where it is due.
export const number = (n) => (n < 0 ? '−' : '') + Math.abs(n);
export const signed = (n) => (n > 0 ? '+' : '') + number(n);
export const count = (n, one, many) => number(n) + ' ' + (n === 1 ? one : many);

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
    const facts = ex.facts[k];
    const figure = ex.total[k];
    const examined = ex.shares.size;
    const said = {paragraphs: [], parts: [], sum: '', tables: [], notes: []};
    if (facts.sort === sorts.lines)
        return explain_lines(ex, figure, said);

    said.paragraphs.push(...facts.rule);
    // The counters whose text made the figure, and how each adds to it.
    const made_of = facts.parts ? facts.parts.map(({figure: j, sign}) => [j, sign]) : [[k, 1]];
    if (facts.parts) {
        const parts = made_of.map(([j, c]) => ({name: ex.names[j], words: ex.facts[j].title, sign: c > 0 ? '+' : '−', value: ex.total[j]}));
        said.parts = [...parts.filter((p) => p.sign === '+'), ...parts.filter((p) => p.sign === '−')];
        // The parts are counters, never below 0, and the first is added.
        said.sum = 'Worked out: ' + said.parts.map((p, i) => (i ? p.sign + ' ' : '') + p.value).join(' ') +
            ' = ' + number(figure) + '.';
    }
    const added = made_of.filter(([, c]) => c > 0).map(([j]) => j);
    const taken = made_of.filter(([, c]) => c < 0).map(([j]) => j);
    // Where declarations hide text from the count, their reach is shown.
    const reaching = facts.first_pass ? ex.facts.flatMap((other, j) => (other.declaration ? [j] : [])) : [];

    const kind = facts.bracket;
    const is_balance = facts.sort === sorts.balance;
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
        const [opening, closing] = facts.brackets;
        const holders = ex.holders[kind];
        const dropped = holders.at.map((at) => {
            const piece = piece_record(ex, at);
            return {
                cells: [line_name(piece), ex.reasons[piece.fate],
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
    if (ex.accepted > examined)
        said.notes.push('Lines after the ' + examined + 'th accepted one are echoed and counted as lines, but not examined.');
    return said;
}

// A row of the file's lines as read: the piece's line, then its echo
// number or why it was dropped, then its text.
export function read_row(ex, piece)
{
    const examined = ex.shares.size;
    const what = piece.fate ? 'dropped: ' + ex.reasons[piece.fate]
        : 'echo ' + piece.echo + (piece.echo > examined ? ', not examined' : '');
    return ('line ' + line_name(piece)).padEnd(14) + what.padEnd(44) + '| ' + piece.text;
}
