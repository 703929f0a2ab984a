// What the page's tests share: the engine that CFACTS_ENGINE names
// (chromium, the default, firefox or webkitgtk), a page of it, scratch
// files, the native cfacts to hold the page to, and a check after every
// test that the page asked for nothing beyond itself and that nothing in it
// broke its security policy or said an error.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {pathToFileURL} from 'node:url';

import {engines} from './engines.mjs';

export const engine_name = process.env.CFACTS_ENGINE || 'chromium';
export const engine = engines[engine_name];
export const chromium_only = engine_name === 'chromium' ? false : 'the limits are those measured in Chromium';

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'cfacts-page-'));
const requests = [];
const console_errors = [];
let browser;
let server;
export let context;
export let page;
export let page_url = pathToFileURL(process.env.CFACTS_PAGE).href;

// Each test file has one browser; each test a page of its own in it (below).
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
});

after(async () => {
    await browser?.close();
    server?.close();
    fs.rmSync(scratch, {recursive: true, force: true});
});

// What a page says in its console is gathered, for the check after each test.
export function watch(on)
{
    on.on('console', (message) => message.type() === 'error' && console_errors.push(message.text()));
    on.on('pageerror', (error) => console_errors.push(error.message));
    return on;
}

// A page of its own, watched like the test's.
export async function new_page(options)
{
    const made = watch(await context.newPage(options));
    return made;
}

// A test of the page, on a page of its own just opened there: what a
// browser allows a tab (Chromium, ten downloads a second) and what an
// earlier test left are no concern of the next. After it, whatever it did,
// no request went beyond the page, nothing broke its security policy and
// no error was said.
export function page_test(name, options, check)
{
    if (!check)
        [options, check] = [{}, options];
    test(name, options, async (t) => {
        // The page before is closed once this one is open: a WebDriver
        // opens a window only from another.
        const earlier = page;
        page = await new_page();
        await earlier?.close();
        const seen = {requests: requests.length, errors: console_errors.length};
        await page.goto(page_url);
        await check(t);
        // What a WebDriver page saw is gathered from it.
        await context.settle?.();
        const beyond = requests.slice(seen.requests).filter((url) => url !== page_url && !url.startsWith('blob:'));
        assert.deepEqual(beyond, [], 'requests beyond the page');
        assert.deepEqual(console_errors.slice(seen.errors), [], 'errors in the page\'s console');
    });
}

// A folder of a test's own, made under the scratch folder that goes with
// the browser, so that nothing is left behind.
export const scratch_folder = (prefix) => fs.mkdtempSync(path.join(scratch, prefix));

let files = 0;

export function scratch_file(bytes, name = 'test program1.cpp')
{
    const dir = path.join(scratch, String(++files));
    fs.mkdirSync(dir);
    const file = path.join(dir, name);
    fs.writeFileSync(file, bytes);
    return file;
}

// The native cfacts on the file named "test program1.cpp" in dir.
export function native_output_in(dir)
{
    const run = spawnSync(process.env.CFACTS_NATIVE, [], {cwd: dir, maxBuffer: 2 ** 31 - 1});
    assert.equal(run.status, 0, String(run.stderr));
    return run.stdout;
}

export function native_output(bytes) { return native_output_in(path.dirname(scratch_file(bytes))); }

// The output downloaded, once the page offers it (within timeout ms, or
// the page's default).
export async function downloaded(on = page, timeout = undefined)
{
    await on.locator('#download:enabled').waitFor({timeout});
    const {name, bytes} = await engine.download(on, '#download');
    assert.equal(name, 'cfacts-output.txt');
    return bytes;
}

export const ways_in = {
    async file(bytes, on = page) {
        await on.setInputFiles('#file', scratch_file(bytes));
    },
    async drop(bytes, on = page) {
        await on.evaluate((base64) => {
            const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
            const transfer = new DataTransfer();
            transfer.items.add(new File([data], 'dropped.c'));
            document.body.dispatchEvent(
                new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
        }, bytes.toString('base64'));
    },
    async paste(bytes, on = page) {
        await on.fill('#text', bytes.toString('utf8'));
        await on.click('#check-text');
    },
};

// A folder dropped on the page as a person drops one: only Chromium's
// driver can, through its DevTools protocol.
export async function drop_folder(folder, on = page)
{
    const session = await on.context().newCDPSession(on);
    const data = {items: [], files: [folder], dragOperationsMask: 1};
    for (const type of ['dragEnter', 'dragOver', 'drop'])
        await session.send('Input.dispatchDragEvent', {type, x: 100, y: 100, data});
    await session.detach();
}

export const example = fs.readFileSync(path.join(process.env.CFACTS_EXAMPLES, 'test program1.cpp'));
export const lines = (count, line) => line.repeat(count);
export const report_of = (output) => output.subarray(output.lastIndexOf('\n\n\nBASIC INFORMATION'));

// The rows of the tables that explain the figure whose control's name holds label.
export async function why_of(label, on = page)
{
    await on.evaluate((label) => [...document.querySelectorAll('#report .figure')]
        .find((control) => control.getAttribute('aria-label').includes(label)).click(), label);
    await on.locator('#why').waitFor();
    return on.evaluate(() => [...document.querySelectorAll('#why table')].map((table) =>
        [...table.tBodies[0].rows].map((row) => [...row.cells].map((cell) => cell.textContent))));
}
