// What the explanation of each figure says, as plain data for the page to
// draw: the lines that changed it with their shares and the text that made
// them, then its rule, all as the C++ gave them, with the words around
// them. Nothing is counted here, and no rule is said here: every rule's
// words come from the C++.
import {accepted_piece, line_name, piece_record, sorts} from './records.mjs';

// One minus sign everywhere, and the plural where it is due.
export const number = (n) => (n < 0 ? '−' : '') + Math.abs(n);
export const signed = (n) => (n > 0 ? '+' : '') + number(n);
export const count = (n, one, many) => number(n) + ' ' + (n === 1 ? one : many);

const capital = (text) => text[0].toUpperCase() + text.slice(1);

export function unlisted_note(ex)
{
    return 'The file is long: the page keeps the first ' + ex.listed + ' of its pieces, and counted ' +
        ex.unlisted + ' more without keeping them.';
}

// How to keep a line dropped for fate, when something would.
const keep_note = (ex, fate) => 'To keep a line dropped because ' + ex.reasons[fate] + ', ' + ex.keep[fate] + '.';

// The lines figure: how many were accepted, and how many dropped and why.
function explain_lines(ex, figure, said)
{
    const examined = ex.shares.size;
    const {lines, accepted} = ex.split;
    said.lead.push(capital(count(figure, 'line was', 'lines were')) + ' accepted' +
        (lines ? ': ' + count(figure - accepted, 'whole line', 'whole lines') + ', and ' + count(accepted, 'piece', 'pieces') +
                 ' of ' + count(lines, 'long line', 'long lines') + '.' : '.') +
        (figure > examined ? ' ' + capital(count(figure - examined, 'of them comes', 'of them come')) + ' after the first ' + examined + '.' : ''));
    const rows = [1, 2, 3].map((fate) => ({cells: [ex.reasons[fate], ex.dropped[fate]]}));
    const about = ex.dropped.flatMap((n, fate) => (n && ex.keep[fate] ? [keep_note(ex, fate)] : []));
    said.tables.push({title: 'Dropped lines', name: 'Dropped lines, by reason', headings: ['Dropped because', 'Lines'], rows, after: about});
    said.after.push('The file’s lines as read, below, show each one.' + (ex.unlisted ? ' ' + unlisted_note(ex) : ''));
    return said;
}

// What explains figure name, which the report shows as the text shown, on
// its line line:
// {lead, parts, sum, tables, after, rule, notes}, drawn in that order. A
// table is {title, name, about, headings, rows, after, empty}, a row
// {cells, text: {bytes, spans}, below}; a span is [from, to, how], how one
// of 'counted', 'less' (counted by a part taken off), 'passed' (a bracket
// skipped in a declaration or in a dropped line), 'reach' (a declaration's)
// and 'unexamined'. parts are the figures a total is made of, each {name,
// words, sign, value}, added ones first; rule is the figure's rule.
export function explain_figure(ex, name, shown = '', line = shown)
{
    const k = ex.names.indexOf(name);
    const facts = ex.facts[k];
    const figure = ex.total[k];
    const examined = ex.shares.size;
    const said = {lead: [], parts: [], sum: '', tables: [], after: [], rule: facts.rule, notes: []};
    if (facts.sort === sorts.lines)
        return explain_lines(ex, figure, said);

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
    const skipped = [];
    let sum = 0;
    let below = null;
    const unseen = new Set();
    // Lines where a total's parts changed, but by as much taken off as added.
    const cancelled = [];
    for (let echo = 1; echo <= examined; ++echo) {
        const share = ex.shares.get(echo)[k];
        if (!share && facts.parts && made_of.some(([j]) => ex.shares.get(echo)[j]))
            cancelled.push(line_name(accepted_piece(ex, echo)));
        const passed = is_balance ? ex.passed[kind].get(echo) || [] : [];
        if (!share && !passed.length)
            continue;
        const piece = accepted_piece(ex, echo);
        const end = ex.scanned_end.get(echo);
        // Where a declaration passed over text, or made the figure's count,
        // up to the end of what was scanned: a "//" cut became a '\n' there.
        const reach_spans = [];
        const reached = ex.reached.get(echo);
        for (const j of reaching)
            for (const [from, to] of reached?.get(j) || [])
                reach_spans.push([from, Math.min(to, end ? end.at : piece.bytes.length), 'reach']);
        const unexamined = end ? [[end.at, piece.bytes.length, 'unexamined']] : [];
        if (end)
            unseen.add(end.why);
        const passed_spans = passed.map((at) => [at, at + 1, 'passed']);
        if (passed.length) {
            const [opening, closing] = facts.brackets;
            const of = (c) => passed.filter((at) => piece.bytes[at] === c.charCodeAt(0)).length;
            skipped.push({
                cells: [line_name(piece), echo, count(of(opening), '“' + opening + '”', '“' + opening + '”') + ', ' +
                        count(of(closing), '“' + closing + '”', '“' + closing + '”')],
                text: {bytes: piece.bytes, spans: [...passed_spans, ...reach_spans, ...unexamined]},
            });
        }
        if (!share)
            continue;
        sum += share;
        const first_below = is_balance && sum < 0 && below === null;
        if (first_below)
            below = line_name(piece);
        const counted = is_balance ? ex.counted[kind].get(echo) || [] : [];
        const spans = [...counted.map((at) => [at, at + 1, 'counted']), ...passed_spans];
        const matched = ex.matched.get(echo);
        for (const [list, how] of [[added, 'counted'], [taken, 'less']])
            for (const j of list)
                for (const [from, to] of matched?.get(j) || [])
                    spans.push([from, to, how]);
        spans.push(...reach_spans, ...unexamined);
        const cells = [line_name(piece), echo, signed(share)];
        if (is_balance)
            cells.push(number(sum));
        rows.push({cells, text: {bytes: piece.bytes, spans}, below: first_below});
    }
    const grey = unseen.size ? ' Grey text was not looked at: ' + [...unseen].sort().map((why) => ex.unseen[why]).join('; ') + '.' : '';
    if (is_balance) {
        if (rows.length)
            said.lead.push('These lines changed the balance. The Balance column adds them up from the top, and ends at ' +
                           number(sum) + ', the figure.' +
                           (below === null ? '' : ' It first goes below zero at line ' + below + ' of the file, the row marked in red: a closing bracket comes before its opening one.'));
        // How the text below is drawn, said only where some is.
        if (rows.length || skipped.length)
            said.lead.push('Counted brackets are in bold on green' +
                           (skipped.length ? ', brackets skipped in a declaration marked in yellow' : '') + '.' + grey);
    } else {
        if (rows.length)
            said.lead.push('These lines changed it. Together they add ' + number(sum) + ', the figure.');
        // Lines that a change would keep, such as code indented with spaces,
        // where a learner looks for what is not counted.
        for (const [fate, n] of ex.dropped.entries())
            if (!rows.length && n && ex.keep[fate])
                said.lead.push('Nothing on a dropped line is counted: ' + count(n, 'line was', 'lines were') + ' dropped, ' +
                               (n === 1 ? '' : 'each ') + 'because ' + ex.reasons[fate] + '. ' + keep_note(ex, fate));
        if (cancelled.length) {
            const where = cancelled.length > 5 ? count(cancelled.length, 'line', 'lines')
                : (cancelled.length === 1 ? 'line ' : 'lines ') + cancelled.slice(0, -1).join(', ') +
                  (cancelled.length > 1 ? ' and ' : '') + cancelled.at(-1);
            said.lead.push('On ' + where + ' of the file its parts changed, but what they took off equals what ' +
                           'they added, so ' + (cancelled.length === 1 ? 'that line is' : 'those lines are') +
                           ' not listed below: choose a part to see what it counted.');
        }
        if (rows.length)
            said.lead.push('What counted is in bold on green' + (reaching.length ? ', and each declaration is underlined' : '') +
                           (taken.length ? '; what a part taken off counted has a dashed box' : '') + '.' + grey);
    }
    const headings = ['Line in file', 'Accepted line', 'Adds', ...(is_balance ? ['Balance'] : []), 'Text'];
    said.tables.push({name: 'Lines that changed it', headings, rows, empty: 'No line changed it.'});

    if (is_balance) {
        const [opening, closing] = facts.brackets;
        const both = (opened, closed) => opened + ' “' + opening + '” and ' + closed + ' “' + closing + '”';
        if (skipped.length)
            said.tables.push({
                title: 'Brackets skipped in declarations', headings: ['Line in file', 'Accepted line', 'Skipped', 'Text'],
                about: ['These lines hold brackets of this kind inside a declaration, which are not counted. They are highlighted; each declaration is underlined.'],
                rows: skipped,
            });
        const holders = ex.holders[kind];
        const dropped = holders.at.map((at) => {
            const piece = piece_record(ex, at);
            return {
                cells: [line_name(piece), ex.reasons[piece.fate],
                        count(piece.brackets[2 * kind], '“' + opening + '”', '“' + opening + '”') + ', ' +
                        count(piece.brackets[2 * kind + 1], '“' + closing + '”', '“' + closing + '”')],
                text: {bytes: piece.bytes, spans: (ex.marks[kind].get(at) || []).map((at) => [at, at + 1, 'passed'])},
                fate: piece.fate,
            };
        });
        const more = holders.count - dropped.length;
        const about = [];
        if (ex.unlisted)
            about.push(unlisted_note(ex) + ' Those are not looked at here.');
        if (holders.count)
            about.push('These lines were dropped, so their ' + both(holders.opened, holders.closed) + ' are not counted' +
                       (more ? ': the first ' + count(dropped.length, 'such line is', 'such lines are') + ' listed, and ' + count(more, 'more', 'more') + ' held such brackets.' : '.'));
        const keeps = [...new Set(dropped.map((row) => row.fate))].sort().filter((fate) => ex.keep[fate]).map((fate) => keep_note(ex, fate));
        said.tables.push({
            title: 'Dropped lines that held such brackets', about, after: keeps,
            headings: ['Line in file', 'Dropped because', 'Held', 'Text'], rows: dropped,
            empty: 'None: no dropped line held one.',
        });
    }
    if (is_balance && line)
        said.after.push('So the report says "' + line + '".');
    else if (shown && !/^-?\d+$/.test(shown))
        said.after.push('So the report shows no number here, but says "' + shown + '".');
    if (ex.accepted > examined)
        said.notes.push(ex.window);
    return said;
}

// A row of the file's lines as read: the piece's line, then its number
// among the accepted lines or why it was dropped, then its text.
export function read_row(ex, piece)
{
    const examined = ex.shares.size;
    const what = piece.fate ? 'dropped: ' + ex.reasons[piece.fate]
        : 'accepted line ' + piece.echo + (piece.echo > examined ? ', past the first ' + examined : '');
    return ('line ' + line_name(piece)).padEnd(14) + what.padEnd(44) + '| ' + piece.text;
}
