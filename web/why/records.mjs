// The explanation's records, as src/explain.cpp writes them: one for each
// piece of the input, then a short summary that says where the records it
// speaks of are, so that a figure is explained from the summary alone. What
// each figure is, its names and its rule, and the other words of the rules
// come in the summary too.
import {bytes_of, find_byte} from '../page/store.mjs';

const decoder = new TextDecoder();
const tab = 9;
const newline = 10;

// What a figure is, as its record of facts says.
export const sorts = {lines: 0, count: 1, balance: 2, total: 3};

// The summary of the explanation in store.
export function read_summary(store)
{
    const tail = decoder.decode(bytes_of(store, Math.max(0, store.size - 40), store.size));
    const summary_at = Number(tail.slice(tail.lastIndexOf('z ') + 2));
    const ex = {
        store, summary_at, names: [], facts: [], reasons: [], keep: [], unseen: [], window: '', unlisted: 0,
        dropped: [0, 0, 0, 0], examined_at: [],
        holders: [], marks: [new Map(), new Map(), new Map()], report_lines: [], shares: new Map(),
        counted: [new Map(), new Map(), new Map()], passed: [new Map(), new Map(), new Map()],
        matched: new Map(), reached: new Map(), scanned_end: new Map(), split: {lines: 0, accepted: 0},
        total: [],
    };
    // Spans [from, to) by echo number, then by the counter's place among the names.
    const spans = (by_echo, [echo, counter, ...places]) => {
        if (!by_echo.has(echo))
            by_echo.set(echo, new Map());
        const list = [];
        for (let i = 0; i + 1 < places.length; i += 2)
            list.push([places[i], places[i + 1]]);
        by_echo.get(echo).set(counter, list);
    };
    for (const record of decoder.decode(bytes_of(store, summary_at, store.size)).split('\n')) {
        const [head, ...texts] = record.split('\t');
        const fields = head.split(' ');
        const numbers = fields.slice(1).map(Number);
        switch (fields[0]) {
        case 'n': ex.names = fields.slice(1); break;
        case 'f': {
            const [figure, sort, bracket, declaration, first_pass] = numbers;
            const [name, title, brackets, ...rule] = texts;
            ex.facts[figure] = {key: ex.names[figure], sort, bracket, declaration: declaration === 1,
                                first_pass: first_pass === 1, name, title, brackets, rule};
            break;
        }
        case 'q': [ex.reasons[numbers[0]], ex.keep[numbers[0]]] = texts; break;
        case 'v': ex.unseen[numbers[0]] = texts[0]; break;
        case 'o': ex.window = texts[0]; break;
        case 'x': ex.unlisted = numbers[0]; break;
        case 'l': ex.split = {lines: numbers[0], accepted: numbers[1]}; break;
        case 'm': spans(ex.matched, numbers); break;
        case 'w': spans(ex.reached, numbers); break;
        case 'e': ex.scanned_end.set(numbers[0], {at: numbers[1], why: numbers[2]}); break;
        case 'd': ex.dropped = [0, ...numbers]; break;
        case 'a': ex.examined_at = numbers; break;
        case 'b': {
            const [kind, count, opened, closed, ...at] = numbers;
            ex.holders[kind] = {count, opened, closed, at};
            break;
        }
        case 'h': ex.marks[numbers[0]].set(numbers[1], numbers.slice(2)); break;
        case 'r': {
            const [line_from, line_to, shown_from, shown_to] = fields.slice(2).map(Number);
            ex.report_lines.push({name: fields[1], line_from, line_to, shown_from, shown_to});
            break;
        }
        case 's': ex.shares.set(numbers[0], numbers.slice(1)); break;
        case 'k': ex.counted[numbers[1]].set(numbers[0], numbers.slice(2)); break;
        case 'u': ex.passed[numbers[1]].set(numbers[0], numbers.slice(2)); break;
        case 't': ex.total = numbers; break;
        case 'c': {
            const parts = [];
            for (let i = 1; i + 1 < numbers.length; i += 2)
                parts.push({figure: numbers[i], sign: numbers[i + 1]});
            ex.facts[numbers[0]].parts = parts;
            break;
        }
        }
    }
    ex.accepted = ex.total[ex.facts.findIndex((facts) => facts.sort === sorts.lines)];
    ex.listed = ex.accepted + ex.dropped[1] + ex.dropped[2] + ex.dropped[3] - ex.unlisted;
    return ex;
}

// The piece whose record starts at start: what the reader did with it, and its text.
export function piece_record(ex, start)
{
    const end = find_byte(ex.store, newline, start, ex.summary_at);
    const bytes = bytes_of(ex.store, start, end);
    const text_at = bytes.indexOf(tab);
    const [, fate, held, line, part, echo, ...brackets] =
        decoder.decode(bytes.subarray(0, text_at)).split(' ').map(Number);
    const text = bytes.subarray(text_at + 1);
    return {fate, held, line, part, echo, brackets, bytes: text, text: decoder.decode(text)};
}

export function accepted_piece(ex, echo) { return piece_record(ex, ex.examined_at[echo - 1]); }

// A line of more than 999 bytes is read in pieces, named after a dot from the first.
export const line_name = (piece) => String(piece.line) + (piece.part ? '.' + piece.part : '');
