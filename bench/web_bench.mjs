// The page against the native cfacts on 100 MB of the machine's C headers,
// in Chromium, and in Firefox and WebKitGTK when they are installed: from
// choosing the file to the download being ready, as the page marks them,
// against the native run writing its output to a file, alternating, five
// runs each.
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

import {engines} from './engines.mjs';

const input_size = 100e6;
const runs = 5;

function headers(dir, found = [])
{
    for (const entry of fs.readdirSync(dir, {withFileTypes: true}).sort((a, b) => a.name < b.name ? -1 : 1)) {
        const where = path.join(dir, entry.name);
        if (entry.isDirectory())
            headers(where, found);
        else if (entry.isFile() && entry.name.endsWith('.h'))
            found.push(where);
    }
    return found;
}

function make_input(file)
{
    const pieces = [];
    let size = 0;
    const all = headers('/usr/include');
    while (size < input_size) {
        for (const header of all) {
            const bytes = fs.readFileSync(header);
            pieces.push(bytes);
            size += bytes.length;
            if (size >= input_size)
                break;
        }
    }
    fs.writeFileSync(file, Buffer.concat(pieces).subarray(0, input_size));
}

function seconds_since(start) { return Number(process.hrtime.bigint() - start) / 1e9; }

function median(values)
{
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'cfacts-web-bench-'));
const input = path.join(dir, 'test program1.cpp');
make_input(input);
const output = path.join(dir, 'output');

const rows = [];
let all_same = true;
for (const name of ['chromium', 'firefox', 'webkitgtk'].filter((name) => process.env[name.toUpperCase()])) {
    const engine = engines[name];
    const browser = await engine.launch();
    const context = await browser.newContext({acceptDownloads: true});
    await engine.prepare(context);
    const page = await context.newPage();
    await page.goto(pathToFileURL(process.env.CFACTS_PAGE).href);

    const natives = [];
    const pages = [];
    const explanations = [];
    for (let run = 0; run < runs; ++run) {
        const out = fs.openSync(output, 'w');
        const start = process.hrtime.bigint();
        const native = spawnSync(process.env.CFACTS_NATIVE, [], {cwd: dir, stdio: ['ignore', out, 'inherit']});
        natives.push(seconds_since(start));
        fs.closeSync(out);
        if (native.status !== 0)
            throw new Error('the native cfacts failed');

        // The page marks when a run starts and when its download is ready.
        await page.evaluate(() => performance.clearMarks());
        await page.setInputFiles('#file', input);
        await page.locator('#download:enabled').waitFor({timeout: 300000});
        pages.push(await page.evaluate(
            () => performance.measure('run', 'cfacts-run', 'cfacts-output-ready').duration / 1000));
        // The explanation follows the output; the next run waits for it.
        await page.waitForFunction(() => performance.getEntriesByName('cfacts-explanation-ready').length > 0,
                                   null, {timeout: 300000});
        explanations.push(await page.evaluate(() =>
            performance.measure('why', 'cfacts-output-ready', 'cfacts-explanation-ready').duration / 1000));
    }
    // The timed runs are worth nothing unless the page gave the right bytes.
    const same = (await engine.download(page, '#download')).bytes.equals(fs.readFileSync(output));
    all_same &&= same;
    await browser.close();
    rows.push({name, natives, pages, explanations, same});
}
fs.rmSync(dir, {recursive: true, force: true});

const seconds = (times) => times.map((t) => t.toFixed(3)).join(' ');
console.log(`the page against the native cfacts, ${input_size / 1e6} MB of C headers, ${runs} alternating runs each, medians\n`);
console.log('| engine    | native  | page    | ratio | target        | all runs, native then page (s)');
console.log('|-----------|---------|---------|-------|---------------|-------------------------------');
for (const {name, natives, pages} of rows) {
    const ratio = median(pages) / median(natives);
    const target = name === 'chromium' ? 2 : 2.5;
    console.log(`| ${name.padEnd(9)} | ${median(natives).toFixed(3)} s | ${median(pages).toFixed(3)} s | ${ratio.toFixed(2).padStart(5)} | ${('<= ' + target.toFixed(1) + ' ' + (ratio <= target ? 'met' : 'missed')).padEnd(13)} | ${seconds(natives)} / ${seconds(pages)}`);
}
console.log('\nthe explanation of every figure, ready after the output (s), medians: ' +
            rows.map(({name, explanations}) => `${name} ${median(explanations).toFixed(2)}`).join(', '));
console.log(`\noutput ${all_same ? 'the same as' : 'DIFFERENT FROM'} the native one in every engine`);
if (!all_same)
    process.exit(1);
