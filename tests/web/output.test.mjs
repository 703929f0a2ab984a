// The page's output against the native cfacts: the downloaded output is the
// same to the byte whichever way the input comes in, whatever its size and
// however its pieces come; each run stands alone; what cannot be read is
// said on the page; the echo is drawn a screenful at a time.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import {lists_fit} from './engines.mjs';
import {
    downloaded, engine, example, lines, native_output, native_output_in, new_page, page, page_test, page_url,
    scratch_file, ways_in,
} from './support.mjs';

// The output of bytes that come in by way is the native one; on the test's page as it stands.
async function check(way, bytes)
{
    await ways_in[way](bytes);
    const output = await downloaded();
    assert.ok(output.equals(native_output(bytes)), 'the page\'s output differs from the native one');
}

const every_high_byte = Buffer.from(Array.from({length: 128}, (_, i) => i + 0x80));

const cases = [
    ['the example', example],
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
    page_test(`by file input: ${what}`, () => check('file', bytes));

for (const [what, bytes] of cases.filter(([what]) => /example|NUL|invalid|0x80/.test(what)))
    page_test(`by drop: ${what}`, () => check('drop', bytes));

page_test('by paste: the example', () => check('paste', example));

page_test('the report is shown as printed, and the echo from its first line', async () => {
    await ways_in.file(example);
    await downloaded();
    const native = native_output(example).toString('utf8');
    // The view leaves out the report's three opening newlines, which the download keeps.
    const report = native.slice(native.lastIndexOf('\n\n\nBASIC INFORMATION') + 3);
    assert.equal(await page.textContent('#report'), report);
    const first_line = native.slice(0, native.indexOf('\n'));
    await page.waitForFunction(() => /^1-/.test(document.getElementById('echo-rows').textContent));
    assert.equal((await page.textContent('#echo-rows')).split('\n')[0], first_line);
    // The README's screenshots come from Chromium; Playwright's screenshot in
    // Firefox adds a style that the page's policy refuses.
    if (process.env.CFACTS_SCREENSHOT && process.env.CFACTS_ENGINE === 'chromium') {
        await page.screenshot({path: process.env.CFACTS_SCREENSHOT, fullPage: true});
        // And on a phone, from the status line down.
        await page.setViewportSize({width: 360, height: 740});
        await lists_fit(page);
        await page.evaluate(() => document.getElementById('status').scrollIntoView());
        await page.screenshot({path: process.env.CFACTS_SCREENSHOT.replace(/\.png$/, '-phone.png')});
        await page.setViewportSize({width: 1000, height: 900});
    }
});

page_test('a big output is drawn a screenful at a time, down to its last line', async () => {
    await check('file', Buffer.from(lines(2000000, 'int i;\n')));
    const drawn = () => page.textContent('#echo-rows');
    await page.waitForFunction(() => /^1-/.test(document.getElementById('echo-rows').textContent));
    assert.ok((await drawn()).length < 10000, 'more than a screenful is drawn');
    assert.ok((await drawn()).startsWith('1-int i;\n2-int i;'));
    await page.$eval('#echo', (view) => { view.scrollTop = view.scrollHeight; });
    await page.waitForFunction(
        () => document.getElementById('echo-rows').textContent.endsWith('\n2000000-int i;'));
});

page_test('a line longer than a row is drawn in rows that cut no character', async () => {
    // Nine short lines, then 1,665 "€" of three bytes: five pieces of 999
    // bytes, echoed as lines 10 to 14 without a newline (the "\n" after them
    // is an empty line), then line 15. That echo line is cut into rows of at
    // most 4,096 bytes: lines 10 to 13 (4 × 1,002 bytes), "14-" and 28 "€"
    // make 4,095 bytes, since a 29th would end past 4,096; the next row holds the rest.
    await ways_in.file(Buffer.from('a;\n'.repeat(9) + '€'.repeat(1665) + '\n' + 'int b;\n'));
    await page.waitForFunction(() => /^1-/.test(document.getElementById('echo-rows').textContent));
    const rows = (await page.textContent('#echo-rows')).split('\n');
    const piece = (n) => n + '-' + '€'.repeat(333);
    assert.deepEqual(rows.slice(9), [piece(10) + piece(11) + piece(12) + piece(13) + '14-' + '€'.repeat(28),
                                     '€'.repeat(305) + '15-int b;']);
});

page_test('two files in a row each give their own output', async () => {
    const first = Buffer.from('int a, b;\n');
    const second = Buffer.from('float x;\nvoid f(void)\n');
    await check('file', first);
    await check('file', second);
    assert.match(await page.textContent('#report'), /floats variables used are ---> 1/);
    assert.doesNotMatch(await page.textContent('#report'), /int variables used are/);
});

page_test('a page just opened has nothing to download', async () => {
    const fresh = await new_page();
    await fresh.goto(page_url);
    assert.equal(await fresh.isDisabled('#download'), true);
    assert.equal(await fresh.isDisabled('#copy'), true);
    await fresh.close();
});

page_test('a file that shrinks while it is read is reported on the page by its name', async () => {
    const file = scratch_file('', 'shrinking.c');
    fs.truncateSync(file, 1 << 30);
    await page.setInputFiles('#file', file);
    await page.locator('#status', {hasText: 'read…'}).waitFor();
    fs.truncateSync(file, 10);
    await page.locator('#status.error').waitFor();
    assert.match(await page.textContent('#status'), /^shrinking\.c changed or vanished while it was being read/);
    assert.equal(await page.isDisabled('#download'), false, 'what was echoed can still be had');
});

for (const gigabytes of [3, 5]) {
    page_test(`a sparse file of ${gigabytes} GB is read whole`, async () => {
        const file = scratch_file('');
        fs.truncateSync(file, gigabytes * 1e9);
        fs.appendFileSync(file, '\nint a;\n');
        await page.setInputFiles('#file', file);
        const output = await downloaded(page, 300000);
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

// A page whose reads of the piece of the input at offset at fail, or come late.
async function page_with_piece(at, how)
{
    const odd = await new_page();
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

page_test('a piece that cannot be read loses nothing that was read before it', async () => {
    const file = scratch_file(pieces_text, 'pieces.c');
    for (const at of piece_offsets) {
        const failing = await page_with_piece(at, 'failing');
        await failing.setInputFiles('#file', file);
        await failing.locator('#status.error').waitFor();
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

page_test('a piece that comes late is waited for', async () => {
    const file = scratch_file(pieces_text);
    const native = native_output_in(path.dirname(file));
    for (const at of piece_offsets) {
        const late = await page_with_piece(at, 'late');
        await late.setInputFiles('#file', file);
        await late.locator('#download:enabled, #status.error').first().waitFor();
        assert.match(await late.textContent('#status'), /^Done/, `with the piece at ${at} late`);
        assert.ok((await engine.download(late, '#download')).bytes.equals(native), `with the piece at ${at} late`);
        await late.close();
    }
});

page_test('the same file chosen again after an edit is checked again', async () => {
    const file = scratch_file('int a;\n');
    await page.setInputFiles('#file', file);
    assert.ok((await downloaded()).equals(native_output_in(path.dirname(file))));
    fs.writeFileSync(file, 'float x, y;\nvoid f(void)\n');
    await page.setInputFiles('#file', file);
    assert.ok((await downloaded()).equals(native_output_in(path.dirname(file))));
});

page_test('a run that starts while the echo before it is still being indexed keeps its own echo', async () => {
    const big = scratch_file(Buffer.alloc(140e6, 'float x;\n'));
    // How long its echo takes to be ready to view once its output is, on this machine as busy as it is now.
    await page.setInputFiles('#file', big);
    await page.locator('#download:enabled').waitFor();
    const output_ready = Date.now();
    await page.waitForFunction(() => /^1-float x;/.test(document.getElementById('echo-rows').textContent));
    const indexing = Date.now() - output_ready;
    await page.goto(page_url);
    await page.setInputFiles('#file', big);
    await page.locator('#download:enabled').waitFor();
    await page.setInputFiles('#file', scratch_file('int a;\nint b;\n'));
    await page.waitForFunction(() => document.getElementById('echo-rows').textContent === '1-int a;\n2-int b;');
    // The view must not change, also when the echo before would have been
    // ready: watched for twice as long as it took alone, and a second more.
    await page.evaluate(() => {
        window.echo_changes = [];
        new MutationObserver(() => window.echo_changes.push(document.getElementById('echo-rows').textContent.slice(0, 40)))
            .observe(document.getElementById('echo-rows'), {childList: true, characterData: true, subtree: true});
    });
    await page.waitForTimeout(2 * indexing + 1000);
    assert.deepEqual(await page.evaluate(() => window.echo_changes), []);
    assert.equal(await page.textContent('#echo-rows'), '1-int a;\n2-int b;');
});

// The worker's script is put together in the page: the WebAssembly it
// would use is taken away at its start.
page_test('a browser without WebAssembly is told so when the page opens, in words', {skip: !engine.scripts_first && 'its driver runs no script before the page\'s own'}, async () => {
    const opened = await new_page();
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

page_test('readable at 360 pixels: nothing wider than the window', {skip: engine.narrowest_window > 360 && `its window is no narrower than ${engine.narrowest_window} pixels`}, async () => {
    await page.setViewportSize({width: 360, height: 740});
    const widest = await page.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(widest <= 360, `the page is ${widest} pixels wide`);
    await page.setViewportSize({width: 1000, height: 900});
});
