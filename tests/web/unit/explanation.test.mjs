// The explanation's records read back, and what the page says from them,
// on an explanation written out here by hand for a three-line input:
//   int a[2] = {1, 2};   accepted, echo 1: "int " reaches the ";", so its
//                        brackets are passed over; two int declarations
//     (x)                dropped, its second character a space: holds ( and )
//   f(x;                 accepted, echo 2: its "(" counted, +1 to the curve balance
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {explain_figure, read_row} from '../../../web/figures.mjs';
import {line_name, piece_record, read_summary} from '../../../web/records.mjs';
import {add_piece, new_store} from '../../../web/store.mjs';

const names = ['lines', 'void_functions', 'int_functions', 'float_functions', 'printf_calls', 'scanf_calls',
               'fscanf_calls', 'fgets_calls', 'fputs_calls', 'puts_calls', 'gets_calls', 'curly_balance',
               'curve_balance', 'long_balance', 'float_declared', 'int_declared', 'char_declared',
               'built_in_functions', 'variables_used', 'float_variables', 'int_variables'];

// Figures by name, the rest 0, in the order of names.
const figures = (values) => names.map((name) => values[name] || 0).join(' ');

function explanation()
{
    const pieces = [
        'p 0 0 1 0 1 0 0 0 0 0 0\tint a[2] = {1, 2};\n',
        'p 2 1 2 0 0 0 0 1 1 0 0\t  (x)\n',
        'p 0 0 3 0 2 0 0 0 0 0 0\tf(x;\n',
    ];
    const at = [0];
    for (const piece of pieces)
        at.push(at[at.length - 1] + piece.length);
    const coefficients = (values) => names.slice(0, 17).map((name) => values[name] || 0).join(' ');
    const summary = [
        'n ' + names.join(' '),
        'd 0 1 0',
        `a ${at[0]} ${at[2]}`,
        'b 0 0 0 0',
        `b 1 1 1 1 ${at[1]}`,
        'b 2 0 0 0',
        `h 1 ${at[1]} 2 4`,
        's 1 ' + figures({lines: 1, int_declared: 2, variables_used: 2, int_variables: 2}),
        'u 1 0 11 16',
        'u 1 2 5 7',
        's 2 ' + figures({lines: 1, curve_balance: 1}),
        'k 2 1 1',
        't ' + figures({lines: 2, curve_balance: 1, int_declared: 2, variables_used: 2, int_variables: 2}),
        'c built_in_functions ' + coefficients({printf_calls: 1, scanf_calls: 1, fscanf_calls: 1, fgets_calls: 1, fputs_calls: 1}),
        'c variables_used ' + coefficients({int_functions: -1, float_functions: -1, float_declared: 1, int_declared: 1, char_declared: 1}),
        'c float_variables ' + coefficients({float_functions: -1, float_declared: 1}),
        'c int_variables ' + coefficients({int_functions: -1, int_declared: 1}),
        'r lines 42 75 74 75',
        'r curve_balance 400 436 401 436',
        `z ${at[3]}`,
    ];
    const text = pieces.join('') + summary.join('\n') + '\n';
    // In pieces of 16 bytes, so that records cross them.
    const store = new_store();
    const bytes = new TextEncoder().encode(text);
    for (let from = 0; from < bytes.length; from += 16)
        add_piece(store, bytes.slice(from, from + 16));
    return {ex: read_summary(store), at};
}

test('the summary is read back: where the pieces are, the dropped ones, the report\'s lines', () => {
    const {ex, at} = explanation();
    assert.equal(ex.summary_at, at[3]);
    assert.deepEqual(ex.examined_at, [at[0], at[2]]);
    assert.deepEqual(ex.dropped, [0, 0, 1, 0]);
    assert.deepEqual(ex.holders[1], {count: 1, opened: 1, closed: 1, at: [at[1]]});
    assert.deepEqual(ex.marks[1].get(at[1]), [2, 4]);
    assert.deepEqual(ex.passed[0].get(1), [11, 16]);
    assert.deepEqual(ex.passed[2].get(1), [5, 7]);
    assert.deepEqual(ex.counted[1].get(2), [1]);
    assert.deepEqual(ex.report_lines, [
        {name: 'lines', line_from: 42, line_to: 75, shown_from: 74, shown_to: 75},
        {name: 'curve_balance', line_from: 400, line_to: 436, shown_from: 401, shown_to: 436},
    ]);
    assert.equal(ex.listed, 3);
});

test('a piece\'s record gives its fate, its place and its text', () => {
    const {ex, at} = explanation();
    const dropped = piece_record(ex, at[1]);
    assert.deepEqual([dropped.fate, dropped.held, dropped.line, dropped.part, dropped.echo, dropped.text],
                     [2, 1, 2, 0, 0, '  (x)']);
    assert.deepEqual(dropped.brackets, [0, 0, 1, 1, 0, 0]);
    assert.equal(read_row(ex, dropped).replace(/ +/g, ' '), 'line 2 dropped: its second character is a space | (x)');
    assert.equal(read_row(ex, piece_record(ex, at[2])).replace(/ +/g, ' '), 'line 3 echo 2 | f(x;');
    assert.equal(line_name({line: 8, part: 0}), '8');
    assert.equal(line_name({line: 8, part: 1}), '8.2');
});

test('the curve balance: the line that changed it, its running balance, and the dropped line that held brackets', () => {
    const {ex} = explanation();
    const said = explain_figure(ex, 'curve_balance');
    const [counted, dropped] = said.tables;
    assert.deepEqual(counted.rows.map((row) => row.cells), [['3', 2, '+1', 1]]);
    assert.deepEqual(counted.rows[0].text.marks, []);
    assert.deepEqual(counted.rows[0].text.bold, [1], 'the "(" counted stands in bold');
    assert.match(said.paragraphs.join(' '), /together 1, the figure/);
    assert.deepEqual(dropped.rows.map((row) => row.cells), [['2', 'its second character is a space', '1 “(”, 1 “)”']]);
    assert.deepEqual(dropped.rows[0].text.marks, [2, 4]);
    assert.match(dropped.about.join(' '), /their 1 “\(” and 1 “\)” are not counted\.$/);
});

test('the long balance: a line whose brackets were all passed over is listed, with them marked', () => {
    const {ex} = explanation();
    const [counted, dropped] = explain_figure(ex, 'long_balance').tables;
    assert.deepEqual(counted.rows.map((row) => [row.cells, row.text.marks]), [[['1', 1, '0', 0], [5, 7]]]);
    assert.equal(new TextDecoder().decode(counted.rows[0].text.bytes), 'int a[2] = {1, 2};');
    assert.deepEqual(dropped.rows, []);
});

test('a total shows its parts from the program\'s coefficients, and a counter the lines that made it', () => {
    const {ex} = explanation();
    const said = explain_figure(ex, 'variables_used');
    assert.deepEqual(said.parts.map((part) => [part.sign, part.name, part.value]), [
        ['−', 'int_functions', 0], ['−', 'float_functions', 0], ['+', 'float_declared', 0],
        ['+', 'int_declared', 2], ['+', 'char_declared', 0],
    ]);
    const ints = explain_figure(ex, 'int_declared');
    assert.deepEqual(ints.tables[0].rows.map((row) => row.cells), [['1', 1, '+2']]);
    assert.deepEqual(explain_figure(ex, 'printf_calls').tables[0].rows, []);
});

test('the lines figure says what was dropped and why', () => {
    const {ex} = explanation();
    assert.match(explain_figure(ex, 'lines').paragraphs[0],
                 /^Every accepted line counts one: 2 lines\. Dropped, and so not counted: 0 empty lines, 1 lines whose second character is a space, 0 lines starting with \/\//);
});
