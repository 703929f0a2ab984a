// The table of many files as data: its order by any column, and the table
// written as CSV (RFC 4180) and JSON, each worked out by hand.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {common_folder, compare_by, make_columns, summed_up, table_csv, table_json} from '../../../../web/files/table.mjs';

// The program's columns (web/program/page_io.cpp's cfacts_table), written
// out by hand: the report's words for its figures, in its order.
const figure_names = ['Total num of lines', 'Total built in functions used', 'Total num of variables used',
    'Total number of "void" fuctions', 'Total number of "integer" fuctions', 'Total number of "float" fuctions',
    'Total number of "printf" function', 'Total number of "scanf" function', 'Total number of "fscanf" function',
    'Total number of "fgets" function', 'Total number of "fputs" function', 'Total number of "puts" function',
    'Total number of "gets" function', 'curly brackets', 'curve brackets', 'long brackets',
    'the num of floats variables used are', 'the num of int variables used are', 'the num of char variables used are'];
const columns = make_columns([{name: 'path', kind: 'path', figure: -1}, {name: 'size (bytes)', kind: 'size', figure: -1},
    ...figure_names.map((name, figure) => ({name, kind: 'figure', figure})), {name: 'problem', kind: 'problem', figure: -1}]);

const figures = (lines, curly) => [lines, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, curly, 0, 0, 0, 0, 0];
const rows = [
    {index: 0, path: 'b/prog.c', size: 30, figures: figures(3, 1), problem: null},
    {index: 1, path: 'a/say "hi", twice.c', size: 7, figures: figures(1, -2), problem: null},
    {index: 2, path: 'c/gone.c', size: 9, figures: null, problem: 'it cannot be read: gone'},
    {index: 3, path: 'a/prog.c', size: 7, figures: figures(1, 0), problem: null},
];
const column = (name) => columns.findIndex((each) => each.name === name);
const order = (name, descending) => [...rows].sort(compare_by(columns, column(name), descending)).map((row) => row.index);

test('each column takes its value from the row as its kind says: a figure by its place', () => {
    const row = {index: 0, path: 'a.c', size: 5, figures: figures(3, -1), problem: null};
    assert.deepEqual(columns.map((each) => each.value(row)), ['a.c', 5, 3, ...Array(12).fill(0), -1, ...Array(5).fill(0), undefined]);
    assert.deepEqual(columns.filter((each) => each.text).map((each) => each.name), ['path', 'problem']);
});

test('rows sort by any column, both ways, rows without a value last, equal ones in the order they came', () => {
    for (const [name, descending, expected] of [
        ['path', false, [3, 1, 0, 2]],
        ['path', true, [2, 0, 1, 3]],
        ['size (bytes)', false, [1, 3, 2, 0]],
        ['size (bytes)', true, [0, 2, 1, 3]],
        ['Total num of lines', false, [1, 3, 0, 2]],
        ['Total num of lines', true, [0, 1, 3, 2]],
        ['curly brackets', false, [1, 3, 0, 2]],
        ['curly brackets', true, [0, 3, 1, 2]],
        ['problem', false, [2, 0, 1, 3]],
    ])
        assert.deepEqual(order(name, descending), expected, `${name}${descending ? ', descending' : ''}`);
});

// The header as the report words its figures, quoted where they hold a quote.
const header = 'path,size (bytes),Total num of lines,Total built in functions used,Total num of variables used,' +
    '"Total number of ""void"" fuctions","Total number of ""integer"" fuctions","Total number of ""float"" fuctions",' +
    '"Total number of ""printf"" function","Total number of ""scanf"" function","Total number of ""fscanf"" function",' +
    '"Total number of ""fgets"" function","Total number of ""fputs"" function","Total number of ""puts"" function",' +
    '"Total number of ""gets"" function",curly brackets,curve brackets,long brackets,' +
    'the num of floats variables used are,the num of int variables used are,the num of char variables used are,problem';

test('the CSV has a header row, quotes where a field needs them and CR LF after each record', () => {
    const zeros = ',0,0,0,0,0,0,0,0,0,0,0,0';
    assert.equal(table_csv(columns, rows.slice(1, 3)),
                 '\ufeff' + header + '\r\n' +
                 '"a/say ""hi"", twice.c",7,1' + zeros + ',-2,0,0,0,0,0,\r\n' +
                 'c/gone.c,9,,,,,,,,,,,,,,,,,,,,it cannot be read: gone\r\n');
});

test('a field is quoted when it holds a comma, a quote, a CR or an LF, each alone', () => {
    for (const [path, field] of [
        ['plain.c', 'plain.c'], ['a,b.c', '"a,b.c"'], ['a"b.c', '"a""b.c"'], ['a\rb.c', '"a\rb.c"'],
        ['a\nb.c', '"a\nb.c"'], ['two\nlines\r.c', '"two\nlines\r.c"'], ['a b;\t.c', 'a b;\t.c'],
    ]) {
        const csv = table_csv(columns, [{index: 0, path, size: 0, figures: null, problem: 'x'}]);
        assert.equal(csv, '\ufeff' + header + '\r\n' + field + ',0,,,,,,,,,,,,,,,,,,,,x\r\n', JSON.stringify(path));
    }
});

test('the JSON has an object a row, keyed by the columns, without the values a row lacks', () => {
    const json = JSON.parse(table_json(columns, rows.slice(1, 3)));
    assert.equal(json.length, 2);
    assert.equal(json[0].path, 'a/say "hi", twice.c');
    assert.equal(json[0]['size (bytes)'], 7);
    assert.equal(json[0]['Total num of lines'], 1);
    assert.equal(json[0]['curly brackets'], -2);
    assert.equal(json[0]['the num of char variables used are'], 0);
    assert.equal('problem' in json[0], false);
    assert.deepEqual(json[1], {path: 'c/gone.c', 'size (bytes)': 9, problem: 'it cannot be read: gone'});
});

test('a text cell that a spreadsheet would take for a formula is guarded by a leading quote, in the CSV only', () => {
    for (const [path, field] of [
        ['=1+2.c', "'=1+2.c"], ['+3.c', "'+3.c"], ['-x.c', "'-x.c"], ['@SUM(1).c', "'@SUM(1).c"],
        ['\tx.c', "'\tx.c"], ['\rx.c', '"\'\rx.c"'], ['=HYPERLINK("a","b").c', '"\'=HYPERLINK(""a"",""b"").c"'],
        ['a=b.c', 'a=b.c'], [' =a.c', ' =a.c'],
    ]) {
        const row = {index: 0, path, size: 0, figures: null, problem: '=gone'};
        assert.equal(table_csv(columns, [row]), '\ufeff' + header + '\r\n' + field + ',0,,,,,,,,,,,,,,,,,,,,\'=gone\r\n', JSON.stringify(path));
        assert.equal(JSON.parse(table_json(columns, [row]))[0].path, path);
    }
    // Numbers are never guarded: -1 is a figure.
    assert.match(table_csv(columns, [rows[1]]), /,-2,/);
});

test('a summary counts the rows whose figures are all 0, or not all 0; a row without figures is never counted', () => {
    const unbalanced = {words: 'have unbalanced curly brackets', when_zero: false, figures: [13]};
    const nothing = {words: 'have nothing', when_zero: true, figures: [0, 13]};
    assert.deepEqual(rows.map((row) => summed_up(unbalanced, row)), [true, true, false, false]);
    assert.deepEqual(rows.map((row) => summed_up(nothing, row)), [false, false, false, false]);
    assert.equal(summed_up(nothing, {figures: Array(19).fill(0)}), true);
});

test('the folder named once is the first name of every path, when every file is in it', () => {
    const entry = (path, in_folder = true) => ({path, in_folder});
    assert.equal(common_folder([entry('class/a.c'), entry('class/x/b.c')]), 'class');
    assert.equal(common_folder([entry('class/a.c'), entry('classes/b.c')]), null);
    assert.equal(common_folder([entry('class/a.c'), entry('b.c', false)]), null);
    assert.equal(common_folder([entry('a.c', false)]), null);
    assert.equal(common_folder([]), null);
});
