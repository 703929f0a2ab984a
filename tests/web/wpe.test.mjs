// The page in WPE WebKit, headless, whose WebAssembly has no vector
// instructions, as older Safari has none: the program built without them
// runs there and shows the native report and echo. WPE is driven by its
// WebDriver, through the adapter the WebKitGTK tests use.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, afterEach, before, test} from 'node:test';
import {pathToFileURL} from 'node:url';

import * as webdriver from './webdriver.mjs';

const page_url = pathToFileURL(process.env.CFACTS_PAGE).href;
const skip = process.env.WPE_DRIVER && process.env.COG ? false : 'WPE WebKit (cog and its WebDriver) is not installed';
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'cfacts-wpe-'));
let browser;
let page;

before(async () => {
    if (skip)
        return;
    browser = await webdriver.launch(process.env.WPE_DRIVER, {
        'wpe:browserOptions': {binary: process.env.COG, args: ['--automation', '--platform=headless']},
    });
    page = await (await browser.newContext()).newPage();
    // CI runs many builds beside these tests: waits are long, failures still end them.
    page.context().setDefaultTimeout(120000);
    page.on('pageerror', (error) => errors.push(error.message));
    page.on('request', (request) => request.url() !== page_url && !request.url().startsWith('blob:') &&
                                    beyond.push(request.url()));
});

// After each test, nothing may have been asked for beyond the page, broken
// its policy or said an error.
const errors = [];
const beyond = [];
afterEach(async () => {
    if (skip)
        return;
    await page.context().settle();
    assert.deepEqual(beyond.splice(0), [], 'requests beyond the page');
    assert.deepEqual(errors.splice(0), [], 'errors in the page');
});

after(async () => {
    await browser?.close();
    fs.rmSync(scratch, {recursive: true, force: true});
});

let files = 0;
function scratch_file(bytes)
{
    const dir = path.join(scratch, String(++files));
    fs.mkdirSync(dir);
    const file = path.join(dir, 'test program1.cpp');
    fs.writeFileSync(file, bytes);
    return file;
}

function native_output(file)
{
    const run = spawnSync(process.env.CFACTS_NATIVE, [], {cwd: path.dirname(file)});
    assert.equal(run.status, 0, String(run.stderr));
    return run.stdout;
}

// What the page shows: its report, and the first lines of its echo. (The
// driver's scripts run apart from the page's, so the file the page hands
// to its download link cannot be read here.)
async function page_view(file)
{
    await page.goto(page_url);
    await page.setInputFiles('#file', file);
    await page.waitForFunction(() => !document.getElementById('status').textContent.startsWith('Checking'));
    assert.match(await page.textContent('#status'), /^Done: /);
    await page.waitForFunction(() => document.getElementById('echo-rows').textContent !==
                                     'Making the accepted lines ready to view…');
    return [await page.textContent('#report'), (await page.textContent('#echo-rows')).split('\n')[0]];
}

const cases = [
    ['the example', fs.readFileSync(path.join(process.env.CFACTS_EXAMPLES, 'test program1.cpp'))],
    ...fs.readdirSync(process.env.CFACTS_FIXTURES).filter((name) => name.endsWith('.c'))
        .map((name) => ['fixture ' + name, fs.readFileSync(path.join(process.env.CFACTS_FIXTURES, name))]),
    ['NUL bytes and CR LF', Buffer.from('ab\0cd\r\n\0x\nint\0 y;\r\n')],
    ['a line of 1001 bytes', Buffer.from('a'.repeat(1001) + '\nint b;\n')],
    ['1200 lines, with no final newline', Buffer.from('int i;\n'.repeat(1200) + 'puts(s);')],
];

// The page makes its first worker as it opens, and that worker says so
// before anything else if the program cannot start in it: once a run on
// it is done, every word the status line said since the page opened is in.
test('WPE WebKit has no vector instructions, yet the page opens without a word of failure', {skip}, async () => {
    await page.goto(page_url);
    await page.evaluate(() => {
        const status = document.getElementById('status');
        window.status_said = [];
        new MutationObserver((changes) => changes.forEach((change) =>
            change.addedNodes.forEach((node) => window.status_said.push(node.textContent)))).observe(status, {childList: true});
    });
    assert.equal(await page.textContent('#status'), 'No input yet.');
    assert.equal(await page.evaluate(() => WebAssembly.validate(new Uint8Array(
        [0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11]))), false,
                 'this WPE WebKit compiles vector instructions: the test shows nothing');
    await page.setInputFiles('#file', scratch_file(Buffer.from('int a;\n')));
    await page.waitForFunction(() => !document.getElementById('status').textContent.startsWith('Checking'));
    assert.match(await page.textContent('#status'), /^Done: /);
    const said = await page.evaluate(() => window.status_said);
    assert.deepEqual(said.filter((text) => !/^(Checking|Done)/.test(text)), []);
});

for (const [what, bytes] of cases) {
    test(`in WPE WebKit, by file input: ${what}`, {skip}, async () => {
        const file = scratch_file(bytes);
        const native = native_output(file).toString('latin1');
        const report_at = native.lastIndexOf('\n\n\nBASIC INFORMATION');
        const [report, first_row] = await page_view(file);
        assert.equal(report, native.slice(report_at + 3));
        const first_line = native.slice(0, report_at).split('\n')[0];
        assert.equal(first_row, first_line.slice(0, 4096));
    });
}

test('in WPE WebKit, the build without vector instructions explains the figures too', {skip}, async () => {
    await page.goto(page_url);
    await page.setInputFiles('#file', scratch_file(cases[0][1]));
    await page.locator('#report .figure').first().waitFor();
    await page.evaluate(() => [...document.querySelectorAll('#report .figure')]
        .find((control) => control.getAttribute('aria-label').includes('curve bracket')).click());
    await page.locator('#why').waitFor();
    assert.match(await page.textContent('#why'), /46its second character is a space1 “\(”, 2 “\)”/);
});

test('in WPE WebKit, which gives a page opened from disk no clipboard, "Copy output" says so', {skip}, async () => {
    await page.goto(page_url);
    assert.equal(await page.evaluate(() => [location.protocol, window.isSecureContext, typeof navigator.clipboard].join(' ')),
                 'file: true undefined', 'this WPE WebKit gives the page a clipboard: the test shows nothing');
    await page.setInputFiles('#file', scratch_file(Buffer.from('int a;\n')));
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Done'));
    await page.click('#copy');
    await page.waitForFunction(() => document.getElementById('status').textContent.includes('clipboard'));
    // What to do instead depends on how far the download is made.
    const said = await page.textContent('#status');
    assert.match(said, /^This browser does not let this page use the clipboard: download /);
    assert.doesNotMatch(said, /opened from disk/);
});
