// The page in WPE WebKit, headless, whose WebAssembly has no vector
// instructions, as older Safari has none: the program built without them
// runs there and shows the native report and echo. WPE is driven by its
// WebDriver over plain HTTP.
import assert from 'node:assert/strict';
import {spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {pathToFileURL} from 'node:url';

const page_url = pathToFileURL(process.env.CFACTS_PAGE).href;
const skip = process.env.WPE_DRIVER && process.env.COG ? false : 'WPE WebKit (cog and its WebDriver) is not installed';
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'cfacts-wpe-'));
let driver;
let session;

async function free_port()
{
    const server = net.createServer();
    await new Promise((listening) => server.listen(0, '127.0.0.1', listening));
    const {port} = server.address();
    await new Promise((closed) => server.close(closed));
    return port;
}

let base;
async function call(method, where, body)
{
    const response = await fetch(base + where, {
        method, headers: {'content-type': 'application/json'}, body: body && JSON.stringify(body),
    });
    const {value} = await response.json();
    if (value && value.error)
        throw new Error(`${method} ${where}: ${value.error}: ${value.message}`);
    return value;
}

const in_session = (where) => `/session/${session}${where}`;
const run_script = (script, ...args) => call('POST', in_session('/execute/sync'), {script, args});
const run_async_script = (script, ...args) => call('POST', in_session('/execute/async'), {script, args});

async function element(selector)
{
    const found = await call('POST', in_session('/element'), {using: 'css selector', value: selector});
    return Object.values(found)[0];
}

async function until(condition, what, seconds = 60)
{
    for (const deadline = Date.now() + seconds * 1000; Date.now() < deadline;) {
        const value = await condition();
        if (value)
            return value;
        await new Promise((wait) => setTimeout(wait, 100));
    }
    throw new Error('timed out waiting for ' + what);
}

before(async () => {
    if (skip)
        return;
    const port = await free_port();
    base = `http://127.0.0.1:${port}`;
    driver = spawn(process.env.WPE_DRIVER, ['--port=' + port], {stdio: 'ignore'});
    await until(() => call('GET', '/status').then(() => true, () => false), 'the WebDriver to start');
    const created = await call('POST', '/session', {capabilities: {alwaysMatch: {
        'wpe:browserOptions': {binary: process.env.COG, args: ['--automation', '--platform=headless']},
    }}});
    session = created.sessionId;
});

after(async () => {
    if (session)
        await call('DELETE', in_session(''));
    driver?.kill();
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

const status = () => run_script('return document.getElementById("status").textContent');

// What the page shows: its report, and the first lines of its echo. (The
// driver's scripts run apart from the page's, so the file the page hands
// to its download link cannot be read here.)
async function page_view(file)
{
    await call('POST', in_session('/url'), {url: page_url});
    await call('POST', in_session(`/element/${await element('#file')}/value`), {text: file});
    await until(async () => !(await status()).startsWith('Checking'), 'the run to end');
    assert.match(await status(), /^Done: /);
    await until(() => run_script('return document.getElementById("echo-rows").textContent !== "Making the accepted lines ready to view…"'),
                'the echo to be drawn');
    return run_script(`return [document.getElementById('report').textContent,
                                document.getElementById('echo-rows').textContent.split('\\n')[0]]`);
}

const cases = [
    ['the example', fs.readFileSync(path.join(process.env.CFACTS_EXAMPLES, 'test program1.cpp'))],
    ...fs.readdirSync(process.env.CFACTS_FIXTURES).filter((name) => name.endsWith('.c'))
        .map((name) => ['fixture ' + name, fs.readFileSync(path.join(process.env.CFACTS_FIXTURES, name))]),
    ['NUL bytes and CR LF', Buffer.from('ab\0cd\r\n\0x\nint\0 y;\r\n')],
    ['a line of 1001 bytes', Buffer.from('a'.repeat(1001) + '\nint b;\n')],
    ['1200 lines, with no final newline', Buffer.from('int i;\n'.repeat(1200) + 'puts(s);')],
];

test('WPE WebKit has no vector instructions, yet the page opens without a word of failure', {skip}, async () => {
    await call('POST', in_session('/url'), {url: page_url});
    assert.equal(await run_script('return WebAssembly.validate(new Uint8Array([0,97,115,109,1,0,0,0,1,5,1,96,0,1,123,3,2,1,0,10,10,1,8,0,65,0,253,15,253,98,11]))'), false,
                 'this WPE WebKit compiles vector instructions: the test shows nothing');
    await new Promise((settle) => setTimeout(settle, 1000));
    assert.equal(await status(), 'No input yet.');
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
