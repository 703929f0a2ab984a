// The explanation as a learner reads it: what counted comes first and the
// rules after it, on a phone too; the lines that changed a balance are
// those that add to it, and the brackets skipped in declarations are told
// apart; headings quote nothing twice; a part of a total leads back to the
// total; a line dropped for its second character says how to keep it; and
// every rule is said in the words cfacts-why says it in, from the same C++.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import path from 'node:path';

import {engine, example, new_page, page, page_test, page_url, scratch_file, ways_in, why_of} from './support.mjs';

async function explained(bytes, on = page)
{
    await on.goto(page_url);
    await ways_in.file(bytes, on);
    await on.locator('#report .figure').first().waitFor();
}

// cfacts-why's explanation of the file that holds bytes, as JSON.
function native_why(bytes)
{
    const why = path.join(path.dirname(process.env.CFACTS_NATIVE), 'cfacts-why');
    const run = spawnSync(why, ['--json', scratch_file(bytes)], {encoding: 'utf8'});
    assert.equal(run.status, 0, run.stderr);
    return JSON.parse(run.stdout);
}

// The explanation's parts in the page's order: each heading, paragraph and
// table, by its tag and text.
const shown_in_order = (on = page) => on.evaluate(() => [...document.getElementById('why-body').children]
    .map((element) => [element.tagName.toLowerCase(), element.textContent]));

// A button of the explanation whose text starts with start: pressed, or focused.
const press = (start, on = page) => on.evaluate((start) => [...document.querySelectorAll('#why button')]
    .find((button) => button.textContent.startsWith(start)).click(), start);
const focus = (start, on = page) => on.evaluate((start) => [...document.querySelectorAll('#why button')]
    .find((button) => button.textContent.startsWith(start)).focus(), start);
const buttons = (on = page) => on.evaluate(() => [...document.querySelectorAll('#why button')].map((button) => button.textContent));

const keep_words = 'start it with a tab, in place of any spaces before its text';

page_test('at 320 pixels the brackets\' first line stands near the top, and the rules come after the lines', {skip: engine.narrowest_window > 320 && `its window is no narrower than ${engine.narrowest_window} pixels`}, async () => {
    const phone = await new_page();
    try {
        await phone.setViewportSize({width: 320, height: 700});
        await explained(example, phone);
        await why_of('curve bracket', phone);
        const first_row = await phone.evaluate(() => document.querySelector('#why tbody tr').getBoundingClientRect().top -
                                                     document.getElementById('why').getBoundingClientRect().top);
        // A heading of two lines and two short paragraphs: no screenful of rules first.
        assert.ok(first_row < 300, `the first row starts ${Math.round(first_row)} px down`);
        const order = await shown_in_order(phone);
        const rules_at = order.findIndex(([tag, text]) => tag === 'h3' && text === 'How the program counts it');
        assert.ok(rules_at > order.findLastIndex(([tag]) => tag === 'table'), JSON.stringify(order));
        assert.match(order[rules_at + 1][1], /^Each "\(" adds one/);
    } finally {
        await phone.close();
    }
});

page_test('the lines that changed the curve balance each add to it; the brackets skipped in declarations are listed apart', async () => {
    await explained(example);
    const [counted, skipped] = await why_of('curve bracket');
    assert.deepEqual(counted.map((row) => row.slice(0, 4)), [['45', '38', '+1', '1']]);
    // The three function headers, whose "int " or "float " reaches over their brackets.
    assert.deepEqual(skipped.map((row) => row.slice(0, 3)),
                     [['14', '9', '1 “(”, 1 “)”'], ['21', '15', '1 “(”, 1 “)”'], ['29', '22', '1 “(”, 1 “)”']]);
    const tables = await page.evaluate(() => [...document.querySelectorAll('#why table')].map((table) => [
        table.getAttribute('aria-label'), [...table.querySelectorAll('mark')].map((mark) => mark.textContent).join('')]));
    assert.deepEqual(tables, [['Lines that changed it', ''], ['Brackets skipped in declarations', '()()()'],
                              ['Dropped lines that held such brackets', '())']]);
});

page_test('a heading names its figure without quotes around quotes', async () => {
    await explained(Buffer.from('int f(int a);\nint b;\n'));
    await why_of('"integer" fuctions');
    assert.equal(await page.textContent('#why-heading'), 'Why: Total number of "integer" fuctions--> 1');
    await why_of('Total num of variables used');
    await press('− "integer" functions');
    await page.waitForFunction(() => document.getElementById('why-heading').textContent === 'Why: "integer" functions');
});

page_test('a part of a total leads back to the total, by mouse and by keyboard', async () => {
    const keys = await new_page();
    try {
        await explained(example, keys);
        await why_of('Total num of variables used', keys);
        const heading = () => keys.textContent('#why-heading');
        const total = await heading();
        assert.equal(total, 'Why: Total num of variables used--> 7');
        const parts = await buttons(keys);
        assert.equal(parts.length, 5);
        for (const part of ['char declarations', 'int declarations']) {
            await press('+ ' + part, keys);
            await keys.waitForFunction((part) => document.getElementById('why-heading').textContent === 'Why: ' + part, part);
            // The way back stands first.
            assert.equal((await buttons(keys))[0], 'Back to: Total num of variables used--> 7');
            if (part === 'char declarations') {
                await press('Back to: ', keys);
            } else {
                await focus('Back to: ', keys);
                await keys.keyboard.press('Enter');
            }
            await keys.waitForFunction((total) => document.getElementById('why-heading').textContent === total, total);
            // The total again, whole, the focus on its heading, and no way back from it.
            assert.equal(await keys.evaluate(() => document.activeElement.id), 'why-heading');
            assert.deepEqual(await buttons(keys), parts);
        }
    } finally {
        await keys.close();
    }
});

page_test('a line dropped for its second character says how to keep it, in the lines and in the brackets, as cfacts-why does', async () => {
    const input = Buffer.from('int main()\n{\n  f(x);\n\tg(y);\n}\n');
    const native = native_why(input);
    assert.deepEqual(native.dropped.map((line) => [line.line, line.keep]), [[3, keep_words]]);
    await explained(input);
    const sentence = 'To keep a line dropped because its second character is a space, ' + keep_words + '.';
    for (const figure of ['Total num of lines', 'curve brackets']) {
        await why_of(figure);
        const order = await shown_in_order();
        assert.ok(order.some(([tag, text]) => tag === 'p' && text === sentence), `${figure}: ${JSON.stringify(order)}`);
    }
});

page_test('every figure\'s rule on the page is cfacts-why\'s, word for word, the lines\' too', async () => {
    const native = native_why(example);
    await explained(example);
    const labels = await page.evaluate(() => [...document.querySelectorAll('#report .figure')].map((control) => control.getAttribute('aria-label')));
    assert.equal(labels.length, native.figures.length);
    for (const figure of native.figures) {
        const label = figure.report.trim().replace(/\s+/g, ' ');
        assert.ok(labels.includes(label), label);
        await page.evaluate((label) => [...document.querySelectorAll('#report .figure')]
            .find((control) => control.getAttribute('aria-label') === label).click(), label);
        await page.waitForFunction((label) => document.getElementById('why-heading').textContent === 'Why: ' + label, label);
        const order = await shown_in_order();
        const rules_at = order.findIndex(([tag, text]) => tag === 'h3' && text === 'How the program counts it');
        assert.deepEqual(order.slice(rules_at + 1).map(([, text]) => text), figure.rule, figure.key);
    }
});
