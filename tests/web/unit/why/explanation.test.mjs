// The explanation's records read back, and what the page says from them,
// on an explanation written out here by hand for a three-line input:
//   int a[2] = {1, 2};   accepted, echo 1: "int " reaches the ";" at 17, so
//                        its brackets are passed over; two int declarations,
//                        the keyword and the "," at 13
//     (x)[y]             dropped, its second character a space: holds ( ) [ ]
//   f(x[1]; // puts(y)   accepted, echo 2: the reader cut it at the "//" at 8;
//                        its "(", "[" and "]" counted: +1 to the curve balance
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {count, explain_figure, number, read_row, signed} from '../../../../web/why/figures.mjs';
import {line_name, piece_record, read_summary} from '../../../../web/why/records.mjs';
import {add_piece, new_store} from '../../../../web/page/store.mjs';

// The figures as the C++ lists them: each its sort (0 lines, 1 count, 2
// balance, 3 total), its kind of bracket, whether it is a declaration and
// whether declarations hide text from it, its title and its brackets. The
// rules here are placeholders: the C++ owns the words.
const facts = [
    ['lines', 0, -1, 0, 0, 'lines', ''],
    ['built_in_functions', 3, -1, 0, 1, 'built-in function calls', ''],
    ['variables_used', 3, -1, 0, 1, 'variables', ''],
    ['void_functions', 1, -1, 0, 1, '"void" functions', ''],
    ['int_functions', 1, -1, 0, 0, '"integer" functions', ''],
    ['float_functions', 1, -1, 0, 1, '"float" functions', ''],
    ['printf_calls', 1, -1, 0, 1, '"printf" calls', ''],
    ['scanf_calls', 1, -1, 0, 1, '"scanf" calls', ''],
    ['fscanf_calls', 1, -1, 0, 1, '"fscanf" calls', ''],
    ['fgets_calls', 1, -1, 0, 1, '"fgets" calls', ''],
    ['fputs_calls', 1, -1, 0, 1, '"fputs" calls', ''],
    ['puts_calls', 1, -1, 0, 1, '"puts" calls', ''],
    ['gets_calls', 1, -1, 0, 1, '"gets" calls', ''],
    ['curly_balance', 2, 0, 0, 1, 'curly brackets', '{}'],
    ['curve_balance', 2, 1, 0, 1, 'curve brackets', '()'],
    ['long_balance', 2, 2, 0, 1, 'long brackets', '[]'],
    ['float_variables', 3, -1, 0, 1, 'float variables', ''],
    ['int_variables', 3, -1, 0, 1, 'int variables', ''],
    ['char_declared', 1, -1, 1, 1, 'char declarations', ''],
    ['float_declared', 1, -1, 1, 1, 'float declarations', ''],
    ['int_declared', 1, -1, 1, 1, 'int declarations', ''],
];
const names = facts.map(([name]) => name);
const int_declared = names.indexOf('int_declared');
const rule_of = (name) => ['The rule of ' + name + '.', 'Its second paragraph.'];

// Figures by name, the rest 0, in the order of names.
const figures = (values) => names.map((name) => values[name] || 0).join(' ');

// A total's parts, each added (1) or taken off (-1), as places in names.
const parts = (list) => list.map(([name, sign]) => names.indexOf(name) + ' ' + sign).join(' ');
const fact_records = facts.map(([name, ...values], k) =>
    ['f ' + k + ' ' + values.slice(0, 4).join(' '), 'NAME ' + name, values[4], values[5], ...rule_of(name)].join('\t'));
const total_parts = {
    built_in_functions: [['printf_calls', 1], ['scanf_calls', 1], ['fscanf_calls', 1], ['fgets_calls', 1], ['fputs_calls', 1]],
    variables_used: [['float_declared', 1], ['int_declared', 1], ['char_declared', 1], ['int_functions', -1], ['float_functions', -1]],
    float_variables: [['float_declared', 1], ['float_functions', -1]],
    int_variables: [['int_declared', 1], ['int_functions', -1]],
};

function explanation({total = {}, first = {}, lines = 'l 0 0', extra = []} = {})
{
    const pieces = [
        'p 0 0 1 0 1 0 0 0 0 0 0\tint a[2] = {1, 2};\n',
        'p 2 1 2 0 0 0 0 1 1 1 1\t  (x)[y]\n',
        'p 0 0 3 0 2 0 0 0 0 0 0\tf(x[1]; // puts(y)\n',
    ];
    const at = [0];
    for (const piece of pieces)
        at.push(at[at.length - 1] + piece.length);
    const summary = [
        'n ' + names.join(' '),
        ...fact_records,
        ...Object.entries(total_parts).map(([name, list]) => 'c ' + names.indexOf(name) + ' ' + parts(list)),
        'q 1\tan empty line\t',
        'q 2\tits second character is a space\tKEEP IT',
        'q 3\tit starts with //\t',
        'v 0\tCUT AT //',
        'v 1\tTAKEN UP TO NUL',
        'o\tTHE WINDOW',
        lines,
        'd 0 1 0',
        `a ${at[0]} ${at[2]}`,
        'b 0 0 0 0',
        `b 1 1 1 1 ${at[1]}`,
        `b 2 1 1 1 ${at[1]}`,
        `h 1 ${at[1]} 2 4`,
        `h 2 ${at[1]} 5 7`,
        's 1 ' + figures({lines: 1, int_declared: 2, variables_used: 2, int_variables: 2, ...first}),
        'u 1 0 11 16',
        'u 1 2 5 7',
        `m 1 ${int_declared} 0 4 13 14`,
        `w 1 ${int_declared} 0 17`,
        's 2 ' + figures({lines: 1, curve_balance: 1}),
        'k 2 1 1',
        'k 2 2 3 5',
        'e 2 8 0',
        ...extra,
        't ' + figures({lines: 2, curve_balance: 1, int_declared: 2, variables_used: 2, int_variables: 2, ...total}),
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

// A row's text as spans of its bytes, each [text, how].
const spans_of = (row) => row.text.spans.map(([from, to, how]) => [new TextDecoder().decode(row.text.bytes.subarray(from, to)), how]);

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
    assert.deepEqual(ex.matched.get(1).get(int_declared), [[0, 4], [13, 14]]);
    assert.deepEqual(ex.reached.get(1).get(int_declared), [[0, 17]]);
    assert.deepEqual(ex.scanned_end.get(2), {at: 8, why: 0});
    assert.deepEqual(ex.split, {lines: 0, accepted: 0});
    assert.deepEqual(ex.report_lines, [
        {name: 'lines', line_from: 42, line_to: 75, shown_from: 74, shown_to: 75},
        {name: 'curve_balance', line_from: 400, line_to: 436, shown_from: 401, shown_to: 436},
    ]);
    assert.equal(ex.listed, 3);
    // The words of the rules beyond the figures', as the C++ gives them.
    assert.deepEqual([1, 2, 3].map((fate) => ex.keep[fate]), ['', 'KEEP IT', '']);
    assert.deepEqual(ex.unseen, ['CUT AT //', 'TAKEN UP TO NUL']);
    assert.equal(ex.window, 'THE WINDOW');
});

test('a piece\'s record gives its fate, its place and its text; pieces of a line are named from the first', () => {
    const {ex, at} = explanation();
    const dropped = piece_record(ex, at[1]);
    assert.deepEqual([dropped.fate, dropped.held, dropped.line, dropped.part, dropped.echo, dropped.text],
                     [2, 1, 2, 0, 0, '  (x)[y]']);
    assert.deepEqual(dropped.brackets, [0, 0, 1, 1, 1, 1]);
    assert.equal(read_row(ex, dropped).replace(/ +/g, ' '), 'line 2 dropped: its second character is a space | (x)[y]');
    assert.equal(read_row(ex, piece_record(ex, at[2])).replace(/ +/g, ' '), 'line 3 accepted line 2 | f(x[1]; // puts(y)');
    assert.equal(line_name({line: 8, part: 0}), '8');
    assert.equal(line_name({line: 8, part: 1}), '8.1');
    assert.equal(line_name({line: 8, part: 2}), '8.2');
});

test('the words: one minus sign, plurals where due', () => {
    assert.deepEqual([number(-3), number(0), number(12)], ['−3', '0', '12']);
    assert.deepEqual([signed(-1), signed(0), signed(2)], ['−1', '0', '+2']);
    assert.deepEqual([count(1, 'line', 'lines'), count(0, 'line', 'lines'), count(2, 'line', 'lines'), count(-1, 'line', 'lines')],
                     ['1 line', '0 lines', '2 lines', '−1 lines']);
});

test('the curve balance: the line that changed it, its running balance, and the dropped line that held brackets', () => {
    const {ex} = explanation();
    const said = explain_figure(ex, 'curve_balance', '1', '1 clossing curve bracket is missing');
    const [counted, skipped, dropped] = said.tables;
    assert.deepEqual(counted.rows.map((row) => row.cells), [['3', 2, '+1', '1']]);
    // Only the curve bracket is in bold, though the line counted two long ones too;
    // what follows the "//" was not examined.
    assert.deepEqual(spans_of(counted.rows[0]), [['(', 'counted'], ['// puts(y)', 'unexamined']]);
    const words = said.lead.join(' ');
    assert.match(words, /ends at 1, the figure\./);
    assert.doesNotMatch(words, /below zero/);
    // Why grey text was not looked at, in the C++'s words, for this line's reason alone.
    assert.match(words, /Grey text was not looked at: CUT AT \/\/\.$/);
    assert.deepEqual(said.after, ['So the report says "1 clossing curve bracket is missing".']);
    // No line holds a curve bracket in a declaration.
    assert.equal(skipped.title, 'Dropped lines that held such brackets');
    assert.equal(dropped, undefined);
    assert.deepEqual(skipped.rows.map((row) => row.cells), [['2', 'its second character is a space', '1 “(”, 1 “)”']]);
    // The dropped line holds long brackets too: only the curve ones are marked.
    assert.deepEqual(spans_of(skipped.rows[0]), [['(', 'passed'], [')', 'passed']]);
    assert.deepEqual(skipped.about, ['These lines were dropped, so their 1 “(” and 1 “)” are not counted.']);
    // What would keep it, in the C++'s words.
    assert.deepEqual(skipped.after, ['To keep a line dropped because its second character is a space, KEEP IT.']);
    // The rule comes as the C++ words it, apart from what the lines show.
    assert.deepEqual(said.rule, rule_of('curve_balance'));
});

test('the long balance: a line whose brackets were all skipped is not among those that changed it, but listed apart', () => {
    const {ex} = explanation();
    const [counted, skipped, dropped] = explain_figure(ex, 'long_balance').tables;
    // Line 1 adds 0, its brackets skipped; line 3's long brackets cancel out: neither changed it.
    assert.deepEqual(counted.rows, []);
    assert.equal(counted.empty, 'No line changed it.');
    assert.equal(skipped.title, 'Brackets skipped in declarations');
    assert.deepEqual(skipped.rows.map((row) => row.cells), [['1', 1, '1 “[”, 1 “]”']]);
    assert.deepEqual(spans_of(skipped.rows[0]), [['[', 'passed'], [']', 'passed'], ['int a[2] = {1, 2}', 'reach']]);
    assert.deepEqual(spans_of(dropped.rows[0]), [['[', 'passed'], [']', 'passed']]);
});

test('a balance below zero: the report\'s own words', () => {
    const {ex} = explanation({total: {curly_balance: -2}});
    const said = explain_figure(ex, 'curly_balance', '2', '2 openning curly bracket is missing');
    assert.deepEqual(said.after, ['So the report says "2 openning curly bracket is missing".']);
});

test('a total shows its parts, added ones first, named in full, and how they make it', () => {
    const {ex} = explanation();
    const said = explain_figure(ex, 'variables_used', '2');
    assert.deepEqual(said.parts.map((part) => [part.sign, part.words, part.value]), [
        ['+', 'float declarations', 0], ['+', 'int declarations', 2], ['+', 'char declarations', 0],
        ['−', '"integer" functions', 0], ['−', '"float" functions', 0],
    ]);
    assert.equal(said.sum, 'Worked out: 0 + 2 + 0 − 0 − 0 = 2.');
    // Its line shows what the added parts counted, and the declaration's reach.
    assert.deepEqual(spans_of(said.tables[0].rows[0]), [['int ', 'counted'], [',', 'counted'], ['int a[2] = {1, 2}', 'reach']]);
});

// As for "int main()": an int declaration and an "integer" function on the
// same line, which the int variables take off again.
test('a total\'s line whose parts cancel out is not listed, and is said to be where the parts changed', () => {
    const {ex} = explanation({first: {int_declared: 1, int_functions: 1, variables_used: 0, int_variables: 0},
                              total: {int_declared: 1, int_functions: 1, variables_used: 0, int_variables: 0}});
    const said = explain_figure(ex, 'int_variables', '0');
    assert.deepEqual(said.tables[0].rows, []);
    assert.ok(said.lead.includes('On line 1 of the file its parts changed, but what they took off equals what they added, ' +
                                 'so that line is not listed below: choose a part to see what it counted.'), said.lead.join('\n'));
    // A part itself lists it.
    assert.equal(explain_figure(ex, 'int_functions', '1').tables[0].rows.length, 1);
    // A line that changes no part is not said to.
    assert.ok(!explain_figure(ex, 'curve_balance', '1').lead.some((sentence) => sentence.startsWith('On line')));
});

test('a figure\'s rule is as the C++ words it; a declaration counts its keyword and each ","', () => {
    const {ex} = explanation();
    const said = explain_figure(ex, 'int_declared');
    assert.deepEqual(said.tables[0].rows.map((row) => row.cells), [['1', 1, '+2']]);
    assert.deepEqual(said.rule, rule_of('int_declared'));
    assert.deepEqual(said.lead, ['These lines changed it. Together they add 2, the figure.',
                                 'What counted is in bold on green, and each declaration is underlined.']);
    assert.deepEqual(explain_figure(ex, 'printf_calls').tables[0].rows, []);
});

test('a declaration cut by a "//" reaches no further than the cut', () => {
    // As if line 3 declared up to its end: the reader stored it as
    // "f(x[1]; \n", and the '\n' at 8 stands where the "//" was.
    const {ex} = explanation({extra: [`w 2 ${int_declared} 0 9`]});
    const [counted] = explain_figure(ex, 'curve_balance').tables;
    assert.deepEqual(spans_of(counted.rows[0]), [['(', 'counted'], ['f(x[1]; ', 'reach'], ['// puts(y)', 'unexamined']]);
    // As if line 1 held a NUL: a figure says the reasons of its own lines alone.
    const nul = explanation({extra: ['e 1 5 1']}).ex;
    assert.match(explain_figure(nul, 'long_balance').lead.join(' '), /Grey text was not looked at: TAKEN UP TO NUL\.$/);
    // and, as if line 1 held curve brackets in its declaration too, each reason once, in order.
    const both = explanation({extra: ['e 1 5 1', 'u 1 1 4 9']}).ex;
    assert.match(explain_figure(both, 'curve_balance').lead.join(' '), /Grey text was not looked at: CUT AT \/\/; TAKEN UP TO NUL\.$/);
});

test('a figure no line changed says that nothing on a dropped line is counted, and how to keep the line', () => {
    const {ex} = explanation();
    const said = explain_figure(ex, 'printf_calls', '0');
    assert.deepEqual(said.tables[0].rows, []);
    assert.ok(said.lead.includes('Nothing on a dropped line is counted: 1 line was dropped, because its second character ' +
                                 'is a space. To keep a line dropped because its second character is a space, KEEP IT.'),
              said.lead.join('\n'));
    // Not where a line changed it, nor for a balance, whose dropped lines are listed.
    for (const [name, shown] of [['int_declared', '2'], ['curve_balance', '1']])
        assert.ok(!explain_figure(ex, name, shown).lead.some((sentence) => sentence.startsWith('Nothing on')), name);
});

test('a figure the report shows in words is said as such', () => {
    const {ex} = explanation({total: {int_variables: -1}});
    assert.deepEqual(explain_figure(ex, 'int_variables', 'no int variables used').after,
                     ['So the report shows no number here, but says "no int variables used".']);
    assert.deepEqual(explain_figure(ex, 'variables_used', '-1').after, []);
});

test('the lines figure says how many were accepted, how many dropped for each reason, and how to keep them', () => {
    const {ex} = explanation();
    const said = explain_figure(ex, 'lines');
    assert.deepEqual(said.lead, ['2 lines were accepted.']);
    const [dropped] = said.tables;
    assert.deepEqual(dropped.headings, ['Dropped because', 'Lines']);
    assert.deepEqual(dropped.rows.map((row) => row.cells),
                     [['an empty line', 0], ['its second character is a space', 1], ['it starts with //', 0]]);
    assert.deepEqual(dropped.after, ['To keep a line dropped because its second character is a space, KEEP IT.']);
    // Its rule is the C++'s, as any figure's.
    assert.deepEqual(said.rule, rule_of('lines'));
    // A line of 1,200 bytes read as two pieces, beside 9 lines read whole.
    const long = explanation({total: {lines: 11}, lines: 'l 1 2'}).ex;
    assert.deepEqual(explain_figure(long, 'lines').lead,
                     ['11 lines were accepted: 9 whole lines, and 2 pieces of 1 long line. 9 of them come after the first 2.']);
});

test('a balance of zero is said as the report says it, not below zero', () => {
    const {ex} = explanation();
    const said = explain_figure(ex, 'long_balance', 'long brackets are perfectly closed');
    assert.deepEqual(said.after, ['So the report says "long brackets are perfectly closed".']);
    assert.doesNotMatch(said.lead.join(' '), /below zero/);
});

test('only lines past the examined ones are said not to be looked at', () => {
    // Both accepted lines are examined here.
    const all = explanation().ex;
    assert.deepEqual(explain_figure(all, 'lines').lead, ['2 lines were accepted.']);
    assert.deepEqual(explain_figure(all, 'curve_balance').notes, []);
    // A third accepted line, as if past the window.
    const more = explanation({total: {lines: 3}}).ex;
    assert.deepEqual(explain_figure(more, 'lines').lead, ['3 lines were accepted. 1 of them comes after the first 2.']);
    assert.deepEqual(explain_figure(more, 'curve_balance').notes, ['THE WINDOW']);
    assert.equal(read_row(more, piece_record(more, more.examined_at[1])).replace(/ +/g, ' '), 'line 3 accepted line 2 | f(x[1]; // puts(y)');
});

test('pieces counted but not listed are left out of those the page keeps', () => {
    // Three pieces, one of them counted only.
    const {ex} = explanation({extra: ['x 1']});
    assert.equal(ex.unlisted, 1);
    assert.equal(ex.listed, 2);
    assert.match(explain_figure(ex, 'lines').after.join(' '), /the page keeps the first 2 of its pieces, and counted 1 more without keeping them\./);
});
