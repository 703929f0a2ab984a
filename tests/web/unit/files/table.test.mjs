// The table of many files as data: its order by any column, and the table
// written as CSV (RFC 4180) and JSON, each worked out by hand.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {columns, compare_by, figure_names, table_csv, table_json} from '../../../../web/files/table.mjs';

const figures = (lines, curly) => [lines, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, curly, 0, 0, 0, 0, 0];
const rows = [
    {index: 0, path: 'b/prog.c', size: 30, figures: figures(3, 1), problem: null},
    {index: 1, path: 'a/say "hi", twice.c', size: 7, figures: figures(1, -2), problem: null},
    {index: 2, path: 'c/gone.c', size: 9, figures: null, problem: 'it cannot be read: gone'},
    {index: 3, path: 'a/prog.c', size: 7, figures: figures(1, 0), problem: null},
];
const column = (name) => columns.findIndex((each) => each.name === name);
const order = (name, descending) => [...rows].sort(compare_by(column(name), descending)).map((row) => row.index);

test('the columns are the path, the size, the 19 figures of the report and a problem', () => {
    assert.equal(figure_names.length, 19);
    assert.deepEqual(columns.map((each) => each.name).slice(0, 3), ['path', 'size (bytes)', 'Total num of lines']);
    assert.equal(columns.at(-1).name, 'problem');
    assert.equal(columns.length, 22);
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
    assert.equal(table_csv(rows.slice(1, 3)),
                 '\ufeff' + header + '\r\n' +
                 '"a/say ""hi"", twice.c",7,1' + zeros + ',-2,0,0,0,0,0,\r\n' +
                 'c/gone.c,9,,,,,,,,,,,,,,,,,,,,it cannot be read: gone\r\n');
});

test('a field is quoted when it holds a comma, a quote, a CR or an LF, each alone', () => {
    for (const [path, field] of [
        ['plain.c', 'plain.c'], ['a,b.c', '"a,b.c"'], ['a"b.c', '"a""b.c"'], ['a\rb.c', '"a\rb.c"'],
        ['a\nb.c', '"a\nb.c"'], ['two\nlines\r.c', '"two\nlines\r.c"'], ['a b;\t.c', 'a b;\t.c'],
    ]) {
        const csv = table_csv([{index: 0, path, size: 0, figures: null, problem: 'x'}]);
        assert.equal(csv, '\ufeff' + header + '\r\n' + field + ',0,,,,,,,,,,,,,,,,,,,,x\r\n', JSON.stringify(path));
    }
});

test('the JSON has an object a row, keyed by the columns, without the values a row lacks', () => {
    const json = JSON.parse(table_json(rows.slice(1, 3)));
    assert.equal(json.length, 2);
    assert.equal(json[0].path, 'a/say "hi", twice.c');
    assert.equal(json[0]['size (bytes)'], 7);
    assert.equal(json[0]['Total num of lines'], 1);
    assert.equal(json[0]['curly brackets'], -2);
    assert.equal(json[0]['the num of char variables used are'], 0);
    assert.equal('problem' in json[0], false);
    assert.deepEqual(json[1], {path: 'c/gone.c', 'size (bytes)': 9, problem: 'it cannot be read: gone'});
});
