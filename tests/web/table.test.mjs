// The table of files as a teacher reads it: paths readable at every width,
// a new choice that clears the last, the last row in reach, cells guarded
// in the CSV, folders in name order and their hidden files left out, a way
// back from a row's output, what a file's figures do not show, figures
// below 0 with their meaning, the class summed up and filtered, every
// output in one zip, the table printed on A4 and a legend of the columns.
// Every expected figure is worked out by hand from the rules.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import {drop_folder, engine, engine_name, native_output, page, page_test, page_url, scratch_folder} from './support.mjs';

const chromium_only = engine_name === 'chromium' ? false : 'only Chromium\'s driver chooses a folder, drops one and prints';

// A folder of files, each [path, text], under a fresh folder of the
// system's; its path.
function folder_of(files, name = 'class')
{
    const root = path.join(scratch_folder('table-'), name);
    for (const [file, text] of files) {
        fs.mkdirSync(path.dirname(path.join(root, file)), {recursive: true});
        fs.writeFileSync(path.join(root, file), text);
    }
    return root;
}

// Files chosen together, then checked to the end.
async function check_files(root, names)
{
    await page.goto(page_url);
    await page.setInputFiles('#files', names.map((name) => path.join(root, name)));
    await page.locator('#many-note', {hasText: 'taken'}).waitFor();
    await page.click('#many-check');
    await page.locator('#many-status', {hasText: /^Done/}).waitFor();
}

const paths_shown = () => page.evaluate(() => [...document.querySelectorAll('#many-body th')].map((cell) => cell.textContent));
// Each row's cells as shown, the value of a number apart from its words.
const rows_shown = () => page.evaluate(() => [...document.querySelectorAll('#many-body tr')].map((row) =>
    [...row.cells].map((cell) => ({value: (cell.querySelector('.value') ?? cell).textContent,
                                   said: cell.querySelector('.said')?.textContent ?? null}))));
const header = () => page.evaluate(() => [...document.querySelectorAll('#many-head th')].map((cell) => cell.textContent));

// How each path is laid out: its lines, and the breaks between lines that
// fall inside a name, neither after a space nor after a "/".
const path_layout = () => page.evaluate(() => [...document.querySelectorAll('#many-body th button')].map((button) => {
    const text = button.textContent;
    const placed = [];
    let at = 0;
    const walker = document.createTreeWalker(button, NodeFilter.SHOW_TEXT);
    for (let node; (node = walker.nextNode()); at += node.length) {
        for (let i = 0; i < node.length; ++i) {
            const range = document.createRange();
            range.setStart(node, i);
            range.setEnd(node, i + 1);
            const rect = range.getClientRects()[0];
            if (rect && rect.width > 0)
                placed.push({index: at + i, top: rect.top});
        }
    }
    let lines = 1;
    const inside = [];
    for (let k = 1; k < placed.length; ++k) {
        if (placed[k].top > placed[k - 1].top + 2) {
            ++lines;
            if (!/[ /]/.test(text.slice(placed[k - 1].index, placed[k].index)))
                inside.push(text.slice(0, placed[k].index) + '|' + text.slice(placed[k].index));
        }
    }
    return {text, lines, inside};
}));

page_test('the paths are read whole at every width: broken only after a "/" or a space, the folder named once', async () => {
    const long_name = 'submissions_of_lab_three_version_two.c';
    const files = [['Lab 3 submissions/student 17/src/main.c', 'int a;\n'], ['Lab 3 submissions/student 2/main.c', 'int b;\n'],
                   [`Lab 3 submissions/${long_name}`, 'int c;\n']];
    const root = folder_of(files, 'term');
    await page.goto(page_url);
    if (chromium_only) {
        await check_files(root, files.map(([file]) => file));
    } else {
        await page.setInputFiles('#folder', path.join(root, 'Lab 3 submissions'));
        await page.locator('#many-note', {hasText: 'taken'}).waitFor();
        await page.click('#many-check');
        await page.locator('#many-status', {hasText: /^Done/}).waitFor();
    }
    for (const width of [1200, Math.max(320, engine.narrowest_window ?? 0)]) {
        await page.setViewportSize({width, height: 800});
        for (const {text, lines, inside} of await path_layout()) {
            assert.deepEqual(inside, [], `${text} at ${width} pixels`);
            assert.ok(lines <= (width >= 1000 ? 1 : 3), `${text} takes ${lines} lines at ${width} pixels`);
        }
    }
    await page.setViewportSize({width: 1000, height: 900});
    // The folder is named once, above the rows.
    if (!chromium_only) {
        assert.equal(await page.textContent('#many-folder-name'), 'Lab 3 submissions');
        assert.deepEqual(await paths_shown(), ['student 17/src/main.c', 'student 2/main.c', long_name]);
    }
});

page_test('a second choice of files clears the rows, the status and the downloads of the first', async () => {
    const root = folder_of([['a.c', 'int a;\n'], ['b.c', 'int b;\n'], ['c.c', 'int c;\n'], ['d.c', 'int d;\n']]);
    await check_files(root, ['a.c', 'b.c']);
    assert.equal(await page.isDisabled('#table-csv'), false);
    await page.setInputFiles('#files', ['c.c', 'd.c', 'a.c'].map((name) => path.join(root, name)));
    await page.locator('#many-note', {hasText: '3 files taken.'}).waitFor();
    assert.deepEqual(await paths_shown(), []);
    assert.equal(await page.textContent('#many-status'), '');
    for (const download of ['#table-csv', '#table-json', '#table-outputs'])
        assert.equal(await page.isDisabled(download), true, download);
    assert.equal(await page.isVisible('#many-region'), false);
    assert.equal(await page.isVisible('#many-summary'), false);
    await page.click('#many-check');
    await page.locator('#many-status', {hasText: /^Done: 3 of 3 files/}).waitFor();
    assert.deepEqual(await paths_shown(), ['c.c', 'd.c', 'a.c']);
});

// In WebKitGTK and WPE the region's scroll bar is drawn over its content,
// where the last row was.
page_test('the last row\'s path is in reach of a click, under the table\'s own scroll bar', async () => {
    const names = ['a.c', 'b.c', 'last.c'];
    const root = folder_of(names.map((name) => [name, 'int a;\n']));
    await check_files(root, names);
    await page.evaluate(() => document.querySelector('#many-body tr:last-child th button').scrollIntoView({block: 'center'}));
    const hit = await page.evaluate(() => {
        const button = document.querySelector('#many-body tr:last-child th button');
        const rect = button.getBoundingClientRect();
        return button.contains(document.elementFromPoint(rect.left + rect.width / 2, rect.top + rect.height / 2));
    });
    assert.ok(hit, 'the middle of the last path is the path, not what lies over it');
    await page.click('#many-body tr:last-child th button');
    await page.locator('#status', {hasText: /^Done/}).waitFor();
    assert.equal(await page.textContent('#many-body tr[aria-current=true] th'), 'last.c');
});

// RFC 4180 read back: quoted fields, quotes doubled, records ending in CR LF.
function csv_records(text)
{
    const records = [];
    let record = [];
    let field = '';
    for (let at = 0; at < text.length;) {
        if (text[at] === '"') {
            const end = text.indexOf('"', at + 1);
            field += text.slice(at + 1, end);
            at = end + 1;
            if (text[at] === '"')
                field += '"';
        } else if (text[at] === ',') {
            record.push(field);
            field = '';
            ++at;
        } else if (text.startsWith('\r\n', at)) {
            records.push([...record, field]);
            record = [];
            field = '';
            at += 2;
        } else {
            field += text[at++];
        }
    }
    return records;
}

async function download(selector, name)
{
    const {name: got, bytes} = await engine.download(page, selector);
    assert.equal(got, name);
    return bytes;
}

page_test('in the CSV a path that a spreadsheet would take for a formula starts with a quote; the JSON and the page keep it', async () => {
    const names = ['=1+2.c', '+3.c', '-4.c', '@SUM(1).c', '=HYPERLINK("x").c', 'a=b.c'];
    const root = folder_of(names.map((name) => [name, 'int a;\n']));
    await check_files(root, names);
    assert.deepEqual(await paths_shown(), names);
    const csv = (await download('#table-csv', 'cfacts-table.csv')).toString('utf8');
    assert.deepEqual(csv_records(csv.slice(1)).slice(1).map((record) => record[0]),
                     ["'=1+2.c", "'+3.c", "'-4.c", "'@SUM(1).c", '\'=HYPERLINK("x").c', 'a=b.c']);
    assert.ok(csv.includes('\r\n"\'=HYPERLINK(""x"").c",'));
    const json = JSON.parse((await download('#table-json', 'cfacts-table.json')).toString('utf8'));
    assert.deepEqual(json.map((row) => row.path), names);
});

// Made in an order other than their names', which the system may keep.
const class_files = [
    ['zed.c', 'int z;\n'], ['ann/b.c', 'int b;\n'], ['ann.c', 'int a;\n'], ['ann/a.c', 'int a;\n'], ['Bob.c', 'int b;\n'],
    ['notes.txt', 'int n;\n'], ['._zed.c', '\0\x05'], ['.DS_Store', 'x'], ['.git/head.c', 'int h;\n'], ['ann/.swap.c', 'int s;\n'],
];
const hidden_note = '5 files taken; 1 file in the folder left out, as its name does not end in .c, .h, .cpp, .cc, .cxx or .hpp; ' +
    '4 files in the folder left out, as they are hidden: their names, or those of the folders they are in, start with ".".';

page_test('a folder chosen is listed in name order, folder by folder, its hidden files left out unless every file is taken', {skip: chromium_only}, async () => {
    const root = folder_of(class_files);
    await page.goto(page_url);
    await page.setInputFiles('#folder', root);
    await page.locator('#many-note', {hasText: 'taken'}).waitFor();
    assert.equal(await page.textContent('#many-note'), hidden_note);
    await page.click('#many-check');
    await page.locator('#many-status', {hasText: /^Done: 5 of 5 files/}).waitFor();
    // "ann" sorts before "ann.c", upper case before lower.
    assert.deepEqual(await paths_shown(), ['Bob.c', 'ann/a.c', 'ann/b.c', 'ann.c', 'zed.c']);
    await page.click('#many-every');
    assert.equal(await page.textContent('#many-note'), '10 files taken.');
    await page.click('#many-check');
    await page.locator('#many-status', {hasText: /^Done: 10 of 10 files/}).waitFor();
    assert.deepEqual(await paths_shown(), ['.DS_Store', '._zed.c', '.git/head.c', 'Bob.c', 'ann/.swap.c', 'ann/a.c', 'ann/b.c',
                                           'ann.c', 'notes.txt', 'zed.c']);
});

page_test('a folder dropped leaves its hidden files out as one chosen does', {skip: chromium_only}, async () => {
    const root = folder_of(class_files);
    await page.goto(page_url);
    await drop_folder(root);
    await page.locator('#many-note', {hasText: 'taken'}).waitFor();
    assert.ok((await page.textContent('#many-note')).startsWith(hidden_note), await page.textContent('#many-note'));
    await page.click('#many-check');
    await page.locator('#many-status', {hasText: /^Done: 5 of 5 files/}).waitFor();
    assert.deepEqual(await paths_shown(), ['Bob.c', 'ann/a.c', 'ann/b.c', 'ann.c', 'zed.c']);
});

page_test('a row chosen takes the focus to its output; from it and from its explanation a button leads back to the row', async () => {
    const names = Array.from({length: 30}, (_, i) => `p${String(i).padStart(2, '0')}.c`);
    const root = folder_of(names.map((name) => [name, 'int main()\n{\n\tprintf("hi");\n}\n']));
    await check_files(root, names);
    assert.equal(await page.isVisible('#back-to-row'), false);
    await page.click('#many-body tr:nth-child(20) th button');
    await page.locator('#status', {hasText: /^Done/}).waitFor();
    // The report is below the table: the way back above it is where the focus goes, in view.
    const chosen = await page.evaluate(() => {
        const focused = document.activeElement;
        const rect = focused.getBoundingClientRect();
        return {id: focused.id, in_view: rect.top >= 0 && rect.bottom <= innerHeight};
    });
    assert.deepEqual(chosen, {id: 'back-to-row', in_view: true});
    for (const back of ['#back-to-row', '#why-back-to-row']) {
        assert.equal(await page.textContent(back), 'Back to p19.c in the table of files');
        await page.evaluate(() => scrollTo(0, document.documentElement.scrollHeight));
        await page.click(back);
        const seen = await page.evaluate(() => {
            const focused = document.activeElement;
            const rect = focused.getBoundingClientRect();
            return {path: focused.closest('#many-body th')?.textContent, in_view: rect.top >= 0 && rect.bottom <= innerHeight};
        });
        assert.deepEqual(seen, {path: 'p19.c', in_view: true}, back);
    }
    // A file chosen alone has no row to go back to.
    await page.setInputFiles('#file', path.join(root, 'p00.c'));
    await page.locator('#status', {hasText: /^Done/}).waitFor();
    assert.equal(await page.isVisible('#back-to-row'), false);
});

page_test('a file that is not text, one longer than the lines looked at and one indented with spaces say so, in the downloads too', async () => {
    const files = [['binary.c', Buffer.from('int a;\n\0\x01\x02int b;\n')], ['long.c', 'int a;\n'.repeat(600)], ['plain.c', 'int a;\n'],
                   ['spaced.c', 'int main()\n{\n    scanf("%d", &x);\n    return 0;\n}\n']];
    const root = folder_of(files);
    await check_files(root, files.map(([name]) => name));
    const said = [
        'not text: it holds a NUL byte, and from a NUL on the program passes over the rest of its line',
        'only its first 500 lines are looked at for the figures; the other 100 count in the lines only',
        '',
        '2 lines dropped, each as its second character is a space (to keep one, start it with a tab, in place of any spaces before its text)',
    ];
    assert.deepEqual((await rows_shown()).map((cells) => cells.at(-1).value), said);
    // Their figures stand: the line with a NUL counts, as the console counts it.
    assert.deepEqual((await rows_shown()).map((cells) => cells[2].value), ['2', '600', '1', '3']);
    const csv = csv_records((await download('#table-csv', 'cfacts-table.csv')).toString('utf8').slice(1));
    assert.deepEqual(csv.slice(1).map((record) => record.at(-1)), said);
    const json = JSON.parse((await download('#table-json', 'cfacts-table.json')).toString('utf8'));
    assert.deepEqual(json.map((object) => object.problem), [said[0], said[1], undefined, said[3]]);
    assert.deepEqual(json.map((object) => object['Total num of lines']), [2, 600, 1, 3]);
});

// The int variables of 'char *s = "print (";' are the "integer" function
// that "print (" holds less no int declaration: -1, which the report says
// as "no int variables used"; a "}" alone is one opening bracket missing.
page_test('a figure below 0 is shown with a minus sign and the report\'s words, and the legend says why it can be', async () => {
    const files = [['print.c', 'char *s = "print (";\n'], ['close.c', '}\n'], ['fine.c', 'int a;\n']];
    const root = folder_of(files);
    await check_files(root, files.map(([name]) => name));
    const names = await header();
    const rows = await rows_shown();
    const cell = (row, name) => rows[row][names.indexOf(name)];
    assert.deepEqual(cell(0, 'the num of int variables used are'), {value: '\u22121', said: 'no int variables used'});
    assert.deepEqual(cell(0, 'Total num of variables used'), {value: '0', said: null});
    assert.deepEqual(cell(1, 'curly brackets'), {value: '\u22121', said: '1 openning curly bracket is missing'});
    assert.deepEqual(cell(2, 'the num of int variables used are'), {value: '1', said: null});
    assert.deepEqual(cell(2, 'curly brackets'), {value: '0', said: null});
    // The legend names every column, as headed, and those that can be below 0.
    const legend = await page.evaluate(() => [...document.querySelectorAll('#many-legend dt')].map((term) => term.textContent));
    assert.deepEqual(legend, names);
    const below = await page.textContent('#many-below-zero');
    for (const name of ['Total num of variables used', 'curly brackets', 'curve brackets', 'long brackets',
                        'the num of floats variables used are', 'the num of int variables used are'])
        assert.ok(below.includes('“' + name + '”'), name);
    assert.ok(!below.includes('“Total num of lines”'));
    const meaning = await page.evaluate(() => [...document.querySelectorAll('#many-legend dt')]
        .find((term) => term.textContent === 'curly brackets').nextElementSibling.textContent);
    assert.match(meaning, /below 0 opening ones/);
});

// By hand: a.c balances and calls scanf( from an int function; b.c leaves
// a "{" open in a void function; c.c a "(" open, with no function; d.c
// closes a "}" it never opened, with no function; e.c cannot be read.
const summed = [
    ['a.c', 'int main()\n{\n\tscanf("%d", &x);\n}\n'], ['b.c', 'void f()\n{\n'], ['c.c', 'x=(1;\n'], ['d.c', '}\n'],
    ['e.c', 'int e;\n'],
];

// The files above chosen, e.c taken away before they are checked, and
// checked.
async function check_summed()
{
    const root = folder_of(summed);
    await page.goto(page_url);
    await page.setInputFiles('#files', summed.map(([name]) => path.join(root, name)));
    await page.locator('#many-note', {hasText: 'taken'}).waitFor();
    fs.rmSync(path.join(root, 'e.c'));
    await page.click('#many-check');
    await page.locator('#many-status', {hasText: /^Done/}).waitFor();
}

page_test('the class is summed up in a line, each count showing only its files when chosen', async () => {
    await check_summed();
    assert.equal(await page.textContent('#many-summary-intro'), 'Of the 4 files read:');
    const counts = () => page.evaluate(() => [...document.querySelectorAll('#many-counts button')].map((button) =>
        [button.textContent, button.getAttribute('aria-pressed'), button.disabled]));
    assert.deepEqual(await counts(), [
        ['2 files with unbalanced curly brackets', 'false', false], ['1 file with unbalanced curve brackets', 'false', false],
        ['0 files with unbalanced long brackets', 'false', true], ['3 files with no "scanf("', 'false', false],
        ['2 files with no "void", "integer" or "float" function', 'false', false],
    ]);
    await page.click('#many-counts li:nth-child(1) button');
    await page.locator('#many-filtered', {hasText: 'Only the 2 files with unbalanced curly brackets are shown.'}).waitFor();
    assert.deepEqual(await paths_shown(), ['b.c', 'd.c']);
    assert.equal((await counts())[0][1], 'true');
    await page.click('#many-counts li:nth-child(5) button');
    assert.deepEqual(await paths_shown(), ['c.c', 'd.c']);
    assert.deepEqual((await counts()).map((count) => count[1]), ['false', 'false', 'false', 'false', 'true']);
    await page.click('#many-unfilter');
    assert.deepEqual(await paths_shown(), ['a.c', 'b.c', 'c.c', 'd.c', 'e.c']);
    assert.equal(await page.isVisible('#many-filtered'), false);
    // The README's picture of the table.
    if (process.env.CFACTS_SCREENSHOT && engine_name === 'chromium')
        await page.locator('#many').screenshot({path: process.env.CFACTS_SCREENSHOT.replace(/page\.png$/, 'table.png')});
});

// The entries of a zip as stored: {name, bytes}, each checked against its
// CRC-32, which a gzip's trailer holds too.
function zip_entries(zip)
{
    const end = zip.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
    const count = zip.readUInt16LE(end + 10);
    let at = zip.readUInt32LE(end + 16);
    const entries = [];
    for (let k = 0; k < count; ++k) {
        assert.equal(zip.readUInt32LE(at), 0x02014b50);
        const [method, crc, size, name_length, local] = [zip.readUInt16LE(at + 10), zip.readUInt32LE(at + 16),
            zip.readUInt32LE(at + 24), zip.readUInt16LE(at + 28), zip.readUInt32LE(at + 42)];
        assert.equal(method, 0, 'stored');
        const name = zip.subarray(at + 46, at + 46 + name_length).toString('utf8');
        assert.equal(zip.readUInt32LE(local), 0x04034b50);
        const from = local + 30 + zip.readUInt16LE(local + 26) + zip.readUInt16LE(local + 28);
        const bytes = zip.subarray(from, from + size);
        const gzip = zlib.gzipSync(bytes);
        assert.equal(crc, gzip.readUInt32LE(gzip.length - 8), `the CRC-32 of ${name}`);
        entries.push({name, bytes});
        at += 46 + name_length + zip.readUInt16LE(at + 30) + zip.readUInt16LE(at + 32);
    }
    return entries;
}

page_test('every file\'s output comes in one zip, one a file named by its path, each the native output', async () => {
    await check_summed();
    await page.locator('#table-outputs:enabled').waitFor();
    const entries = zip_entries(await download('#table-outputs', 'cfacts-outputs.zip'));
    assert.deepEqual(entries.map((entry) => entry.name), summed.map(([name]) => name + '.txt'));
    for (const [at, [name, text]] of summed.slice(0, 4).entries())
        assert.ok(entries[at].bytes.equals(native_output(Buffer.from(text))), `the output of ${name}`);
    assert.match(entries[4].bytes.toString('utf8'), /^it cannot be read: \S.*\n$/);
    await page.locator('#outputs-status', {hasText: 'cfacts-outputs.zip'}).waitFor();
});

// A4 turned sideways, less its margins of 10 mm, in CSS pixels.
const a4_width = Math.floor((297 - 20) / 25.4 * 96);

page_test('printed, the table is all there is, every column within the width of A4', {skip: chromium_only}, async () => {
    const root = folder_of(summed.slice(0, 4).map(([name, text]) => ['Lab 3 submissions/student 17/src/' + name, text]));
    await page.goto(page_url);
    await page.setInputFiles('#folder', root);
    await page.locator('#many-note', {hasText: 'taken'}).waitFor();
    await page.click('#many-check');
    await page.locator('#many-status', {hasText: /^Done/}).waitFor();
    await page.emulateMedia({media: 'print'});
    try {
        await page.setViewportSize({width: a4_width, height: 700});
        const seen = await page.evaluate(() => ({
            table: document.getElementById('many-table').getBoundingClientRect().right,
            page: document.documentElement.clientWidth,
            scrolled: document.documentElement.scrollWidth,
            report: getComputedStyle(document.getElementById('report')).display,
            buttons: [...document.querySelectorAll('#many-check, #table-csv, #table-json, #table-outputs')]
                .filter((button) => button.getClientRects().length).length,
            rows: document.querySelectorAll('#many-body tr').length,
        }));
        assert.ok(seen.table <= seen.page, `the table ends at ${seen.table} of ${seen.page} pixels`);
        assert.ok(seen.scrolled <= seen.page, `the page is ${seen.scrolled} pixels wide`);
        assert.deepEqual([seen.report, seen.buttons, seen.rows], ['none', 0, 4]);
        const pdf = (await page.pdf({preferCSSPageSize: true})).toString('latin1');
        assert.match(pdf, /\/MediaBox \[0 0 841\.\d+ 59\d\.\d+\]/, 'A4, turned sideways');
    } finally {
        await page.emulateMedia({media: 'screen'});
        await page.setViewportSize({width: 1000, height: 900});
    }
});
