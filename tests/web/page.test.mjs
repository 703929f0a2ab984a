// The page against the native cfacts, in the engine that CFACTS_ENGINE
// names (chromium, the default, firefox or webkitgtk): the downloaded output is the
// same to the byte whichever way the input comes in; the page asks for
// nothing beyond itself; each run stands alone; what cannot be read is said
// on the page.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {pathToFileURL} from 'node:url';

import {chromium} from 'playwright-core';

import {engines, launch_options} from './engines.mjs';

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'cfacts-page-'));
const requests = [];
const console_errors = [];
let browser;
let context;
let page;

const engine_name = process.env.CFACTS_ENGINE || 'chromium';
const engine = engines[engine_name];
const chromium_only = engine_name === 'chromium' ? false : 'the limits are those measured in Chromium';
let page_url = pathToFileURL(process.env.CFACTS_PAGE).href;
let server;

before(async () => {
    if (engine.served) {
        const html = fs.readFileSync(process.env.CFACTS_PAGE);
        server = http.createServer((request, response) => {
            response.writeHead(request.url === '/cfacts.html' ? 200 : 404, {'content-type': 'text/html'});
            response.end(request.url === '/cfacts.html' ? html : '');
        });
        await new Promise((listening) => server.listen(0, '127.0.0.1', listening));
        page_url = `http://127.0.0.1:${server.address().port}/cfacts.html`;
    }
    browser = await engine.launch();
    context = await browser.newContext({acceptDownloads: true, viewport: {width: 1000, height: 900}});
    // CI runs many builds beside these tests: waits are long, failures still end them.
    context.setDefaultTimeout(120000);
    await engine.prepare(context);
    context.on('request', (request) => requests.push(request.url()));
    page = await context.newPage();
    page.on('console', (message) => message.type() === 'error' && console_errors.push(message.text()));
    page.on('pageerror', (error) => console_errors.push(error.message));
    await page.goto(page_url);
});

after(async () => {
    await browser?.close();
    server?.close();
    fs.rmSync(scratch, {recursive: true, force: true});
});

let files = 0;

function scratch_file(bytes, name = 'test program1.cpp')
{
    const dir = path.join(scratch, String(++files));
    fs.mkdirSync(dir);
    const file = path.join(dir, name);
    fs.writeFileSync(file, bytes);
    return file;
}

// The native cfacts on the file named "test program1.cpp" in dir.
function native_output_in(dir)
{
    const run = spawnSync(process.env.CFACTS_NATIVE, [], {cwd: dir, maxBuffer: 2 ** 31 - 1});
    assert.equal(run.status, 0, String(run.stderr));
    return run.stdout;
}

function native_output(bytes) { return native_output_in(path.dirname(scratch_file(bytes))); }

async function downloaded(timeout = 60000)
{
    await page.locator('#download:enabled').waitFor({timeout});
    const {name, bytes} = await engine.download(page, '#download');
    assert.equal(name, 'cfacts-output.txt');
    return bytes;
}

const ways_in = {
    async file(bytes) {
        await page.setInputFiles('#file', scratch_file(bytes));
    },
    async drop(bytes) {
        await page.evaluate((base64) => {
            const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
            const transfer = new DataTransfer();
            transfer.items.add(new File([data], 'dropped.c'));
            document.body.dispatchEvent(
                new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
        }, bytes.toString('base64'));
    },
    async paste(bytes) {
        await page.fill('#text', bytes.toString('utf8'));
        await page.click('#check-text');
    },
};

// Chromium holds back a page's downloads after the first few, so each case
// that downloads opens the page anew, unless it follows another on purpose.
async function check(way, bytes, {fresh = true} = {})
{
    if (fresh)
        await page.goto(page_url);
    await ways_in[way](bytes);
    const output = await downloaded();
    assert.ok(output.equals(native_output(bytes)), 'the page\'s output differs from the native one');
}

const lines = (count, line) => line.repeat(count);
const report_of = (output) => output.subarray(output.lastIndexOf('\n\n\nBASIC INFORMATION'));
const every_high_byte = Buffer.from(Array.from({length: 128}, (_, i) => i + 0x80));

const cases = [
    ['the example', fs.readFileSync(path.join(process.env.CFACTS_EXAMPLES, 'test program1.cpp'))],
    ...fs.readdirSync(process.env.CFACTS_FIXTURES).filter((name) => name.endsWith('.c'))
        .map((name) => ['fixture ' + name, fs.readFileSync(path.join(process.env.CFACTS_FIXTURES, name))]),
    ['an empty file', Buffer.alloc(0)],
    ['no final newline', Buffer.from('int a;\nputs(s);')],
    ['CR LF line ends', Buffer.from('int main()\r\n{\r\n\tprintf("x");\r\n}\r\n')],
    ['NUL bytes', Buffer.from('ab\0cd\n\0x\nint\0 y;\n')],
    ...[998, 999, 1000, 1001].map((n) => [`a line of ${n} bytes`, Buffer.from('a'.repeat(n) + '\nint b;\n')]),
    ['more than 1000 lines', Buffer.from(lines(1200, 'int i;\n'))],
    ['bytes 0x80 to 0xFF', Buffer.concat([every_high_byte, Buffer.from('\n'), every_high_byte])],
    ['invalid UTF-8', Buffer.from([0xff, 0x0a, 0xc3, 0x28, 0x0a, 0xe2, 0x82, 0x0a, 0xed, 0xa0, 0x80, 0x0a, 0x63])],
];

for (const [what, bytes] of cases)
    test(`by file input: ${what}`, () => check('file', bytes));

for (const [what, bytes] of cases.filter(([what]) => /example|NUL|invalid|0x80/.test(what)))
    test(`by drop: ${what}`, () => check('drop', bytes));

test('by paste: the example', () => check('paste', cases[0][1]));

test('the report is shown as printed, and the echo from its first line', async () => {
    const bytes = cases[0][1];
    await page.goto(page_url);
    await ways_in.file(bytes);
    await downloaded();
    const native = native_output(bytes).toString('utf8');
    // The view leaves out the report's three opening newlines, which the download keeps.
    const report = native.slice(native.lastIndexOf('\n\n\nBASIC INFORMATION') + 3);
    assert.equal(await page.textContent('#report'), report);
    const first_line = native.slice(0, native.indexOf('\n'));
    await page.waitForFunction(() => document.getElementById('echo-rows').textContent !== '');
    assert.equal((await page.textContent('#echo-rows')).split('\n')[0], first_line);
    // The README's screenshots come from Chromium; Playwright's screenshot in
    // Firefox adds a style that the page's policy refuses.
    if (process.env.CFACTS_SCREENSHOT && engine_name === 'chromium') {
        await page.screenshot({path: process.env.CFACTS_SCREENSHOT, fullPage: true});
        // And on a phone, from the status line down.
        await page.setViewportSize({width: 360, height: 740});
        await page.locator('#status').scrollIntoViewIfNeeded();
        await page.evaluate(() => document.getElementById('status').scrollIntoView());
        await page.screenshot({path: process.env.CFACTS_SCREENSHOT.replace(/\.png$/, '-phone.png')});
        await page.setViewportSize({width: 1000, height: 900});
    }
});

test('a big output is drawn a screenful at a time, down to its last line', async () => {
    await check('file', Buffer.from(lines(2000000, 'int i;\n')));
    const drawn = () => page.textContent('#echo-rows');
    await page.waitForFunction(() => document.getElementById('echo-rows').textContent !== '');
    assert.ok((await drawn()).length < 10000, 'more than a screenful is drawn');
    assert.ok((await drawn()).startsWith('1-int i;\n2-int i;'));
    await page.$eval('#echo', (view) => { view.scrollTop = view.scrollHeight; });
    await page.waitForFunction(
        () => document.getElementById('echo-rows').textContent.endsWith('\n2000000-int i;'));
});

test('two files in a row each give their own output', async () => {
    const first = Buffer.from('int a, b;\n');
    const second = Buffer.from('float x;\nvoid f(void)\n');
    await check('file', first);
    await check('file', second, {fresh: false});
    assert.match(await page.textContent('#report'), /floats variables used are ---> 1/);
    assert.doesNotMatch(await page.textContent('#report'), /int variables used are/);
});

test('a page just opened has nothing to download', async () => {
    const fresh = await page.context().newPage();
    await fresh.goto(page_url);
    assert.equal(await fresh.isDisabled('#download'), true);
    assert.equal(await fresh.isDisabled('#copy'), true);
    await fresh.close();
});

test('a file that shrinks while it is read is reported on the page by its name', async () => {
    const file = scratch_file('', 'shrinking.c');
    fs.truncateSync(file, 1 << 30);
    await page.setInputFiles('#file', file);
    await page.locator('#status', {hasText: 'read…'}).waitFor();
    fs.truncateSync(file, 10);
    await page.locator('#status.error').waitFor({timeout: 60000});
    assert.match(await page.textContent('#status'), /^shrinking\.c changed or vanished while it was being read/);
    assert.equal(await page.isDisabled('#download'), false, 'what was echoed can still be had');
});

for (const gigabytes of [3, 5]) {
    test(`a sparse file of ${gigabytes} GB is read whole`, async () => {
        const file = scratch_file('');
        fs.truncateSync(file, gigabytes * 1e9);
        fs.appendFileSync(file, '\nint a;\n');
        await page.goto(page_url);
        await page.setInputFiles('#file', file);
        const output = await downloaded(300000);
        assert.ok(output.equals(native_output_in(path.dirname(file))), 'the page\'s output differs from the native one');
        fs.rmSync(file);
    });
}

// Lines of 765 bytes behind one of 638, so that pieces of 8 MiB end inside
// lines, and some reads of the program end on a piece's boundary with one
// byte left to read.
const pieces_first = 'x'.repeat(637) + '\n';
const pieces_later = 'y'.repeat(764) + '\n';
const pieces_count = 50000;
const pieces_text = pieces_first + pieces_later.repeat(pieces_count - 1);
const piece_offsets = [1, 2, 3].map((n) => n * 2 ** 23);

// A page whose reads of the piece at offset at fail, or come late.
async function page_with_piece(at, how)
{
    const odd = await page.context().newPage();
    await odd.addInitScript(({at, how}) => {
        const slice = Blob.prototype.slice;
        Blob.prototype.slice = function (start, end) {
            if (start !== at)
                return slice.call(this, start, end);
            if (how === 'failing')
                return {arrayBuffer: () => Promise.reject(new DOMException('refused', 'NotReadableError'))};
            const piece = slice.call(this, start, end);
            return {arrayBuffer: () => new Promise((wait) => setTimeout(wait, 300)).then(() => piece.arrayBuffer())};
        };
    }, {at, how});
    await odd.goto(page_url);
    return odd;
}

test('a piece that cannot be read loses nothing that was read before it', async () => {
    const file = scratch_file(pieces_text, 'pieces.c');
    for (const at of piece_offsets) {
        const failing = await page_with_piece(at, 'failing');
        await failing.setInputFiles('#file', file);
        await failing.locator('#status.error').waitFor({timeout: 60000});
        assert.match(await failing.textContent('#status'), /^pieces\.c changed or vanished while it was being read/);
        // Every line that ends before the piece that failed is echoed.
        let expected = '';
        for (let line = 1, end = pieces_first.length; end <= at; ++line, end += pieces_later.length)
            expected += line + '-' + (line === 1 ? pieces_first : pieces_later);
        const echoed = (await engine.download(failing, '#download')).bytes.toString('latin1');
        assert.equal(echoed.length, expected.length, `with the piece at ${at} failing`);
        assert.ok(echoed === expected, `with the piece at ${at} failing`);
        await failing.close();
    }
});

test('a piece that comes late is waited for', async () => {
    const file = scratch_file(pieces_text);
    const native = native_output_in(path.dirname(file));
    for (const at of piece_offsets) {
        const late = await page_with_piece(at, 'late');
        await late.setInputFiles('#file', file);
        await late.locator('#download:enabled, #status.error').first().waitFor({timeout: 60000});
        assert.match(await late.textContent('#status'), /^Done/, `with the piece at ${at} late`);
        assert.ok((await engine.download(late, '#download')).bytes.equals(native), `with the piece at ${at} late`);
        await late.close();
    }
});

test('the same file chosen again after an edit is checked again', async () => {
    const file = scratch_file('int a;\n');
    await page.goto(page_url);
    await page.setInputFiles('#file', file);
    assert.ok((await downloaded()).equals(native_output_in(path.dirname(file))));
    fs.writeFileSync(file, 'float x, y;\nvoid f(void)\n');
    await page.setInputFiles('#file', file);
    assert.ok((await downloaded()).equals(native_output_in(path.dirname(file))));
});

test('a run that starts while the echo before it is still being indexed keeps its own echo', async () => {
    await page.goto(page_url);
    await page.setInputFiles('#file', scratch_file(Buffer.alloc(140e6, 'float x;\n')));
    await page.locator('#download:enabled').waitFor({timeout: 60000});
    await page.setInputFiles('#file', scratch_file('int a;\nint b;\n'));
    const echo = () => page.textContent('#echo-rows');
    await page.waitForFunction(() => document.getElementById('echo-rows').textContent !== '');
    // The echo before takes a few seconds to index; the view must not change when it ends.
    for (let second = 0; second < 5; ++second) {
        assert.equal(await echo(), '1-int a;\n2-int b;');
        await page.waitForTimeout(1000);
    }
});

test('the output is copied as text', {skip: chromium_only && 'reading the clipboard back needs a permission only Chromium grants here'}, async () => {
    const bytes = cases[0][1];
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
    await page.goto(page_url);
    await ways_in.file(bytes);
    await downloaded();
    await page.click('#copy');
    await page.locator('#status', {hasText: 'is copied'}).waitFor();
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), native_output(bytes).toString('utf8'));
});

// Chromium holds a file made in a page up to a size of its own: a fiftieth
// of the machine's memory when it has just started, as measured, and more
// once its store on disk is ready. An output a quarter over the first,
// in a browser just started, is too large to hand over; whichever the page
// finds, what it offers must work.
test('an output larger than the browser hands over: its report, a streamed save, and no false copy', {skip: chromium_only}, async () => {
    const line = 'x'.repeat(99) + '\n';
    const count = Math.ceil(os.totalmem() / 50 * 1.25 / (line.length + 8));
    const file = scratch_file(Buffer.alloc(count * line.length, line));
    const native = native_output_in(path.dirname(file));
    const fresh = await chromium.launch(launch_options);
    try {
        await over_the_limit(fresh, file, native);
    } finally {
        await fresh.close();
    }
});

async function over_the_limit(fresh, file, native)
{
    const big = await fresh.newPage({acceptDownloads: true});
    big.setDefaultTimeout(120000);
    // The save dialog cannot be driven: what the page writes into the file
    // is summed up instead.
    await big.addInitScript(() => {
        window.showSaveFilePicker = async () => ({
            async createWritable() {
                let size = 0;
                let sum = 0x811c9dc5;
                return {
                    async write(bytes) {
                        for (let i = 0; i < bytes.length; ++i)
                            sum = Math.imul(sum ^ bytes[i], 0x01000193) >>> 0;
                        size += bytes.length;
                    },
                    async close() { window.saved = {size, sum}; },
                    async abort() {},
                };
            },
        });
    });
    await big.goto(page_url);
    await big.setInputFiles('#file', file);
    await big.locator('#status', {hasText: /^Done/}).waitFor({timeout: 120000});
    fs.rmSync(file);
    await big.waitForFunction(() => current.output.download_known);
    if (await big.isVisible('#download-note')) {
        assert.match(await big.textContent('#download-note'), /is larger than this browser will hand over as one download/);
        assert.equal(await big.isDisabled('#download'), true);

        const [report] = await Promise.all([big.waitForEvent('download'), big.click('#download-report')]);
        assert.equal(report.suggestedFilename(), 'cfacts-report.txt');
        assert.ok(fs.readFileSync(await report.path()).equals(report_of(native)));

        await big.click('#save');
        await big.locator('#status', {hasText: 'is saved'}).waitFor({timeout: 120000});
        let sum = 0x811c9dc5;
        for (const byte of native)
            sum = Math.imul(sum ^ byte, 0x01000193) >>> 0;
        assert.deepEqual(await big.evaluate(() => window.saved), {size: native.length, sum});
    } else {
        const [download] = await Promise.all([big.waitForEvent('download'), big.click('#download')]);
        assert.ok(fs.readFileSync(await download.path()).equals(native), 'the whole output offered is not the output');
    }

    await big.click('#copy');
    await big.locator('#status.error').waitFor({timeout: 120000});
    assert.match(await big.textContent('#status'), /is too long for this browser to copy as one text/);
}

// The worker's script is put together in the page: the WebAssembly it
// would use is taken away at its start.
test('a browser without WebAssembly is told so when the page opens, in words', {skip: !engine.scripts_first && 'its driver runs no script before the page\'s own'}, async () => {
    const opened = await page.context().newPage();
    await opened.addInitScript(() => {
        const made = Blob;
        window.Blob = function (parts, options) {
            if (options && options.type === 'text/javascript')
                parts = ['self.WebAssembly = undefined;\n', ...parts];
            return new made(parts, options);
        };
        window.Blob.prototype = made.prototype;
    });
    try {
        await opened.goto(page_url);
        await opened.locator('#status.error').waitFor();
        const said = await opened.textContent('#status');
        assert.match(said, /^This browser cannot run cfacts: it needs WebAssembly/);
        assert.match(said, /Chrome, Edge, Firefox and Safari/);
        assert.doesNotMatch(said, /ASSERTIONS|Aborted|memory/);
    } finally {
        await opened.close();
    }
});

// The example's lines, accepted or not, and their numbers in the echo, by
// the reader's rule: a line is dropped when empty, when its second
// character is a space, or when it starts with "//".
function example_lines()
{
    const text = cases[0][1].toString('latin1');
    let echo = 0;
    return text.split('\n').slice(0, -1).map((line, at) => {
        const dropped = line === '' || line[1] === ' ' || line.startsWith('//');
        return {line: at + 1, text: line, echo: dropped ? 0 : ++echo};
    });
}

async function explained_example()
{
    await page.goto(page_url);
    await ways_in.file(cases[0][1]);
    await page.locator('#report .figure').first().waitFor();
}

// The rows of the tables that explain the figure on the report line holding label.
async function why_of(label)
{
    await page.evaluate((label) => [...document.querySelectorAll('#report .figure')]
        .find((control) => control.getAttribute('aria-label').includes(label)).click(), label);
    await page.locator('#why').waitFor();
    return page.evaluate(() => [...document.querySelectorAll('#why table')].map((table) =>
        [...table.tBodies[0].rows].map((row) => [...row.cells].map((cell) => cell.textContent))));
}

test('why: the curve brackets of the example are short by the ")" of dropped line 46', async () => {
    await explained_example();
    const [counted, dropped] = await why_of('curve bracket');
    const line_46 = example_lines()[45];
    assert.match(line_46.text, /^\t {7}average\(total, count\), best\);$/);
    assert.deepEqual(dropped, [['46', 'its second character is a space', '1 “(”, 2 “)”', line_46.text]]);
    // The only line that changes the balance is the printf that line 46 closes: +1, the figure.
    const changing = counted.filter((row) => row[2] !== '0');
    assert.deepEqual(changing.map((row) => row.slice(0, 4)), [['45', String(example_lines()[44].echo), '+1', '1']]);
    assert.match(await page.textContent('#why'), /together 1, the figure/);
    assert.match(await page.textContent('#why'), /their 1 “\(” and 2 “\)” are not counted/);
    // The README's picture of it comes from Chromium.
    if (process.env.CFACTS_SCREENSHOT && engine_name === 'chromium')
        await page.locator('#why').screenshot({path: process.env.CFACTS_SCREENSHOT.replace(/page\.png$/, 'why.png')});
});

test('why: brackets passed over in a declaration are marked where they stand, after a character of two bytes', async () => {
    // "int " reaches to the ";": neither bracket of f(x) is counted.
    await page.goto(page_url);
    await ways_in.file(Buffer.from('int é = f(x);\nputs(s);\n'));
    await page.locator('#report .figure').first().waitFor();
    const [counted] = await why_of('curve brackets');
    assert.deepEqual(counted, [['1', '1', '0', '0', 'int é = f(x);']]);
    assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('#why table mark')].map((m) => m.textContent)),
                     ['(', ')']);
});

test('why: the printf figure lists the lines that hold "printf(", one each', async () => {
    await explained_example();
    const [rows] = await why_of('"printf" function');
    const expected = example_lines().filter((line) => line.echo && line.text.includes('printf('))
        .map((line) => [String(line.line), String(line.echo), '+1', line.text]);
    assert.equal(expected.length, 3);
    assert.deepEqual(rows, expected);
    assert.match(await page.textContent('#why'), /together 3, the figure/);
});

test('why: the variables total shows its parts, and a part can be chosen in turn', async () => {
    await explained_example();
    await why_of('Total num of variables used');
    // From the report: 3 float and 3 int variables after 1 float and 2 int
    // functions are taken off their declarations, and 1 char: 4 + 5 + 1 - 2 - 1 = 7.
    const parts = await page.evaluate(() => [...document.querySelectorAll('#why .parts button')].map((b) => b.textContent));
    assert.deepEqual(parts, ['− "int " with a "(" after it (2)', '− "float " on a line that holds a "(" (1)',
                             '+ float declarations (4)', '+ int declarations (5)', '+ char declarations (1)']);
    await page.evaluate(() => [...document.querySelectorAll('#why .parts button')][4].click());
    await page.waitForFunction(() => document.getElementById('why-heading').textContent === 'Why “char declarations”');
    const [rows] = await page.evaluate(() => [...document.querySelectorAll('#why table')].map((table) =>
        [...table.tBodies[0].rows].map((row) => [...row.cells].map((cell) => cell.textContent))));
    const char_lines = example_lines().filter((line) => line.echo && line.text.includes('char '));
    assert.deepEqual(rows.map((row) => row[0]), char_lines.map((line) => String(line.line)));
});

test('why: every figure\'s control is reached by Tab and opened by Enter', async () => {
    // A page of its own has the focus, which other tests' pages took.
    const keys = await page.context().newPage();
    try {
        await keys.goto(page_url);
        await keys.setInputFiles('#file', scratch_file(cases[0][1]));
        await keys.locator('#report .figure').first().waitFor();
        const labels = await keys.evaluate(() => [...document.querySelectorAll('#report .figure')]
            .map((control) => control.getAttribute('aria-label')));
        assert.equal(labels.length, 19);
        const opened = [];
        for (let press = 0; press < 60 && opened.length < labels.length; ++press) {
            await keys.keyboard.press('Tab');
            const focused = await keys.evaluate(() => document.activeElement.classList.contains('figure') &&
                                                document.activeElement.getAttribute('aria-label'));
            if (!focused || opened.includes(focused))
                continue;
            await keys.keyboard.press('Enter');
            await keys.waitForFunction((label) => document.getElementById('why-heading').textContent
                .includes(label.trim().replace(/\s+/g, ' ')), focused, {timeout: 10000}).catch(async () => {
                const seen = await keys.evaluate(() => [document.hasFocus(), document.activeElement.textContent,
                                                        document.getElementById('why-heading').textContent]);
                assert.fail(`Enter on "${focused}" did not open it: focus, focused, heading: ${JSON.stringify(seen)}`);
            });
            opened.push(focused);
        }
        assert.deepEqual(opened, labels);
    } finally {
        await keys.close();
    }
});

test('why: the lines as read show each piece, its echo number or why it was dropped', async () => {
    // A line of 1,000 bytes is read as 999 and 1; then 500 lines, of which the
    // last two accepted are past the 500 examined; then an empty line.
    await page.goto(page_url);
    await ways_in.file(Buffer.from('a'.repeat(1000) + '\n' + 'x;\n'.repeat(500) + '\n'));
    await page.waitForFunction(() => current.explanation && current.explanation.pieces);
    const rows = async () => (await page.textContent('#read-rows')).split('\n').map((row) => row.replace(/ +/g, ' '));
    const first = await rows();
    assert.equal(first[0], 'line 1 echo 1 | ' + 'a'.repeat(999));
    assert.equal(first[1], 'line 1.2 echo 2 | a');
    assert.equal(first[2], 'line 2 echo 3 | x;');
    await page.$eval('#read', (view) => { view.scrollTop = view.scrollHeight; });
    await page.waitForFunction(() => document.getElementById('read-rows').textContent.includes('line 502'));
    assert.deepEqual((await rows()).slice(-3), [
        'line 500 echo 501, not examined | x;', 'line 501 echo 502, not examined | x;',
        'line 502 dropped: an empty line | ']);
});

test('why: a 100 MB input is explained while the page stays responsive', async () => {
    const file = scratch_file(Buffer.alloc(100e6, '\tint value = compute(first, second);\n'));
    await page.goto(page_url);
    await page.evaluate(() => {
        window.longest_pause = 0;
        let last = performance.now();
        setInterval(() => {
            const now = performance.now();
            window.longest_pause = Math.max(window.longest_pause, now - last);
            last = now;
        }, 20);
    });
    await page.setInputFiles('#file', file);
    await page.locator('#download:enabled').waitFor({timeout: 120000});
    await page.evaluate(() => { window.longest_pause = 0; });
    await page.locator('#report .figure').first().waitFor({timeout: 120000});
    const pause = await page.evaluate(() => window.longest_pause);
    assert.ok(pause < 1000, `the page did not answer for ${Math.round(pause)} ms`);
    // 2,702,702 lines of 37 bytes, and 26 bytes of one more with no newline: all accepted.
    await why_of('Total num of lines');
    assert.match(await page.textContent('#why'), /Every accepted line counts one: 2702703 lines/);
    fs.rmSync(file);
});

test('readable at 360 pixels: nothing wider than the window', {skip: engine.narrowest_window > 360 && `its window is no narrower than ${engine.narrowest_window} pixels`}, async () => {
    await page.setViewportSize({width: 360, height: 740});
    const widest = await page.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(widest <= 360, `the page is ${widest} pixels wide`);
    await page.setViewportSize({width: 1000, height: 900});
});

test('no request goes beyond the page, and nothing breaks its security policy', async () => {
    // What a WebDriver page saw is gathered from it.
    await context.settle?.();
    const beyond = requests.filter((url) => url !== page_url && !url.startsWith('blob:'));
    assert.deepEqual(beyond, []);
    assert.ok(requests.includes(page_url));
    assert.deepEqual(console_errors, []);
});
