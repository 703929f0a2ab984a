// A class's files at once: the page's table of 1,000 copies of the example,
// from pressing "Check" to the last row, against the native cfacts run once
// a file by a shell loop, the two alternating, five runs each, in Chromium
// and in Firefox and WebKitGTK when they are installed; then, in Chromium,
// 10,000 files, with the longest the page went without answering, its
// JavaScript heap and the browser's peak memory, against 1,000 files.
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

import {engines} from './engines.mjs';
import {installed_engines, median, open_browser, seconds, seconds_since} from './page_timing.mjs';

const runs = 5;
const example = fs.readFileSync(path.join(process.env.CFACTS_EXAMPLES, 'test program1.cpp'));

// count folders, each holding the example as "test program1.cpp", as the
// console reads it.
function make_class(count)
{
    const root = fs.mkdtempSync(path.join(os.tmpdir(), 'cfacts-files-bench-'));
    const files = [];
    for (let i = 0; i < count; ++i) {
        const dir = path.join(root, String(i).padStart(5, '0'));
        fs.mkdirSync(dir);
        files.push(path.join(dir, 'test program1.cpp'));
        fs.writeFileSync(files.at(-1), example);
    }
    return {root, files};
}

// The native program once a file, as a teacher's shell loop would run it.
const loop = 'for d in "$1"/*/; do cd "$d" && "$2" > output; done';

function native_loop(root)
{
    const start = process.hrtime.bigint();
    const run = spawnSync('sh', ['-c', loop, 'sh', root, process.env.CFACTS_NATIVE], {stdio: 'inherit'});
    if (run.status !== 0)
        throw new Error('the shell loop failed');
    return seconds_since(start);
}

// Only Chromium's driver chooses a folder; elsewhere the files are chosen together.
async function choose(page, name, {root, files})
{
    if (name === 'chromium')
        await page.setInputFiles('#folder', root);
    else
        await page.setInputFiles('#files', files);
    await page.locator('#many-note', {hasText: 'taken'}).waitFor();
}

// The page's run, as it marks it, and the longest gap between timers of
// 10 ms on the page while it ran.
async function page_run(page)
{
    await page.evaluate(() => {
        performance.clearMarks();
        window.longest_pause = 0;
        let last = performance.now();
        window.pause_probe = setInterval(() => {
            const now = performance.now();
            window.longest_pause = Math.max(window.longest_pause, now - last);
            last = now;
        }, 10);
    });
    await page.click('#many-check');
    await page.waitForFunction(() => performance.getEntriesByName('cfacts-files-done').length > 0, null, {timeout: 600000});
    return page.evaluate(() => {
        clearInterval(window.pause_probe);
        return {seconds: performance.measure('files', 'cfacts-files-run', 'cfacts-files-done').duration / 1000,
                pause: window.longest_pause / 1000, status: document.getElementById('many-status').textContent};
    });
}

const thousand = make_class(1000);
const rows = [];
for (const name of installed_engines) {
    const {engine, browser, context} = await open_browser(name);
    const page = await context.newPage();
    await page.goto(pathToFileURL(process.env.CFACTS_PAGE).href);
    const natives = [];
    const pages = [];
    const pauses = [];
    for (let run = 0; run < runs; ++run) {
        natives.push(native_loop(thousand.root));
        await choose(page, name, thousand);
        const {seconds: took, pause, status} = await page_run(page);
        if (!status.startsWith('Done: 1,000 of 1,000 files'))
            throw new Error('the page did not check every file: ' + status);
        pages.push(took);
        pauses.push(pause);
    }
    // Every row of the table's CSV holds the example's figures: its line count, 43, in each.
    const csv = (await engine.download(page, '#table-csv')).bytes.toString('utf8').split('\r\n').slice(1, -1);
    if (csv.length !== 1000 || csv.some((row) => row.split(',')[2] !== '43'))
        throw new Error('the page\'s rows are not the example\'s');
    await browser.close();
    rows.push({name, natives, pages, pauses});
}
fs.rmSync(thousand.root, {recursive: true, force: true});

const target = 1.5;
console.log(`the page's table of 1,000 copies of the example against the native cfacts once a file in a shell loop, ${runs} alternating runs each, medians\n`);
console.log('| engine    | shell loop | page    | page / loop | target        | longest pause | all runs, loop / page (s)');
console.log('|-----------|------------|---------|-------------|---------------|---------------|--------------------------');
for (const {name, natives, pages, pauses} of rows) {
    const ratio = median(pages) / median(natives);
    console.log(`| ${name.padEnd(9)} | ${median(natives).toFixed(3).padStart(8)} s | ${median(pages).toFixed(3)} s | ${ratio.toFixed(2).padStart(11)} | <= ${target} ${ratio <= target ? 'met   ' : 'missed'} | ${Math.max(...pauses).toFixed(3).padStart(11)} s | ${seconds(natives)} / ${seconds(pages)}`);
}

// The resident memory of this process's descendants (the browser's
// processes), in bytes, from /proc.
function browser_resident()
{
    const children = new Map();
    const resident = new Map();
    for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
        let status;
        try {
            status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
        } catch {
            continue;  // ended meanwhile
        }
        const parent = status.match(/^PPid:\s+(\d+)/m)[1];
        children.set(parent, [...(children.get(parent) ?? []), pid]);
        resident.set(pid, Number(status.match(/^VmRSS:\s+(\d+)/m)?.[1] ?? 0) * 1024);
    }
    let sum = 0;
    for (const pending = [...(children.get(String(process.pid)) ?? [])]; pending.length;) {
        const pid = pending.pop();
        sum += resident.get(pid) ?? 0;
        pending.push(...(children.get(pid) ?? []));
    }
    return sum;
}

// Runs the table in page while sampling the browser's resident memory;
// gives the run and the peak.
async function page_run_with_peak(page)
{
    let peak = browser_resident();
    const sampler = setInterval(() => { peak = Math.max(peak, browser_resident()); }, 100);
    const result = await page_run(page);
    clearInterval(sampler);
    return {...result, peak: Math.max(peak, browser_resident())};
}

// 10,000 files in Chromium: the page answers throughout, its heap after
// the run, all rows drawn, is what the rows take, and the browser's
// memory at its peak is what it was for 1,000 files in the same page.
if (process.env.CHROMIUM) {
    const ten_thousand = make_class(10000);
    const one_thousand = make_class(1000);
    const browser = await engines.chromium.launch();
    const page = await browser.newPage();
    await page.goto(pathToFileURL(process.env.CFACTS_PAGE).href);
    const heap = async () => {
        const session = await page.context().newCDPSession(page);
        await session.send('HeapProfiler.collectGarbage');
        const {usedSize} = await session.send('Runtime.getHeapUsage');
        await session.detach();
        return usedSize;
    };
    await choose(page, 'chromium', one_thousand);
    const small = await page_run_with_peak(page);
    const before = await heap();
    await choose(page, 'chromium', ten_thousand);
    const {seconds: took, pause, status, peak} = await page_run_with_peak(page);
    const after = await heap();
    await browser.close();
    for (const {root} of [ten_thousand, one_thousand])
        fs.rmSync(root, {recursive: true, force: true});
    const megabytes = (bytes) => (bytes / 1e6).toFixed(1) + ' MB';
    console.log(`\n10,000 files in Chromium: ${status} in ${took.toFixed(2)} s; longest pause ${pause.toFixed(3)} s, ` +
                `<= 1 s ${pause <= 1 ? 'met' : 'missed'}; JavaScript heap ${megabytes(before)} after 1,000 files, ` +
                `${megabytes(after)} after 10,000, ${((after - before) / 9000 / 1024).toFixed(2)} KiB a file more; ` +
                `the browser's processes at their peak ${megabytes(small.peak)} for 1,000 files, ${megabytes(peak)} for 10,000`);
}
