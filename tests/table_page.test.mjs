// The terminal's table held to the page's: cfacts-table's JSON made into
// the page's rows, which web/files/table.mjs writes out as the page's CSV
// and JSON; both must be the terminal's, byte for byte, but for the page's
// byte order mark. The figures are held against those worked out by hand.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {mkdtempSync, mkdirSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {test} from 'node:test';

import {make_columns, table_csv, table_json} from '../web/files/table.mjs';

const program = process.env.CFACTS_TABLE;

// The programs of table_test.cpp and their figures, worked out by hand.
const programs = {
    'ann, "the first".c': ['#include <stdio.h>', 'int main(void)', '{', '\tint a, b;', '\tchar c;',
        '\tscanf("%d", &a);', '\tprintf("%d\\n", a);', '\tif (a > 0) { puts("yes"); }', '\treturn 0;', '}'],
    'bob.c': ['void show(float x)', '{', '\tfloat y = x, z;', '\tfgets(line, 80, stdin);', '\tfputs(line, stdout);',
        '\tgets(s); fscanf(f, "%d", &n);', '  indented_dropped();', '// comment line dropped', '\tarr[2] = a[1; } }'],
    '=top.c': ['char *s = "print (";'],
    // What its figures do not show is in its problem column.
    'long.c': Array(501).fill('x;'),
};
const figures = {
    'ann, "the first".c': [10, 2, 3, 0, 1, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 2, 1],
    'bob.c': [7, 4, 2, 1, 0, 1, 0, 1, 1, 1, 1, 1, 2, -1, 1, 1, 2, 0, 0],
    '=top.c': [1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 1],
    'long.c': [501, ...Array(18).fill(0)],
};

// Each record a list of its fields, as RFC 4180 reads them.
function csv_records(text)
{
    const records = [];
    let record = [];
    let field = '';
    let quoted = false;
    for (let i = 0; i < text.length; ++i) {
        const c = text[i];
        if (quoted && c === '"' && text[i + 1] === '"') {
            field += '"';
            ++i;
        } else if (c === '"') {
            quoted = !quoted;
        } else if (!quoted && c === ',') {
            record.push(field);
            field = '';
        } else if (!quoted && c === '\r' && text[i + 1] === '\n') {
            records.push([...record, field]);
            record = [];
            field = '';
            ++i;
        } else {
            field += c;
        }
    }
    return records;
}

function table_of(folder, format)
{
    const run = spawnSync(program, [format, 'class', '=top.c', 'missing.c'], {cwd: folder, encoding: 'utf8'});
    assert.equal(run.status, 1, run.stderr);
    return run.stdout;
}

test('the terminal gives the page\'s CSV and JSON for the same files', {skip: !program && 'CFACTS_TABLE is not set'}, () => {
    const folder = mkdtempSync(join(tmpdir(), 'cfacts-table-page-'));
    try {
        mkdirSync(join(folder, 'class'));
        for (const [name, lines] of Object.entries(programs))
            writeFileSync(join(folder, name === '=top.c' ? '' : 'class', name), lines.join('\n') + '\n');
        const json = table_of(folder, '--json');
        const csv = table_of(folder, '--csv');
        // The program's columns as the page is given them (web/program/page_io.cpp),
        // named as the terminal heads them: the path, the size, the figures, the problem.
        const names = csv_records(csv)[0];
        const columns = make_columns(names.map((name, at) => ({
            name, kind: at === 0 ? 'path' : at === 1 ? 'size' : at === names.length - 1 ? 'problem' : 'figure', figure: at - 2,
        })));
        const figure_names = names.slice(2, -1);
        assert.equal(figure_names.length, 19);
        // A row of the page holds a problem without figures, notes with them.
        const rows = JSON.parse(json).map((object, index) => {
            const counted = figure_names[0] in object;
            return {
                index, path: object.path, size: object[names[1]],
                figures: counted ? figure_names.map((name) => object[name]) : null,
                problem: counted ? null : object.problem,
                ...(counted && object.problem ? {notes: object.problem} : {}),
            };
        });
        assert.deepEqual(rows.map((row) => row.path),
                         ['class/ann, "the first".c', 'class/bob.c', 'class/long.c', '=top.c', 'missing.c']);
        for (const row of rows.slice(0, 4)) {
            const name = row.path.replace(/^class\//, '');
            assert.deepEqual(row.figures, figures[name], name);
            assert.equal(row.size, programs[name].join('\n').length + 1, name);
        }
        assert.equal(rows[2].notes, 'only its first 500 lines are looked at for the figures; the other 1 count in the lines only');
        assert.deepEqual(rows[4], {index: 4, path: 'missing.c', size: undefined, figures: null,
            problem: 'it cannot be read: No such file or directory'});

        assert.equal(table_json(columns, rows), json);
        const page_csv = table_csv(columns, rows);
        assert.ok(page_csv.startsWith('\ufeff'));
        assert.ok(!csv.startsWith('\ufeff'));
        assert.ok(csv.includes('\r\n\'=top.c,'), 'the terminal guards a cell starting with "="');
        assert.equal(page_csv.slice(1), csv);
    } finally {
        rmSync(folder, {recursive: true, force: true});
    }
});
