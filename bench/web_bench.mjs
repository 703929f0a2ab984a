// The page on 100 MB of the machine's C headers, in Chromium, and in Firefox
// and WebKitGTK when they are installed: from choosing the file to the
// download being ready, as the page marks them, against the same browser
// only reading that file in a blank page (32 MiB slices, two at a time) and
// against the native run writing its output to a file, the three
// alternating, five runs each.
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

import {installed_engines, median, open_browser, seconds, seconds_since} from './page_timing.mjs';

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

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'cfacts-web-bench-'));
const input = path.join(dir, 'test program1.cpp');
make_input(input);
const output = path.join(dir, 'output');

// A blank page that only reads the file chosen, as fast as the browser
// hands a file over.
const reading_page = path.join(dir, 'read.html');
fs.writeFileSync(reading_page, `<!doctype html>
<meta charset="utf-8"><title>Reading a file</title>
<input type="file" id="file" aria-label="File">
<script>
const slice = 32 * 1024 * 1024;
document.getElementById('file').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    performance.mark('read-start');
    let next = 0;
    const read_on = async () => {
        while (next < file.size) {
            const at = next;
            next += slice;
            await file.slice(at, at + slice).arrayBuffer();
        }
    };
    await Promise.all([read_on(), read_on()]);
    performance.mark('read-end');
    // So that choosing the same file again is a change.
    event.target.value = '';
});
</script>
`);

const rows = [];
let all_same = true;
for (const name of installed_engines) {
    const {engine, browser, context} = await open_browser(name);
    const reader = await context.newPage();
    await reader.goto(pathToFileURL(reading_page).href);
    const page = await context.newPage();
    await page.goto(pathToFileURL(process.env.CFACTS_PAGE).href);

    const natives = [];
    const reads = [];
    const pages = [];
    const explanations = [];
    for (let run = 0; run < runs; ++run) {
        await reader.evaluate(() => performance.clearMarks());
        await reader.setInputFiles('#file', input);
        await reader.waitForFunction(() => performance.getEntriesByName('read-end').length > 0,
                                     null, {timeout: 300000});
        reads.push(await reader.evaluate(
            () => performance.measure('read', 'read-start', 'read-end').duration / 1000));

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
    rows.push({name, natives, reads, pages, explanations, same});
}
fs.rmSync(dir, {recursive: true, force: true});

const verdict = (value, target, unit = '') =>
    `<= ${target}${unit} ${value <= target ? 'met' : 'missed'}`;
const targets = {chromium: 1.3, firefox: 1.0, webkitgtk: 1.3};
const explanation_target = 0.5;
console.log(`the page against the browser only reading the file and against the native cfacts, ${input_size / 1e6} MB of C headers, ${runs} alternating runs each, medians\n`);
console.log('| engine    | reading | page    | page / reading | target        | native  | page / native | all runs, reading / page / native (s)');
console.log('|-----------|---------|---------|----------------|---------------|---------|---------------|--------------------------------------');
for (const {name, natives, reads, pages} of rows) {
    const ratio = median(pages) / median(reads);
    console.log(`| ${name.padEnd(9)} | ${median(reads).toFixed(3)} s | ${median(pages).toFixed(3)} s | ${ratio.toFixed(2).padStart(14)} | ${verdict(ratio, targets[name]).padEnd(13)} | ${median(natives).toFixed(3)} s | ${(median(pages) / median(natives)).toFixed(2).padStart(13)} | ${seconds(reads)} / ${seconds(pages)} / ${seconds(natives)}`);
}
console.log('\nthe explanation of every figure, ready after the output (s), medians:');
for (const {name, explanations} of rows)
    console.log(`- ${name}: ${median(explanations).toFixed(2)} s, ${verdict(median(explanations), explanation_target, ' s')}; all runs ${seconds(explanations)}`);
console.log(`\noutput ${all_same ? 'the same as' : 'DIFFERENT FROM'} the native one in every engine`);
if (!all_same)
    process.exit(1);
