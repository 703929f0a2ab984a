// The page, opened from disk in Chromium, against the native cfacts: the
// downloaded output is the same to the byte whichever way the input comes
// in; the page asks for nothing beyond itself; each run stands alone; what
// cannot be read is said on the page.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {pathToFileURL} from 'node:url';

import {chromium} from 'playwright-core';

const page_url = pathToFileURL(process.env.CFACTS_PAGE).href;
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'cfacts-page-'));
const requests = [];
const console_errors = [];
let browser;
let page;

before(async () => {
    browser = await chromium.launch({
        executablePath: process.env.CHROMIUM,
        args: ['--disable-gpu', '--disable-quic', '--disable-background-networking',
               '--disable-component-update', '--disable-sync', '--no-first-run'],
    });
    const context = await browser.newContext({acceptDownloads: true, viewport: {width: 1000, height: 900}});
    context.on('request', (request) => requests.push(request.url()));
    page = await context.newPage();
    page.on('console', (message) => message.type() === 'error' && console_errors.push(message.text()));
    page.on('pageerror', (error) => console_errors.push(error.message));
    await page.goto(page_url);
});

after(async () => {
    await browser?.close();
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

function native_output(bytes)
{
    const file = scratch_file(bytes);
    const run = spawnSync(process.env.CFACTS_NATIVE, [], {cwd: path.dirname(file), maxBuffer: 1 << 30});
    assert.equal(run.status, 0, String(run.stderr));
    return run.stdout;
}

async function downloaded()
{
    await page.locator('#download:enabled').waitFor({timeout: 60000});
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
    assert.equal(download.suggestedFilename(), 'cfacts-output.txt');
    return fs.readFileSync(await download.path());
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
    const report = native.slice(native.lastIndexOf('\n\n\nBASIC INFORMATION'));
    assert.equal(await page.textContent('#report'), report);
    const first_line = native.slice(0, native.indexOf('\n'));
    await page.waitForFunction(() => document.getElementById('echo-rows').textContent !== '');
    assert.equal((await page.textContent('#echo-rows')).split('\n')[0], first_line);
    if (process.env.CFACTS_SCREENSHOT)
        await page.screenshot({path: process.env.CFACTS_SCREENSHOT, fullPage: true});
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

test('readable at 360 pixels: nothing wider than the window', async () => {
    await page.setViewportSize({width: 360, height: 740});
    const widest = await page.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(widest <= 360, `the page is ${widest} pixels wide`);
    await page.setViewportSize({width: 1000, height: 900});
});

test('no request goes beyond the page, and nothing breaks its security policy', () => {
    const beyond = requests.filter((url) => url !== page_url && !url.startsWith('blob:'));
    assert.deepEqual(beyond, []);
    assert.ok(requests.includes(page_url));
    assert.deepEqual(console_errors, []);
});
