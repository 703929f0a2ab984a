// The explanation as the C++ writes it, read back by the page's own
// modules: the two sides agree on the records, and the page says what the
// C++ found. The input and what it must give are worked out by hand:
//   int a, b;         accepted, echo 1: an int declaration and its ",";
//                     the declaration reaches to its ";" at 8
//   printf("%d", a);  accepted, echo 2: one "printf(", its brackets cancel
//     x = 1;          dropped: its second character is a space
//   {                 accepted, echo 3: one "{" more than "}"
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, test} from 'node:test';

import {explain_figure, read_row} from '../../web/why/figures.mjs';
import {piece_record, read_summary} from '../../web/why/records.mjs';
import {add_piece, new_store} from '../../web/page/store.mjs';

const input = 'int a, b;\nprintf("%d", a);\n  x = 1;\n{\n';

const scratch = mkdtempSync(join(tmpdir(), 'cfacts-records-'));
after(() => rmSync(scratch, {recursive: true, force: true}));

function explained()
{
    const path = join(scratch, 'input.c');
    writeFileSync(path, input);
    const records = execFileSync(process.execPath, [process.env.CFACTS_EXPLAIN_RECORDS, path]);
    const store = new_store();
    add_piece(store, new Uint8Array(records));
    return read_summary(store);
}

const spans_of = (row) => row.text.spans.map(([from, to, how]) => [new TextDecoder().decode(row.text.bytes.subarray(from, to)), how]);
const value = (ex, name) => ex.total[ex.names.indexOf(name)];

test('the figures and the report\'s lines come through as the program finds them', () => {
    const ex = explained();
    assert.deepEqual(['lines', 'built_in_functions', 'variables_used', 'printf_calls', 'curly_balance',
                      'curve_balance', 'int_declared', 'int_variables'].map((name) => value(ex, name)),
                     [3, 1, 2, 1, 1, 0, 2, 2]);
    assert.deepEqual(ex.report_lines.map((line) => line.name),
                     ['lines', 'built_in_functions', 'variables_used', 'printf_calls', 'curly_balance',
                      'curve_balance', 'long_balance', 'float_variables', 'int_variables', 'char_declared']);
    assert.deepEqual(ex.dropped, [0, 0, 1, 0]);
});

test('a declaration\'s line, its matches and its reach', () => {
    const said = explain_figure(explained(), 'int_declared');
    assert.deepEqual(said.tables[0].rows.map((row) => row.cells), [['1', 1, '+2']]);
    assert.deepEqual(spans_of(said.tables[0].rows[0]), [['int ', 'counted'], [',', 'counted'], ['int a, b', 'reach']]);
    assert.match(said.rule[0], /^Each "int " \(with its space\) counts one, unless it is inside another declaration/);
});

test('a total\'s parts, named and added up as the C++ lists them', () => {
    const said = explain_figure(explained(), 'variables_used', '2');
    assert.deepEqual(said.parts.map((part) => [part.sign, part.words, part.value]), [
        ['+', 'float declarations', 0], ['+', 'int declarations', 2], ['+', 'char declarations', 0],
        ['−', '"integer" functions', 0], ['−', '"float" functions', 0],
    ]);
    assert.equal(said.sum, 'Worked out: 0 + 2 + 0 − 0 − 0 = 2.');
});

test('a balance\'s line in the file and its running balance; a dropped line with the reader\'s reason', () => {
    const ex = explained();
    const said = explain_figure(ex, 'curly_balance', '1', '1 clossing curly bracket is missing');
    assert.deepEqual(said.tables[0].rows.map((row) => row.cells), [['4', 3, '+1', '1']]);
    assert.deepEqual(said.after, ['So the report says "1 clossing curly bracket is missing".']);
    // The dropped line's record follows that of echo 2, worked out here.
    const dropped = piece_record(ex, ex.examined_at[1] + 'p 0 0 2 0 2 0 0 0 0 0 0\tprintf("%d", a);\n'.length);
    assert.equal(read_row(ex, dropped).replace(/ +/g, ' '), 'line 3 dropped: its second character is a space | x = 1;');
    assert.match(explain_figure(ex, 'printf_calls').rule[0], /^Each "printf\(" counts one/);
});

test('the lines figure\'s rule, what keeps a dropped line and the other words come from the C++', () => {
    const ex = explained();
    const said = explain_figure(ex, 'lines');
    assert.match(said.rule[0], /^Each accepted line counts one\. A line is dropped/);
    assert.deepEqual(said.tables[0].rows.map((row) => row.cells),
                     [['an empty line', 0], ['its second character is a space', 1], ['it starts with //', 0]]);
    assert.deepEqual(said.tables[0].after, ['To keep a line dropped because its second character is a space, start ' +
                                            'it with a tab, in place of any spaces before its text.']);
    assert.deepEqual(ex.unseen, ['the program ends a line at its first "//"', 'the program takes a line only up to its first NUL byte']);
    assert.match(ex.window, /^Only the first 500 accepted lines are looked at for this figure/);
});
