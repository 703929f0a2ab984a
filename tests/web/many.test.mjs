// A class's files at once: a folder of small programs whose figures are
// worked out by hand from the rules, the same name in two subfolders, a
// path with a comma and a quote, an empty file, CR LF line ends and a file
// that cannot be read; files cut short once chosen. Every row and the CSV read back are held to the
// hand-worked figures and to the native cfacts run on each file, and a row
// chosen shows the same output as that file chosen alone.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import {downloaded, drop_folder, engine, engine_name, native_output, page, page_test, page_url, scratch_folder} from './support.mjs';

// Only Chromium's driver chooses a folder; elsewhere the class's files are
// chosen together, named without their folders, and the one left out by
// its name is not among them.
const by_folder = engine_name === 'chromium';
// The table names the folder once, above its rows; the downloads keep it.
const shown_path = (name) => by_folder ? name : path.basename(name);
const saved_path = (name) => by_folder ? 'class/' + name : path.basename(name);

// The report's figures, in its order: lines, built-in total, variable
// total; void, integer, float functions; printf, scanf, fscanf, fgets,
// fputs, puts, gets; curly, curve, long (opened less closed); floats, int,
// char variables.
const programs = [
    {
        // 8 lines; "int main()" is a declaration (1) whose brackets are
        // passed over, and an int function in the second pass; "int a, b;"
        // declares 2; variables 3 - 1 = 2; built-in printf + scanf = 2.
        path: 'ann/prog.c',
        text: '#include <stdio.h>\nint main()\n{\n\tint a, b;\n\tscanf("%d", &a);\n\tprintf("%d\\n", a);\n\treturn 0;\n}\n',
        figures: [8, 2, 2, 0, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0],
    },
    {
        // The same name in another folder. "void show(char c)": a void
        // function; the char declaration passes over its ')', so curve is
        // +1; no final '}', so curly is +1; puts is not in the total.
        path: 'bob/prog.c',
        text: 'void show(char c)\n{\n\tputs("hi");\n\tif (c) {\n\t}\n',
        figures: [5, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 1],
    },
    {
        // "float area(float r)": one float function and one float
        // declaration, its brackets passed over; one '}' too many.
        path: 'cat/say "hi", twice.c',
        text: 'float area(float r)\n{\n\treturn r * r;\n}\n}\n',
        figures: [5, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0],
    },
    {
        // CR LF reads as LF. "int x[2];" declares 1, its brackets passed
        // over; "fgets(" is also "gets(".
        path: 'dan/crlf.C',
        text: 'int x[2];\r\nfgets(s, 9, f);\r\n',
        figures: [2, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0],
    },
    {path: 'eve/empty.h', text: '', figures: Array(19).fill(0)},
];
const gone = 'fay/gone.c';
const not_source = 'notes.txt';

function make_class()
{
    const root = path.join(scratch_folder('class-'), 'class');
    for (const {path: name, text} of [...programs, {path: gone, text: 'int a;\n'}, {path: not_source, text: 'int b;\n'}]) {
        fs.mkdirSync(path.dirname(path.join(root, name)), {recursive: true});
        fs.writeFileSync(path.join(root, name), text);
    }
    return root;
}

// The native cfacts's figures, from its report's fixed messages: a
// function line left out is 0, a "no ... variables used" line 0, a
// "clossing" bracket line above 0, an "openning" one below.
function native_figures(text)
{
    const report = native_output(Buffer.from(text)).toString('latin1');
    const number = (pattern) => {
        const found = report.match(pattern);
        return found ? Number(found[1]) : 0;
    };
    const balance = (kind) => number(new RegExp(`\\n\\t(\\d+) clossing ${kind} bracket`)) -
                              number(new RegExp(`\\n\\t(\\d+) openning ${kind} bracket`));
    return [
        number(/Total num of lines-->\t\t {8}(-?\d+)/),
        number(/Total built in functions used-->\t(-?\d+)/),
        number(/Total num of variables used-->\t\t(-?\d+)/),
        ...['"void" fuctions', '"integer" fuctions', '"float" fuctions', '"printf" function', '"scanf" function',
            '"fscanf" function', '"fgets" function', '"fputs" function-', '"puts" function', '"gets" function']
            .map((words) => number(new RegExp(`Total number of ${words}-->\\s*(\\d+)`))),
        balance('curly'), balance('curve'), balance('long'),
        number(/floats variables used are ---> (-?\d+)/),
        number(/int variables used are --> (-?\d+)/),
        number(/char variables used are -->(-?\d+)/),
    ];
}

// RFC 4180 read back: quoted fields, quotes doubled, records ending in CR LF.
function parse_csv(text)
{
    const records = [];
    let record = [];
    let field = '';
    let at = 0;
    while (at < text.length) {
        if (text[at] === '"') {
            for (++at; ; ++at) {
                if (text[at] === '"' && text[at + 1] === '"') {
                    field += '"';
                    ++at;
                } else if (text[at] === '"') {
                    ++at;
                    break;
                } else {
                    field += text[at];
                }
            }
        } else if (text[at] === ',') {
            record.push(field);
            field = '';
            ++at;
        } else if (text.startsWith('\r\n', at)) {
            record.push(field);
            records.push(record);
            record = [];
            field = '';
            at += 2;
        } else {
            field += text[at++];
        }
    }
    assert.equal(field + record.join(''), '', 'the CSV ends with CR LF');
    return records;
}

// Each cell's value, a minus sign read as the CSV writes it.
const table_rows = () => page.evaluate(() => [...document.querySelectorAll('#many-body tr')]
    .map((row) => [...row.cells].map((cell) => (cell.querySelector('.value') ?? cell).textContent.replace('\u2212', '-'))));
const header = () => page.evaluate(() => [...document.querySelectorAll('#many-head th')].map((cell) => cell.textContent));

async function check_class(root)
{
    await page.goto(page_url);
    if (by_folder) {
        await page.setInputFiles('#folder', root);
        await page.locator('#many-note', {hasText: 'taken'}).waitFor();
        assert.equal(await page.textContent('#many-note'),
                     '6 files taken; 1 file in the folder left out, as its name does not end in .c, .h, .cpp, .cc, .cxx or .hpp.');
        assert.equal(await page.textContent('#many-every'), 'Take every file (7 files)');
    } else {
        await page.setInputFiles('#files', [...programs.map((program) => program.path), gone].map((name) => path.join(root, name)));
        await page.locator('#many-note', {hasText: 'taken'}).waitFor();
        assert.equal(await page.textContent('#many-note'), '6 files taken.');
    }
    // Gone once chosen: its row must say it cannot be read.
    fs.rmSync(path.join(root, gone));
    await page.click('#many-check');
    await page.locator('#many-status', {hasText: /^Done/}).waitFor();
    assert.match(await page.textContent('#many-status'), /^Done: 6 of 6 files, /);
}

// First, while no download has taken the window's focus from the page (Firefox).
// Waits until the header named name says it is sorted so: the keys' click
// may come after the press has returned.
const sorted = (name, how) => page.locator(`#many-head th[aria-sort=${how}]`, {hasText: name}).waitFor();

// Focus is put on a control, then keys pressed there, as a person would.
const focus_header = (name) => page.evaluate((name) => [...document.querySelectorAll('#many-head th')]
    .find((cell) => cell.textContent.includes(name)).querySelector('button').focus(), name);
const sort_of = (name) => page.evaluate((name) => [...document.querySelectorAll('#many-head th')]
    .find((cell) => cell.textContent.includes(name)).getAttribute('aria-sort'), name);

page_test('the table sorts by any column from the keyboard, its headers saying how, and a row is chosen by Enter', async () => {
    const root = make_class();
    await check_class(root);
    await focus_header('Total num of lines');
    await page.keyboard.press('Enter');
    await sorted('Total num of lines', 'ascending');
    const lines_of = async () => (await table_rows()).map((cells) => cells[2]);
    assert.deepEqual(await lines_of(), ['0', '2', '5', '5', '8', '']);
    await page.keyboard.press('Space');
    await sorted('Total num of lines', 'descending');
    assert.deepEqual(await lines_of(), ['8', '5', '5', '2', '0', '']);
    // Only the column sorted by says so.
    await focus_header('curly brackets');
    await page.keyboard.press('Enter');
    await sorted('curly brackets', 'ascending');
    assert.equal(await sort_of('Total num of lines'), null);
    assert.deepEqual((await table_rows()).map((cells) => cells[0]),
                     ['cat/say "hi", twice.c', 'ann/prog.c', 'dan/crlf.C', 'eve/empty.h', 'bob/prog.c', gone].map(shown_path));
    await page.evaluate(() => document.querySelectorAll('#many-body th button')[4].focus());
    await page.keyboard.press('Enter');
    await page.locator('#status', {hasText: /^Done/}).waitFor();
    assert.match(await page.textContent('#report'), /1 clossing curly bracket is missing /);
    assert.equal(await page.textContent('#many-body tr[aria-current=true] th'), shown_path('bob/prog.c'));
});

page_test('a folder gives one row a file, each figure worked out by hand and the same as the native one', async () => {
    const root = make_class();
    await check_class(root);
    const shown = await table_rows();
    assert.equal(shown.length, 6);
    const names = await header();
    assert.equal(names[0], 'path');
    assert.equal(names[1], 'size (bytes)');
    assert.equal(names[2], 'Total num of lines');
    assert.equal(names.at(-1), 'problem');
    for (const {path: name, text, figures} of programs) {
        const row = shown.find((cells) => cells[0] === shown_path(name) && cells[1] === String(Buffer.byteLength(text)));
        assert.ok(row, `a row for ${name}`);
        assert.equal(row[1], String(Buffer.byteLength(text)), `size of ${name}`);
        const numbers = row.slice(2, 21).map(Number);
        assert.deepEqual(numbers, figures, `figures of ${name} against the hand-worked ones`);
        assert.deepEqual(numbers, native_figures(text), `figures of ${name} against the native cfacts`);
        assert.equal(row[21], '', `no problem with ${name}`);
    }
    const unread = shown.find((cells) => cells[0] === shown_path(gone));
    assert.deepEqual(unread.slice(2, 21), Array(19).fill(''), 'no figures for a file that cannot be read');
    assert.match(unread[21], /^it cannot be read: \S/);

    // The CSV holds the same, read back.
    await page.evaluate(() => { window.handed = null; });
    const csv = await download_table('#table-csv', 'cfacts-table.csv');
    const text = csv.toString('utf8');
    assert.ok(text.startsWith('\ufeff'), 'UTF-8 marked for a spreadsheet');
    const records = parse_csv(text.slice(1));
    assert.deepEqual(records[0], names);
    assert.deepEqual(records.slice(1), shown.map(([shown_as, ...cells]) => [by_folder ? 'class/' + shown_as : shown_as, ...cells]));
    assert.ok(text.includes('\r\n"' + saved_path('cat/say ""hi"", twice.c') + '",'), 'a path with a comma and quotes is quoted');

    const json = JSON.parse((await download_table('#table-json', 'cfacts-table.json')).toString('utf8'));
    assert.equal(json.length, 6);
    const first = json.find((row) => row.path === saved_path('ann/prog.c') && row['size (bytes)'] === Buffer.byteLength(programs[0].text));
    assert.equal(first['Total num of lines'], 8);
    assert.equal(first['curly brackets'], 0);
    assert.equal(json.find((row) => row.path === saved_path('cat/say "hi", twice.c'))['curly brackets'], -1);
    assert.match(json.find((row) => row.path === saved_path(gone)).problem, /^it cannot be read/);
});

async function download_table(selector, name)
{
    const {name: got, bytes} = await engine.download(page, selector);
    assert.equal(got, name);
    return bytes;
}

page_test('a row chosen shows the same output as the file chosen alone', async () => {
    const root = make_class();
    await check_class(root);
    for (const {path: name, text} of programs) {
        await page.evaluate(([shown, size]) => [...document.querySelectorAll('#many-body tr')]
            .find((row) => row.cells[0].textContent === shown && row.cells[1].textContent === size).cells[0].firstChild.click(),
        [shown_path(name), String(Buffer.byteLength(text))]);
        await page.locator('#status', {hasText: /^Done/}).waitFor();
        const output = await downloaded();
        assert.ok(output.equals(native_output(Buffer.from(text))), `output of ${name} as the native one`);
        await page.setInputFiles('#file', path.join(root, name));
        await page.locator('#status', {hasText: /^Done/}).waitFor();
        assert.ok((await downloaded()).equals(output), `${name} chosen alone shows the same`);
        await check_class_again(root);
    }
});

// The folder again, on a fresh page, with nothing removed this time.
async function check_class_again(root)
{
    fs.writeFileSync(path.join(root, gone), 'int a;\n');
    await check_class(root);
}

page_test('taking every file takes the one left out too', {skip: by_folder ? false : 'only Chromium\'s driver chooses a folder'}, async () => {
    const root = make_class();
    await check_class_again(root);
    fs.writeFileSync(path.join(root, gone), 'int a;\n');
    await page.setInputFiles('#folder', root);
    await page.click('#many-every');
    assert.equal(await page.textContent('#many-note'), '7 files taken.');
    await page.click('#many-check');
    await page.locator('#many-status', {hasText: /^Done: 7 of 7 files/}).waitFor();
    const notes = (await table_rows()).find((cells) => cells[0] === not_source);
    assert.deepEqual(notes.slice(2, 21).map(Number), native_figures('int b;\n'));
});

// A folder dropped for real, through Chromium's own drag and drop. In a
// page opened from a file Chromium cannot read a dropped folder's entries,
// only its handles, which leave out the name with a quote: the page says
// so. The rows come in name order, folder by folder.
page_test('a folder dropped on the page gives one row a file, in name order, and says what the browser left out', {skip: by_folder ? false : 'only Chromium\'s driver drops a folder'}, async () => {
    const root = make_class();
    fs.writeFileSync(path.join(root, gone), 'int a;\n');
    await drop_folder(root);
    await page.locator('#many-note', {hasText: 'taken'}).waitFor();
    assert.equal(await page.textContent('#many-note'),
                 '5 files taken; 1 file in the folder left out, as its name does not end in .c, .h, .cpp, .cc, .cxx or .hpp.' +
                 ' This browser hands over a folder dropped on a page opened from a file in a way that leaves out some' +
                 ' names, such as those holding a quote; to be sure of every file, choose the folder.');
    await page.click('#many-check');
    await page.locator('#many-status', {hasText: /^Done: 5 of 5 files/}).waitFor();
    const shown = await table_rows();
    const dropped = programs.filter((program) => !program.path.includes('"'));
    assert.deepEqual(shown.map((cells) => cells[0]), [...dropped.map((program) => program.path), gone].map(shown_path));
    for (const [at, {figures}] of dropped.entries())
        assert.deepEqual(shown[at].slice(2, 21).map(Number), figures, shown[at][0]);
    assert.deepEqual(shown[4].slice(2, 21).map(Number), native_figures('int a;\n'));
});

page_test('a run of many files can be stopped, keeping the rows done, its progress in files and bytes', async () => {
    const root = scratch_folder('many-');
    const names = [];
    for (let i = 0; i < 40; ++i) {
        names.push(path.join(root, `p${String(i).padStart(2, '0')}.c`));
        fs.writeFileSync(names.at(-1), 'int a;\n');
    }
    // A large file keeps the run going until it is stopped.
    const large = path.join(root, 'large.c');
    fs.writeFileSync(large, '');
    fs.truncateSync(large, 2 ** 31);
    await page.setInputFiles('#files', [large, ...names]);
    assert.equal(await page.textContent('#many-note'), '41 files taken.');
    await page.click('#many-check');
    await page.locator('#many-body tr').first().waitFor();
    await page.click('#many-stop');
    await page.locator('#many-status', {hasText: /^Stopped/}).waitFor();
    const status = await page.textContent('#many-status');
    const [, done] = status.match(/^Stopped: (\d+) of 41 files, .* of 2147\.5 MB\.$/) ?? [];
    assert.ok(done, status);
    assert.ok(Number(done) < 41);
    assert.equal((await table_rows()).length, Number(done));
    assert.equal(await page.isDisabled('#table-csv'), false);
    fs.rmSync(root, {recursive: true, force: true});
});

// Cut short once chosen, whether read with others in one blob or in pieces:
// WebKit reads the bytes cut from a file as NULs, which must not be counted.
page_test('a file cut short after it was chosen is a row that says it cannot be read, the others counted', async () => {
    const root = scratch_folder('cut-');
    const file = (name, text) => {
        fs.writeFileSync(path.join(root, name), text);
        return path.join(root, name);
    };
    const kept = 'int a;\n';
    const names = [file('a.c', kept), file('cut.c', 'int a;\nint b;\n'), file('large.c', 'int a;\n'.repeat(1300000)),
                   file('z.c', kept)];
    await page.goto(page_url);
    await page.setInputFiles('#files', names);
    await page.locator('#many-note', {hasText: '4 files taken.'}).waitFor();
    fs.truncateSync(names[1], kept.length);
    fs.truncateSync(names[2], kept.length);
    await page.click('#many-check');
    await page.locator('#many-status', {hasText: /^Done: 4 of 4 files/}).waitFor();
    const shown = await table_rows();
    assert.deepEqual(shown.map((cells) => cells[0]), ['a.c', 'cut.c', 'large.c', 'z.c']);
    for (const row of [shown[0], shown[3]]) {
        assert.deepEqual(row.slice(2, 21).map(Number), native_figures(kept), row[0]);
        assert.equal(row[21], '', row[0]);
    }
    for (const row of [shown[1], shown[2]]) {
        assert.deepEqual(row.slice(2, 21), Array(19).fill(''), `no figures for ${row[0]}, cut short`);
        assert.match(row[21], /^it cannot be read: \S/, row[0]);
    }
    fs.rmSync(root, {recursive: true, force: true});
});

page_test('a table of more rows than a page shows them 200 at a time, the others a page away', async () => {
    const root = scratch_folder('pages-');
    const names = Array.from({length: 250}, (_, i) => {
        const name = path.join(root, `p${String(i).padStart(3, '0')}.c`);
        // p000.c has 1 line, p001.c 2, and so on, up to 5.
        fs.writeFileSync(name, 'int a;\n'.repeat(i % 5 + 1));
        return name;
    });
    await page.setInputFiles('#files', names);
    await page.click('#many-check');
    await page.locator('#many-status', {hasText: /^Done: 250 of 250 files/}).waitFor();
    assert.equal(await page.textContent('#many-shown'), 'Rows 1 to 200 of 250.');
    let shown = await table_rows();
    assert.equal(shown.length, 200);
    assert.deepEqual([shown[0][0], shown[0][2], shown[199][0], shown[199][2]], ['p000.c', '1', 'p199.c', '5']);
    await page.click('#many-next');
    assert.equal(await page.textContent('#many-shown'), 'Rows 201 to 250 of 250.');
    shown = await table_rows();
    assert.deepEqual([shown.length, shown[0][0], shown[49][0]], [50, 'p200.c', 'p249.c']);
    assert.equal(await page.isDisabled('#many-next'), true);
    await page.click('#many-previous');
    assert.equal(await page.textContent('#many-shown'), 'Rows 1 to 200 of 250.');
    fs.rmSync(root, {recursive: true, force: true});
});
