// The output handed over: downloaded whole, tried again when the browser
// would not hold it, the report alone and a streamed save when it is too
// large; copied as text; and every refusal said on the page in words.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {chromium} from 'playwright-core';

import {launch_options} from './engines.mjs';
import {
    chromium_only, downloaded, engine, engine_name, example, native_output, native_output_in, new_page, page,
    page_test, page_url, report_of, scratch_file, ways_in,
} from './support.mjs';

// A page on which the output made into one file cannot be read back the
// first `refusals` times, as when the browser cannot hold it just then,
// and, with until_asked, is read back only once "Download output" has been
// pressed, however long that takes; prepare, if given, runs before the
// page's own script too.
async function page_holding_back({refusals = 0, until_asked = false, prepare = null})
{
    const held = await new_page();
    if (prepare)
        await held.addInitScript(prepare);
    await held.addInitScript(({refusals, until_asked}) => {
        const asked = new Promise((pressed) =>
            addEventListener('click', (event) => event.target.id === 'download' && pressed(), true));
        const slice = Blob.prototype.slice;
        Blob.prototype.slice = function (...args) {
            const part = slice.apply(this, args);
            if (this.type !== 'application/octet-stream')
                return part;
            if (refusals-- > 0)
                return {arrayBuffer: () => Promise.reject(new DOMException('too large', 'NotReadableError'))};
            return {arrayBuffer: () => (until_asked ? asked : Promise.resolve()).then(() => part.arrayBuffer())};
        };
    }, {refusals, until_asked});
    await held.goto(page_url);
    return held;
}

page_test('a download the browser cannot hold just then is tried again when asked, and then offered whole', async () => {
    const held = await page_holding_back({refusals: 1});
    try {
        await ways_in.file(example, held);
        await held.locator('#download-note').waitFor();
        assert.match(await held.textContent('#download-note'),
                     /is larger than this browser will hand over as one download just now: "Download output" tries again/);
        assert.equal(await held.isDisabled('#download'), false, 'the download can be asked for again');
        assert.equal(await held.isVisible('#download-report'), true);
        const {name, bytes} = await engine.download(held, '#download');
        assert.equal(name, 'cfacts-output.txt');
        assert.ok(bytes.equals(native_output(example)), 'the output offered is not the output');
        assert.equal(await held.isVisible('#download-note'), false, 'the note no longer holds');
    } finally {
        await held.close();
    }
});

page_test('a download asked for before the output is one file says when it is handed over', async () => {
    const held = await page_holding_back({until_asked: true});
    try {
        await ways_in.file(example, held);
        await held.locator('#download:enabled').waitFor();
        await engine.download(held, '#download');
        await held.locator('#status', {hasText: 'is handed over as cfacts-output.txt'}).waitFor();
        assert.doesNotMatch(await held.textContent('#status'), /Making/);
    } finally {
        await held.close();
    }
});

page_test('the output is copied as text', {skip: chromium_only && 'reading the clipboard back needs a permission only Chromium grants here'}, async () => {
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
    await page.goto(page_url);
    await ways_in.file(example);
    await downloaded();
    await page.click('#copy');
    await page.locator('#status', {hasText: 'is copied'}).waitFor();
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), native_output(example).toString('utf8'));
});

// What the status says once "Copy output" is pressed on a page whose
// clipboard is as prepare, run before the page's own script, makes it, and
// whose output made into one file is held back as holding says (above):
// with refusals, the copy is pressed once the page has said it was refused.
async function copy_refused(prepare, holding = {})
{
    const on = await page_holding_back({...holding, prepare});
    try {
        await ways_in.file(example, on);
        await on.locator('#copy:enabled').waitFor();
        if (holding.refusals)
            await on.locator('#download-note').waitFor();
        await on.click('#copy');
        await on.locator('#status.error').waitFor();
        return {said: await on.textContent('#status'), can_save: await on.evaluate(() => 'showSaveFilePicker' in window)};
    } finally {
        await on.close();
    }
}

page_test('a clipboard that refuses the output is said on the page as such', async () => {
    const {said} = await copy_refused(() => {
        // Pages without a clipboard, such as the blank one Firefox opens first, are left alone.
        if (!navigator.clipboard)
            return;
        const refuse = () => Promise.reject(new DOMException('Write permission denied.', 'NotAllowedError'));
        navigator.clipboard.write = refuse;
        navigator.clipboard.writeText = refuse;
    });
    assert.equal(said, 'The output could not be copied: Write permission denied.');
});

// What it advises instead is what can be had then: the download, which
// makes the output into one file at once if it is not made yet; once the
// browser would not hold it, a save where the browser can save as it
// writes, else the report alone.
const advice_while = [
    ['while the output is made into one file', {until_asked: true}, () => 'download it instead'],
    ['once the browser would not hold it as one file', {refusals: 1},
     (can_save) => can_save ? 'save it as a file instead' : 'download the report alone'],
];

for (const [when, holding, advice] of advice_while) {
    page_test(`a page that cannot reach the clipboard says why, and what to do instead, ${when}`, async () => {
        // As a page served over plain http from another machine, which is no
        // secure context and has no clipboard.
        const {said, can_save} = await copy_refused(() => {
            Object.defineProperty(Navigator.prototype, 'clipboard', {get: () => undefined});
            Object.defineProperty(window, 'isSecureContext', {get: () => false});
        }, holding);
        assert.match(said, new RegExp('^This page cannot reach the clipboard here, as .*over https: ' + advice(can_save) + '\\.$'));
    });
}

// Firefox lets a page reach the clipboard for 5 s after a click, and making
// a large output into text takes longer: the page keeps the text, and the
// next click copies it. The page is looked into only now and then, as each
// look from here counts as a click.
page_test('a large output is copied in Firefox, though making it into text outlasts the click', {skip: engine_name !== 'firefox' && 'the time a click counts is Firefox\'s'}, async () => {
    await page.setInputFiles('#file', scratch_file(Buffer.alloc(600e6, 'int value = compute(first, second);\n')));
    await page.locator('#copy:enabled').waitFor({timeout: 300000});
    // Long enough that the text is made before the first look (some 20 s here).
    const answer = async () => {
        for (let look = 0; look < 10; ++look) {
            await new Promise((resume) => setTimeout(resume, look ? 30000 : 60000));
            const said = await page.textContent('#status');
            if (!said.startsWith('Copying'))
                return said;
        }
        assert.fail('the copy did not end');
    };
    await page.click('#copy');
    let said = await answer();
    if (/the text is kept: press "Copy output" again to copy it\.$/.test(said)) {
        await page.click('#copy');
        said = await answer();
    }
    assert.match(said, /is copied, as text\.$/);
});

// Chromium holds a file made in a page up to a size of its own: a fiftieth
// of the machine's memory when it has just started, as measured, and more
// once its store on disk is ready. An output a quarter over the first,
// in a browser just started, is too large to hand over; whichever the page
// finds, what it offers must work, and what it says must hold.
page_test('an output larger than the browser hands over: its report, a streamed save, and no false copy', {skip: chromium_only}, async () => {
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
    // Asked for, the output is either handed over whole or said to be too large just now.
    const download = big.waitForEvent('download');
    await big.click('#download');
    const handed = await Promise.race([download.then(() => true), big.locator('#download-note').waitFor().then(() => false)]);
    if (handed) {
        assert.ok(fs.readFileSync(await (await download).path()).equals(native), 'the whole output offered is not the output');
    } else {
        download.catch(() => {});
        assert.match(await big.textContent('#download-note'), /is larger than this browser will hand over as one download just now/);
        assert.match(await big.textContent('#status'), /could not be made into one file just now/);

        const [report] = await Promise.all([big.waitForEvent('download'), big.click('#download-report')]);
        assert.equal(report.suggestedFilename(), 'cfacts-report.txt');
        assert.ok(fs.readFileSync(await report.path()).equals(report_of(native)));

        await big.click('#save');
        await big.locator('#status', {hasText: 'is saved'}).waitFor({timeout: 120000});
        let sum = 0x811c9dc5;
        for (const byte of native)
            sum = Math.imul(sum ^ byte, 0x01000193) >>> 0;
        assert.deepEqual(await big.evaluate(() => window.saved), {size: native.length, sum});
    }

    await big.click('#copy');
    await big.locator('#status.error').waitFor({timeout: 120000});
    // What it advises instead can be had now.
    const advice = handed ? 'download it instead' : 'save it as a file instead';
    assert.match(await big.textContent('#status'), new RegExp('is too long for this browser to copy as one text: ' + advice));
}
