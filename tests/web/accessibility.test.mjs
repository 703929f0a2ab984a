// The page for every person, in Chromium and in Firefox, light and dark:
// axe-core finds nothing in any state at 360 and 1000 pixels; focus shows;
// a phone shows the report's figures beside their labels; the echo moves by
// lines and screens from the keyboard and by a few lines on the wheel; text
// dropped on the text area goes into it; an empty view is no Tab stop.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';
import {after, test} from 'node:test';
import {pathToFileURL} from 'node:url';

import {engines, lists_fit} from './engines.mjs';

const page_url = pathToFileURL(process.env.CFACTS_PAGE).href;
const axe_source = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const example = path.join(process.env.CFACTS_EXAMPLES, 'test program1.cpp');
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'cfacts-access-'));
after(() => fs.rmSync(scratch, {recursive: true, force: true}));

const wait_limit = 120000;

// Runs check on a page of engine in scheme, and always closes the browser,
// so that a failed check cannot leave it running. After it, nothing may
// have been asked for beyond the page, broken its policy or said an error.
async function on_page(engine, scheme, check)
{
    const browser = await engines[engine].launch(scheme);
    const page = await browser.newPage(engines[engine].page_options(scheme));
    const errors = [];
    const beyond = [];
    page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
    page.on('pageerror', (error) => errors.push(error.message));
    page.on('request', (request) => request.url() !== page_url && !request.url().startsWith('blob:') &&
                                    beyond.push(request.url()));
    // CI runs many builds beside these tests: waits are long, failures still end them.
    page.setDefaultTimeout(wait_limit);
    try {
        await check(page);
        assert.deepEqual(beyond, [], 'requests beyond the page');
        assert.deepEqual(errors, [], 'errors in the page\'s console');
    } finally {
        await browser.close();
    }
}

async function findings(page)
{
    await page.evaluate(axe_source);
    const results = await page.evaluate(() => axe.run(document, {resultTypes: ['violations', 'incomplete']}));
    const listed = (rule) => rule.id + ' (' + rule.impact + '): ' + rule.nodes.map((node) => node.target.join(' ')).join(', ');
    return [
        ...results.violations.map(listed),
        ...results.incomplete.filter((rule) => rule.impact === 'serious' || rule.impact === 'critical').map(listed),
    ];
}

// The states a person meets: a page just opened, after a run, after an error.
const states = {
    fresh: async () => {},
    'after a run': async (page) => {
        await page.setInputFiles('#file', example);
        await page.locator('#status', {hasText: /^Done/}).waitFor();
    },
    'with a figure explained': async (page) => {
        await page.setInputFiles('#file', example);
        await page.getByRole('button', {name: /curve bracket/}).click();
        await page.locator('#why table').first().waitFor();
    },
    // Text in bold, boxed, underlined and, for "puts", in grey past a "//".
    'with a total and a call explained': async (page) => {
        await page.setInputFiles('#file', example);
        await page.getByRole('button', {name: /Total num of variables used/}).click();
        await page.locator('#why td.text .less').first().waitFor();
        await page.getByRole('button', {name: /"puts" function/}).click();
        await page.locator('#why td.text .unexamined').first().waitFor();
    },
    'with a table of files, sorted and a row chosen': async (page) => {
        await page.setInputFiles('#files', class_files());
        await page.click('#many-check');
        await page.locator('#many-status', {hasText: /^Done/}).waitFor();
        await page.getByRole('button', {name: 'Total num of lines'}).click();
        await page.getByRole('button', {name: 'show.c'}).click();
        await page.locator('#status', {hasText: /^Done/}).waitFor();
    },
    'with a table of files summed up, filtered and its legend shown': async (page) => {
        await page.setInputFiles('#files', class_files());
        await page.click('#many-check');
        await page.locator('#many-status', {hasText: /^Done/}).waitFor();
        await page.locator('#many-counts button:enabled').first().click();
        await page.locator('#many-filtered').waitFor();
    },
    'after an error': async (page) => {
        await page.evaluate(() => {
            const transfer = new DataTransfer();
            transfer.setData('text/plain', 'not a file');
            document.body.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
        });
        await page.locator('#status.error').waitFor();
    },
    // A part of a total, with the way back to the total.
    'with a part of a total explained': async (page) => {
        await page.setInputFiles('#file', example);
        await page.getByRole('button', {name: /Total num of variables used/}).click();
        await page.getByRole('button', {name: /int declarations/}).click();
        await page.getByRole('button', {name: /^Back to: Total num of variables used/}).waitFor();
    },
    // The lines dropped, by reason, and how to keep them.
    'with the lines explained': async (page) => {
        await page.setInputFiles('#file', example);
        await page.getByRole('button', {name: /Total num of lines/}).click();
        await page.locator('#why table.counts').waitFor();
    },
};

// Two small programs, chosen together (Firefox's driver cannot choose a folder).
function class_files()
{
    return [['prog.c', 'int main()\n{\n}\n'], ['show.c', 'void f(int x)\n']].map(([name, text]) => {
        fs.writeFileSync(path.join(scratch, name), text);
        return path.join(scratch, name);
    });
}

function rgb(colour)
{
    const parts = colour.match(/[\d.]+/g).map(Number);
    return parts.slice(0, 3);
}

// The contrast ratio of two colours, as the accessibility guidelines define it.
function contrast(one, other)
{
    const luminance = (colour) => {
        const [r, g, b] = rgb(colour).map((channel) => {
            const c = channel / 255;
            return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
        });
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const [light, dark] = [luminance(one), luminance(other)].sort((a, b) => b - a);
    return (light + 0.05) / (dark + 0.05);
}

// In the engines that Playwright drives: the audit needs more of its pages
// than the WebDriver adapter offers.
for (const engine of ['chromium', 'firefox']) {
    const found = Boolean(process.env[engine.toUpperCase()]);
    for (const scheme of ['light', 'dark']) {
        const skip = found ? false : `${engine} is not installed`;

        test(`${engine}, ${scheme}: axe-core finds nothing, fresh, after a run, with figures explained, with a table summed up and filtered, after an error, at 360 and 1000 pixels, and printed`, {skip}, () => on_page(engine, scheme, async (page) => {
            for (const [state, reach] of Object.entries(states)) {
                await page.goto(page_url);
                await reach(page);
                for (const width of [1000, 360]) {
                    await page.setViewportSize({width, height: 800});
                    await lists_fit(page);
                    assert.deepEqual(await findings(page), [], `${state}, ${width} pixels`);
                }
            }
            // The table as printed, on a page as wide as A4 turned sideways.
            await page.goto(page_url);
            await states['with a table of files summed up, filtered and its legend shown'](page);
            await page.emulateMedia({media: 'print'});
            await page.setViewportSize({width: 1046, height: 800});
            assert.deepEqual(await findings(page), [], 'the table printed');
            await page.emulateMedia({media: 'screen'});
        }));

        test(`${engine}, ${scheme}: focus shows at 3:1 or more against what it sits on`, {skip}, () => on_page(engine, scheme, async (page) => {
            await page.goto(page_url);
            await page.focus('#text');
            await page.keyboard.press('Tab');
            const seen = await page.evaluate(() => {
                const focused = document.activeElement;
                return {
                    id: focused.id,
                    outline: getComputedStyle(focused).outlineColor,
                    style: getComputedStyle(focused).outlineStyle,
                    page: getComputedStyle(document.documentElement).backgroundColor,
                    text_area: getComputedStyle(document.getElementById('text')).backgroundColor,
                };
            });
            assert.equal(seen.id, 'check-text');
            assert.equal(seen.style, 'solid');
            for (const background of ['page', 'text_area'])
                assert.ok(contrast(seen.outline, seen[background]) >= 3,
                          `${seen.outline} on the ${background}'s ${seen[background]}: ${contrast(seen.outline, seen[background]).toFixed(2)}:1`);
        }));
    }

    const skip = found ? false : `${engine} is not installed`;

    test(`${engine}: on a phone the report's figures stand beside their labels`, {skip}, () => on_page(engine, 'light', async (page) => {
        await page.setViewportSize({width: 360, height: 740});
        await page.goto(page_url);
        await states['after a run'](page);
        const report = await page.$eval('#report', (view) => ({inner: view.scrollWidth, box: view.clientWidth}));
        assert.ok(report.inner <= report.box, `the report is ${report.inner} pixels wide in a box of ${report.box}`);
        assert.ok(await page.evaluate(() => document.documentElement.scrollWidth) <= 360);
        await page.setViewportSize({width: 1000, height: 800});
        assert.equal(await page.$eval('#report', (view) => getComputedStyle(view).whiteSpace), 'pre');
    }));

    test(`${engine}: the echo moves by lines, screens and a few lines a wheel step, to its first and last line`, {skip}, () => on_page(engine, 'light', async (page) => {
        await page.goto(page_url);
        const file = path.join(scratch, engine + '-lines.c');
        fs.writeFileSync(file, 'int i;\n'.repeat(2000000));
        await page.setInputFiles('#file', file);
        await page.waitForFunction(() => /^1-int i;/.test(document.getElementById('echo-rows').textContent));
        const top = async () => Number((await page.textContent('#echo-rows')).match(/^(\d+)-/)[1]);
        const in_sight = await page.$eval('#echo', (view) => Math.floor(view.clientHeight / 18));
        await page.focus('#echo');
        const steps = [
            ['ArrowDown', 2], ['ArrowDown', 3], ['ArrowUp', 2], ['PageDown', 2 + in_sight - 1],
            ['PageUp', 2], ['End', 2000000 - in_sight + 1], ['Home', 1],
        ];
        for (const [key, row] of steps) {
            await page.keyboard.press(key);
            await page.waitForFunction((row) => document.getElementById('echo-rows').textContent.startsWith(row + '-'), row);
            assert.equal(await top(), row, `after ${key}`);
        }
        await page.keyboard.press('End');
        await page.waitForFunction(() => document.getElementById('echo-rows').textContent.includes('\n2000000-int i;'));
        // Nothing is drawn below the last line.
        const heights = await page.evaluate(() => [document.getElementById('echo').scrollHeight,
                                                   document.getElementById('echo-space').offsetHeight]);
        assert.equal(heights[0], heights[1]);
        await page.keyboard.press('Home');
        const box = await page.locator('#echo').boundingBox();
        await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
        await page.mouse.wheel(0, 100);
        await page.waitForFunction(() => !document.getElementById('echo-rows').textContent.startsWith('1-'));
        const moved = await top() - 1;
        assert.ok(moved >= 1 && moved <= 5, `a wheel step moved ${moved} lines`);
        // Small steps, as a trackpad's, add up: 30 of 10 pixels move as 3 of 100.
        await page.keyboard.press('Home');
        for (let step = 0; step < 30; ++step)
            await page.mouse.wheel(0, 10);
        // The first rows move before the last steps are taken: the row they all make is waited for.
        await page.waitForFunction((row) => document.getElementById('echo-rows').textContent.startsWith(row + '-'), 1 + 3 * moved)
            .catch(async () => assert.fail(`small wheel steps: the top row is ${await top()}, not ${1 + 3 * moved}`));
        // At its first line, the wheel up scrolls the page instead.
        await page.keyboard.press('Home');
        await page.evaluate(() => document.getElementById('echo').scrollIntoView({block: 'center'}));
        const page_top = await page.evaluate(() => window.scrollY);
        const moved_box = await page.locator('#echo').boundingBox();
        await page.mouse.move(moved_box.x + moved_box.width / 2, moved_box.y + moved_box.height / 2);
        await page.mouse.wheel(0, -100);
        await page.waitForFunction((before) => window.scrollY < before, page_top);
    }));

    test(`${engine}: text dropped on the text area goes into it, and an empty view is no Tab stop`, {skip}, () => on_page(engine, 'light', async (page) => {
        await page.goto(page_url);
        assert.equal(await page.getAttribute('#report', 'tabindex'), null);
        assert.equal(await page.getAttribute('#echo', 'tabindex'), null);
        const taken_by_page = await page.evaluate(() => {
            const transfer = new DataTransfer();
            transfer.setData('text/plain', 'int a;');
            const drop = new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true});
            document.getElementById('text').dispatchEvent(drop);
            return drop.defaultPrevented;
        });
        assert.equal(taken_by_page, false, 'the page kept the text area from taking the text');
        assert.equal(await page.textContent('#status'), 'No input yet.');
        await states['after a run'](page);
        assert.equal(await page.getAttribute('#report', 'tabindex'), '0');
        assert.equal(await page.getAttribute('#echo', 'tabindex'), '0');
    }));

    // A real drag, which the page must leave to the browser.
    const drags = engine === 'chromium' ? skip : 'Playwright\'s mouse starts no drag in Firefox over WebDriver BiDi';
    test(`${engine}: text dragged with the mouse onto the text area goes into it`, {skip: drags}, () => on_page(engine, 'light', async (page) => {
        await page.goto(page_url);
        // Text to drag, as from another page.
        await page.evaluate(() => {
            const source = document.createElement('p');
            source.id = 'drag-source';
            source.draggable = true;
            source.textContent = 'int dragged;';
            source.addEventListener('dragstart', (event) => event.dataTransfer.setData('text/plain', 'int dragged;'));
            document.querySelector('main').prepend(source);
        });
        await page.dragAndDrop('#drag-source', '#text');
        await page.waitForFunction(() => document.getElementById('text').value.includes('int dragged;'));
        assert.equal(await page.textContent('#status'), 'No input yet.');
    }));

    test(`${engine}: a screen reader hears a run's start and end, and its progress at most every 5 seconds`, {skip}, () => on_page(engine, 'light', async (page) => {
        await page.goto(page_url);
        await page.evaluate(() => {
            window.heard = [];
            new MutationObserver(() => window.heard.push([performance.now(), document.getElementById('announcer').textContent]))
                .observe(document.getElementById('announcer'), {childList: true, characterData: true, subtree: true});
        });
        const file = path.join(scratch, engine + '-sparse.c');
        fs.writeFileSync(file, '');
        fs.truncateSync(file, 300e6);
        await page.setInputFiles('#file', file);
        await page.locator('#status', {hasText: /^Done/}).waitFor({timeout: 120000});
        const heard = await page.evaluate(() => window.heard);
        assert.match(heard[0][1], /^Checking /);
        assert.match(heard[heard.length - 1][1], /^Done: /);
        for (let i = 1; i < heard.length - 1; ++i)
            assert.ok(heard[i][0] - heard[i - 1][0] >= 5000, `progress heard twice within ${heard[i][0] - heard[i - 1][0]} ms`);
    }));

    test(`${engine}: two files dropped are two rows of a table`, {skip}, () => on_page(engine, 'light', async (page) => {
        await page.goto(page_url);
        await page.evaluate(() => {
            const transfer = new DataTransfer();
            transfer.items.add(new File(['int a;\n'], 'first.c'));
            transfer.items.add(new File(['int b;\n'], 'second.c'));
            document.body.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
        });
        assert.equal(await page.textContent('#many-note'), '2 files taken.');
        await page.click('#many-check');
        await page.locator('#many-status', {hasText: /^Done/}).waitFor();
        assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('#many-body th')].map((cell) => cell.textContent)),
                         ['first.c', 'second.c']);
    }));
}
