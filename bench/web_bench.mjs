// The page against the native cfacts on 100 MB of the machine's C headers:
// from choosing the file to the download being ready, as the page marks
// them, against the native run writing its output to a file, alternating,
// five runs each.
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

import {chromium} from 'playwright-core';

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

const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM,
    args: ['--disable-gpu', '--disable-quic', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run'],
});
const page = await browser.newPage({acceptDownloads: true});
await page.goto(pathToFileURL(process.env.CFACTS_PAGE).href);

const native_times = [];
const page_times = [];
for (let run = 0; run < runs; ++run) {
    const out = fs.openSync(output, 'w');
    let start = process.hrtime.bigint();
    const native = spawnSync(process.env.CFACTS_NATIVE, [], {cwd: dir, stdio: ['ignore', out, 'inherit']});
    native_times.push(seconds_since(start));
    fs.closeSync(out);
    if (native.status !== 0)
        throw new Error('the native cfacts failed');

    // The page marks when a run starts and when its download is ready.
    await page.setInputFiles('#file', []);
    await page.evaluate(() => performance.clearMarks());
    await page.setInputFiles('#file', input);
    await page.locator('#download:enabled').waitFor({timeout: 300000});
    page_times.push(await page.evaluate(
        () => performance.measure('run', 'cfacts-run', 'cfacts-output-ready').duration / 1000));
}

// The timed runs are worth nothing unless the page gave the right bytes.
const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
const same = fs.readFileSync(await download.path()).equals(fs.readFileSync(output));
await browser.close();
fs.rmSync(dir, {recursive: true, force: true});

const native_median = median(native_times);
const page_median = median(page_times);
const ratio = page_median / native_median;
console.log(`the page against the native cfacts, ${input_size / 1e6} MB of C headers, ${runs} alternating runs each, medians\n`);
console.log('| run    | median    | all runs (s)');
console.log('|--------|-----------|-------------');
console.log(`| native | ${native_median.toFixed(3)} s   | ${native_times.map((t) => t.toFixed(3)).join(' ')}`);
console.log(`| page   | ${page_median.toFixed(3)} s   | ${page_times.map((t) => t.toFixed(3)).join(' ')}`);
console.log(`\nratio ${ratio.toFixed(2)}, target <= 3: ${ratio <= 3 ? 'met' : 'missed'}`);
console.log(`output ${same ? 'the same as' : 'DIFFERENT FROM'} the native one`);
if (!same)
    process.exit(1);
