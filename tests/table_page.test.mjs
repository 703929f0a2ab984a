// The terminal's table held to the page's: cfacts-table's JSON made into
// the page's rows, which web/files/table.mjs writes out as the page's CSV
// and JSON; both must be the terminal's, but for the page's byte order
// mark and the terminal's guard of cells a spreadsheet would read as
// formulas. The figures are held against those worked out by hand.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {mkdtempSync, mkdirSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {test} from 'node:test';

import {figure_names, size_name, table_csv, table_json} from '../web/files/table.mjs';

const program = process.env.CFACTS_TABLE;

// The programs of table_test.cpp and their figures, worked out by hand.
const programs = {
    'ann, "the first".c': ['#include <stdio.h>', 'int main(void)', '{', '\tint a, b;', '\tchar c;',
        '\tscanf("%d", &a);', '\tprintf("%d\\n", a);', '\tif (a > 0) { puts("yes"); }', '\treturn 0;', '}'],
    'bob.c': ['void show(float x)', '{', '\tfloat y = x, z;', '\tfgets(line, 80, stdin);', '\tfputs(line, stdout);',
        '\tgets(s); fscanf(f, "%d", &n);', '  indented_dropped();', '// comment line dropped', '\tarr[2] = a[1; } }'],
    '=top.c': ['char *s = "print (";'],
};
const figures = {
    'ann, "the first".c': [10, 2, 3, 0, 1, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 2, 1],
    'bob.c': [7, 4, 2, 1, 0, 1, 0, 1, 1, 1, 1, 1, 2, -1, 1, 1, 2, 0, 0],
    '=top.c': [1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 1],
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

// The guard against formulas taken off again, where it is.
const unguarded = (records) => records.map((record) => record.map((field) => field.replace(/^'(?=[=+\-@\t\r])/, '')));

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
        const rows = JSON.parse(json).map((object, index) => ({
            index, path: object.path, size: object[size_name],
            figures: figure_names[0] in object ? figure_names.map((name) => object[name]) : null,
            problem: object.problem ?? null,
        }));
        assert.deepEqual(rows.map((row) => row.path), ['class/ann, "the first".c', 'class/bob.c', '=top.c', 'missing.c']);
        for (const row of rows.slice(0, 3)) {
            const name = row.path.replace(/^class\//, '');
            assert.deepEqual(row.figures, figures[name], name);
            assert.equal(row.size, programs[name].join('\n').length + 1, name);
        }
        assert.deepEqual(rows[3], {index: 3, path: 'missing.c', size: undefined, figures: null,
            problem: 'it cannot be read: No such file or directory'});

        assert.equal(table_json(rows), json);
        const page_csv = table_csv(rows);
        assert.ok(page_csv.startsWith('\ufeff'));
        assert.ok(!csv.startsWith('\ufeff'));
        assert.ok(csv.includes('\r\n\'=top.c,'), 'the terminal guards a cell starting with "="');
        assert.deepEqual(unguarded(csv_records(csv)), unguarded(csv_records(page_csv.slice(1))));
    } finally {
        rmSync(folder, {recursive: true, force: true});
    }
});
