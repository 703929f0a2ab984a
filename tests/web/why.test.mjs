// Why each figure is what it is, as the page shows it: worked out here from
// the rules on the example and small inputs, reached by keyboard, and on
// 100 MB with the page answering throughout; the file's lines as read, by
// keys like the echo; and nothing of a run's explanation left after the next.
import assert from 'node:assert/strict';
import fs from 'node:fs';

import {engine, engine_name, example, new_page, page, page_test, page_url, scratch_file, ways_in, why_of} from './support.mjs';

// The example's lines, accepted or not, and their numbers in the echo, by
// the reader's rule: a line is dropped when empty, when its second
// character is a space, or when it starts with "//".
function example_lines()
{
    let echo = 0;
    return example.toString('latin1').split('\n').slice(0, -1).map((line, at) => {
        const dropped = line === '' || line[1] === ' ' || line.startsWith('//');
        return {line: at + 1, text: line, echo: dropped ? 0 : ++echo};
    });
}

async function explained(bytes, on = page)
{
    await on.goto(page_url);
    await ways_in.file(bytes, on);
    await on.locator('#report .figure').first().waitFor();
}

page_test('the curve brackets of the example are short by the ")" of dropped line 46', async () => {
    await explained(example);
    const [counted, , dropped] = await why_of('curve bracket');
    const line_46 = example_lines()[45];
    assert.match(line_46.text, /^\t {7}average\(total, count\), best\);$/);
    assert.deepEqual(dropped, [['46', 'its second character is a space', '1 “(”, 2 “)”', line_46.text]]);
    // Its brackets are marked where they stand.
    assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('#why table')][2].querySelectorAll('mark').length), 3);
    // The only line that changes the balance is the printf that line 46 closes: +1, the figure.
    const changing = counted.filter((row) => row[2] !== '0');
    assert.deepEqual(changing.map((row) => row.slice(0, 4)), [['45', String(example_lines()[44].echo), '+1', '1']]);
    assert.match(await page.textContent('#why'), /ends at 1, the figure/);
    assert.match(await page.textContent('#why'), /These lines were dropped, so their 1 “\(” and 2 “\)” are not counted/);
    // The README's picture of it comes from Chromium.
    if (process.env.CFACTS_SCREENSHOT && engine_name === 'chromium')
        await page.locator('#why').screenshot({path: process.env.CFACTS_SCREENSHOT.replace(/page\.png$/, 'why.png')});
});

// With fewer than four cores the explanation waits for the output and
// reads the input again; with more it runs beside the program, on the
// pieces read for it. It says the same either way.
page_test('with two cores the explanation comes after the output and says the same', async () => {
    const few = await new_page();
    await few.addInitScript(() => Object.defineProperty(Navigator.prototype, 'hardwareConcurrency', {get: () => 2}));
    await explained(example, few);
    assert.equal(await few.evaluate(() => navigator.hardwareConcurrency), 2);
    const [, , dropped] = await why_of('curve bracket', few);
    assert.deepEqual(dropped, [['46', 'its second character is a space', '1 “(”, 2 “)”', example_lines()[45].text]]);
    await few.close();
});

page_test('brackets passed over in a declaration are marked where they stand, after a character of two bytes', async () => {
    // "int " reaches to the ";": neither bracket of f(x) is counted.
    await explained(Buffer.from('int é = f(x);\nputs(s);\n'));
    // No line changed the balance: the only table is of the brackets skipped.
    const [skipped] = await why_of('curve brackets');
    assert.deepEqual(skipped, [['1', '1', '1 “(”, 1 “)”', 'int é = f(x);']]);
    assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('#why table mark')].map((m) => m.textContent)),
                     ['(', ')']);
});

page_test('only the figure\'s own kind of bracket is marked, passed over or counted', async () => {
    // All four brackets of the declaration are passed over, and the long
    // balance marks only its [ and ]; the "[" of line 2 is counted: +1, in bold.
    await explained(Buffer.from('int a[2] = {1, 2};\nb[0;\n'));
    const [counted, skipped] = await why_of('long bracket');
    assert.deepEqual(counted.map((row) => row.slice(0, 4)), [['2', '2', '+1', '1']]);
    assert.deepEqual(skipped.map((row) => row.slice(0, 3)), [['1', '1', '1 “[”, 1 “]”']]);
    const marked = (tag) => page.evaluate((tag) => [...document.querySelectorAll('#why table ' + tag)].map((m) => m.textContent), tag);
    assert.deepEqual(await marked('mark'), ['[', ']']);
    assert.deepEqual(await marked('b'), ['[']);
});

// What the explanation shows: its rows, and the text drawn in its lines
// as counted (bold), taken off (boxed), not examined (grey) and a
// declaration's reach (underlined).
const why_shown = (on = page) => on.evaluate(() => {
    const texts = (selector) => [...document.querySelectorAll('#why ' + selector)].map((element) => element.textContent);
    return {
        text: document.getElementById('why').textContent.replace(/\s+/g, ' '),
        rows: [...document.querySelectorAll('#why table')].map((table) =>
            [...table.tBodies[0].rows].map((row) => [...row.cells].map((cell) => cell.textContent))),
        bold: texts('td.text b'), boxed: texts('td.text .less'), grey: texts('td.text .unexamined'), underlined: texts('td.text u'),
        below: texts('tr.below td:first-child'),
    };
});

// Each rule, as the page says it, on an input where it decides the figure,
// worked out here from the rule by hand. figure names the report's line,
// shown is what that line shows, rows the explanation's rows but their text.
const rule_cases = [
    {
        rule: 'each accepted line counts one, each piece of a line of more than 999 bytes too',
        // 11 lines, one empty, one of 1,200 bytes read as 999 and 201: 9 whole and 2 pieces.
        input: ['x;', 'x;', 'a'.repeat(1200), 'x;', '', 'x;', 'x;', 'x;', 'x;', 'x;', 'x;'].join('\n') + '\n',
        figure: 'Total num of lines', shown: '11', rows: [['an empty line'], ['its second character is a space'], ['it starts with //']],
        says: ['11 lines were accepted: 9 whole lines, and 2 pieces of 1 long line.', 'Each accepted line counts one.'],
    },
    {
        rule: 'only the first 500 accepted lines are examined',
        input: 'x;\n'.repeat(501),
        figure: 'Total num of lines', shown: '501',
        says: ['501 lines were accepted. 1 of them comes after the first 500.', 'Only the first 500 accepted lines are looked at for the other figures'],
    },
    {
        rule: 'dropped lines are not examined, and past 1,000 of them holding a bracket only counted',
        // 1,001 lines whose second character is a space, each holding a "(".
        input: '  (\n'.repeat(1001),
        // No examined line, so the only table is of the dropped ones.
        figure: 'curve brackets', shown: 'curve brackets are perfectly closed', dropped_rows: 1000,
        says: ['These lines were dropped, so their 1001 “(” and 0 “)” are not counted: the first 1000 such lines are listed, and 1 more held such brackets.',
               'So the report says "curve brackets are perfectly closed".'],
    },
    {
        rule: 'a declaration counts its keyword and each "," up to its ";"',
        input: 'int a[3] = {1, 2, 3};\n',
        figure: 'int variables', shown: '3', rows: [['1', '1', '+3']],
        bold: ['int ', ',', ','], underlined: ['int a[3] = {1, 2, 3}'],
        part: '+ int declarations (3)', part_says: ['Each "int " (with its space) counts one, unless it is inside another declaration, and so does each "," in its declaration'],
    },
    {
        rule: 'a declaration with no ";" reaches the end of its line',
        // "float " and the "," at 25 make 2 declarations; the "(" makes a float function: 2 − 1.
        input: 'float average(float total, int count)\n',
        figure: 'floats variables', shown: '1', rows: [['1', '1', '+1']],
        bold: ['float ', ','], boxed: ['float ', '('], underlined: ['float average(float total, int count)'],
        says: ['Worked out: 2 − 1 = 1.'],
        part: '+ float declarations (2)', part_says: ['A declaration runs from its keyword to the next ";" on its line, or to the line\'s end.'],
    },
    {
        rule: '"scanf(" is found inside "fscanf("',
        input: 'if (fscanf(in, "%d", &m) == 1)\n',
        figure: '"scanf" function', shown: '1', rows: [['1', '1', '+1']], bold: ['scanf('],
        says: ['the "scanf(" inside each "fscanf(" counts here too'],
    },
    {
        rule: '"gets(" is found inside "fgets("',
        input: 'fgets(s, 9, in);\n',
        figure: '"gets" function', shown: '1', rows: [['1', '1', '+1']], bold: ['gets('],
        says: ['the "gets(" inside each "fgets(" counts here too'],
    },
    {
        rule: '"puts(" is found inside "fputs("',
        input: 'fputs(s, out);\n',
        figure: '"puts" function', shown: '1', rows: [['1', '1', '+1']], bold: ['puts('],
        says: ['the "puts(" inside each "fputs(" counts here too'],
    },
    {
        rule: 'a balance below zero is opening brackets missing',
        input: 'x;\n}\n',
        figure: 'curly bracket', shown: '1', rows: [['2', '2', '−1', '−1']], bold: ['}'], below: ['2'],
        says: ['below zero, that many opening ones', 'It first goes below zero at line 2 of the file', 'So the report says "1 openning curly bracket is missing".'],
    },
    {
        rule: 'a balance above zero is closing brackets missing',
        input: 'f(x;\n',
        figure: 'curve bracket', shown: '1', rows: [['1', '1', '+1', '1']], bold: ['('],
        says: ['Each "(" adds one and each ")" takes one away, unless it is inside a declaration.', 'So the report says "1 clossing curve bracket is missing".'],
    },
    {
        rule: 'a balance at zero is perfectly closed',
        // "[" and "]" counted, +1 − 1: the line adds 0, and is not listed.
        input: 'a[1];\n',
        figure: 'long brackets', shown: 'long brackets are perfectly closed', rows: [],
        says: ['Each "[" adds one and each "]" takes one away, unless it is inside a declaration.', 'So the report says "long brackets are perfectly closed".'],
    },
    {
        rule: '"fscanf(" holds a "scanf(" counted apart',
        input: 'fscanf(f, "%d", &x);\n',
        figure: '"fscanf" function', shown: '1', rows: [['1', '1', '+1']], bold: ['fscanf('],
        says: ['Each "fscanf(" counts one', 'The "scanf(" inside it counts under "scanf" too.'],
    },
    {
        rule: '"fgets(" holds a "gets(" counted apart',
        input: 'fgets(s, 9, in);\n',
        figure: '"fgets" function', shown: '1', rows: [['1', '1', '+1']], bold: ['fgets('],
        says: ['The "gets(" inside it counts under "gets" too.'],
    },
    {
        rule: '"fputs(" holds a "puts(" counted apart',
        input: 'fputs(s, out);\n',
        figure: '"fputs" function', shown: '1', rows: [['1', '1', '+1']], bold: ['fputs('],
        says: ['The "puts(" inside it counts under "puts" too.'],
    },
    {
        rule: 'a char declaration counts its keyword and each ","',
        input: 'char a, b;\n',
        figure: 'char variables', shown: '2', rows: [['1', '1', '+2']], bold: ['char ', ','], underlined: ['char a, b'],
        says: ['Each "char " (with its space) counts one, unless it is inside another declaration, and so does each "," in its declaration.'],
    },
    {
        rule: 'an "int " inside a word starts a declaration',
        // "uint x;" holds "int ": one int declaration, no "(" for a function.
        input: 'uint x;\n',
        figure: 'int variables', shown: '1', rows: [['1', '1', '+1']], bold: ['int '], underlined: ['int x'],
        part: '+ int declarations (1)', part_says: ['An "int " inside a longer word counts too, as in "uint x;" or "print (x)".'],
    },
    {
        rule: 'the report says "no int variables used" at zero or below',
        // The quoted "int (" is passed over by the char declaration, but the
        // walk for int functions finds it: 0 − 1.
        input: 'char s[] = "int (";\n',
        figure: 'no int variables used', shown: 'no int variables used', rows: [['1', '1', '−1']],
        boxed: ['int ', '('], underlined: ['char s[] = "int ("'],
        says: ['Together they add −1, the figure.', 'at zero or below it says "no int variables used"',
               'So the report shows no number here, but says "no int variables used".'],
    },
    {
        rule: 'what follows a "//" is not examined',
        input: 'puts(a); // puts(b);\n',
        figure: '"puts" function', shown: '1', rows: [['1', '1', '+1']], bold: ['puts('], grey: ['// puts(b);'],
        says: ['Grey text was not looked at: the program ends a line at its first "//".'],
    },
    {
        rule: 'what follows a NUL is not examined',
        input: Buffer.from('puts(a);\0{\n'),
        figure: '"puts" function', shown: '1', rows: [['1', '1', '+1']], bold: ['puts('], grey: ['\0{'],
        says: ['Grey text was not looked at: the program takes a line only up to its first NUL byte.'],
    },
    {
        rule: '"printf(" counts at the end of a longer name',
        input: 'fprintf(f, "x"); sprintf(s, "y");\n',
        figure: '"printf" function', shown: '2', rows: [['1', '1', '+2']], bold: ['printf(', 'printf('],
        says: ['"fprintf(" and "sprintf(" count too'],
    },
    {
        rule: 'nothing in a declaration counts',
        // The first "printf(" lies between "int " and the ";" at 19.
        input: 'int n = printf("a"); printf("b");\n',
        figure: '"printf" function', shown: '1', rows: [['1', '1', '+1']], bold: ['printf('],
        underlined: ['int n = printf("a")'], says: ['nothing in it after that keyword counts here'],
    },
    {
        rule: 'a float function is a float declaration too',
        input: 'float area(float r)\n',
        figure: '"float" fuctions', shown: '1', rows: [['1', '1', '+1']], bold: ['float ', '('],
        says: ['Each one is a float declaration too, which the float variables take off again.'],
    },
    {
        rule: 'the float variables can be printed as 0',
        // One float declaration, one float function: 1 − 1, printed as there
        // is a declaration. The line adds 0, and is not listed.
        input: 'float area(float r)\n',
        figure: 'floats variables', shown: '0', rows: [],
        says: ['Worked out: 1 − 1 = 0.', 'The report prints it when any float declaration was counted, so it can print 0'],
    },
    {
        rule: 'with no char declaration the report says so',
        input: 'x;\n',
        figure: 'no char variables used', shown: 'no char variables used', rows: [],
        says: ['When there is none, the report says "no char variables used".',
               'So the report shows no number here, but says "no char variables used".'],
    },
    {
        rule: '"puts(" and "gets(" are not built-in functions of the total',
        input: 'puts(a); gets(b); printf(c);\n',
        figure: 'Total built in functions used', shown: '1', rows: [['1', '1', '+1']], bold: ['printf('],
        says: ['The report shows "puts(" and "gets(" on lines of their own, when it finds any, but leaves them out of this sum.', 'Worked out: 1 + 0 + 0 + 0 + 0 = 1.'],
    },
    {
        rule: 'the variables total can be below zero',
        // One float declaration, whose reach hides the "int "; one float
        // function; one int function, found by the walk that hides nothing.
        input: 'float f(int (x))\n',
        figure: 'Total num of variables used', shown: '-1', rows: [['1', '1', '−1']],
        bold: ['float '], boxed: ['float ', '(', 'int ', '('], underlined: ['float f(int (x))'],
        says: ['It can be 0 or below.', 'Worked out: 1 + 0 + 0 − 1 − 1 = −1.', 'Together they add −1, the figure.'],
    },
    {
        rule: 'an "int " inside a word starts an int function',
        input: 'print (x);\n',
        figure: '"integer" fuctions', shown: '1', rows: [['1', '1', '+1']], bold: ['int ', '('],
        says: ['An "int " inside a longer word counts too, as in "print (x)".'],
    },
    {
        rule: 'each "void " on a line with a "(" counts',
        input: 'void f(void *p)\n',
        figure: '"void" fuctions', shown: '2', rows: [['1', '1', '+2']], bold: ['void ', '(', 'void '],
        says: ['Each "void " (with its space) counts one when its line holds a "(" anywhere'],
    },
    {
        rule: 'the search for "int " goes on after the "(" it counted',
        input: 'int a, int b(\n',
        figure: '"integer" fuctions', shown: '1', rows: [['1', '1', '+1']], bold: ['int ', '('],
        says: ['So in "int a, int b(" only the first "int " counts.'],
    },
];

for (const c of rule_cases)
    page_test('the rule said beside its figure: ' + c.rule, async () => {
        await explained(Buffer.from(c.input));
        const shown = await page.evaluate((label) => [...document.querySelectorAll('#report .figure')]
            .find((control) => control.getAttribute('aria-label').includes(label)).textContent, c.figure);
        assert.equal(shown, c.shown);
        await why_of(c.figure);
        const seen = await why_shown();
        if (c.rows)
            assert.deepEqual(seen.rows[0]?.map((row) => row.slice(0, -1)) ?? [], c.rows);
        if (c.dropped_rows)
            assert.equal(seen.rows.at(-1).length, c.dropped_rows);
        for (const key of ['bold', 'boxed', 'grey', 'underlined', 'below'])
            if (c[key])
                assert.deepEqual(seen[key], c[key], key);
        for (const words of c.says || [])
            assert.ok(seen.text.includes(words), `"${words}" not in: ${seen.text}`);
        if (c.part) {
            await page.evaluate((text) => [...document.querySelectorAll('#why .parts button')]
                .find((button) => button.textContent === text).click(), c.part);
            await page.waitForFunction(() => document.getElementById('why-heading').textContent.includes('declarations'));
            const part = await why_shown();
            for (const words of c.part_says)
                assert.ok(part.text.includes(words), `"${words}" not in: ${part.text}`);
        }
    });

page_test('on a phone, 360 and 320 pixels wide, the explanation fits the screen and breaks no word of code', {skip: engine.narrowest_window > 320 && `its window is no narrower than ${engine.narrowest_window} pixels`}, async () => {
    for (const width of [360, 320]) {
        const phone = await new_page();
        try {
            await phone.setViewportSize({width, height: 700});
            await explained(example, phone);
            for (const figure of ['curve bracket', 'floats variables']) {
                await why_of(figure, phone);
                const fit = await phone.evaluate(() => {
                    const cells = [...document.querySelectorAll('#why td.text')];
                    // A word of the code broken over two lines has parts at two heights.
                    const broken = [];
                    for (const cell of cells) {
                        const text = cell.textContent;
                        for (const word of text.matchAll(/\S+/g)) {
                            const range = document.createRange();
                            const walker = document.createTreeWalker(cell, NodeFilter.SHOW_TEXT);
                            let at = 0;
                            for (let node = walker.nextNode(); node; node = walker.nextNode()) {
                                const end = at + node.length;
                                if (at <= word.index && word.index < end)
                                    range.setStart(node, word.index - at);
                                if (at < word.index + word[0].length && word.index + word[0].length <= end)
                                    range.setEnd(node, word.index + word[0].length - at);
                                at = end;
                            }
                            const tops = new Set([...range.getClientRects()].filter((r) => r.width > 0).map((r) => Math.round(r.bottom)));
                            if (tops.size > 1)
                                broken.push(word[0]);
                        }
                    }
                    return {
                        page: document.documentElement.scrollWidth, screen: window.innerWidth, broken,
                        narrowest: Math.min(...cells.map((cell) => cell.getBoundingClientRect().width)),
                        // A phone's headings are for a screen reader only, clipped to nothing.
                        widest: Math.max(...[...document.querySelectorAll('#why *')].filter((e) => !e.closest('thead'))
                            .map((e) => e.getBoundingClientRect().right)),
                        // Text that runs out of its box, which a box no wider than the screen hides.
                        overflowing: [...document.querySelectorAll('#why *')].filter((e) => e.scrollWidth > e.clientWidth + 1 &&
                                                                                        getComputedStyle(e).display !== 'inline' &&
                                                                                        getComputedStyle(e).overflowX === 'visible' && !e.closest('thead'))
                            .map((e) => e.textContent.slice(0, 40)),
                    };
                });
                assert.ok(fit.page <= fit.screen && fit.widest <= fit.screen, `${figure} at ${width}: ${JSON.stringify(fit)}`);
                assert.deepEqual(fit.broken, [], `${figure} at ${width}`);
                assert.deepEqual(fit.overflowing, [], `${figure} at ${width}`);
                // The text has the row's width, not a column's: 25 characters or more.
                assert.ok(fit.narrowest >= 200, `${figure} at ${width}: text ${fit.narrowest} px wide`);
            }
        } finally {
            await phone.close();
        }
    }
});

page_test('the printf figure lists the lines that hold "printf(", one each', async () => {
    await explained(example);
    const [rows] = await why_of('"printf" function');
    const expected = example_lines().filter((line) => line.echo && line.text.includes('printf('))
        .map((line) => [String(line.line), String(line.echo), '+1', line.text]);
    assert.equal(expected.length, 3);
    assert.deepEqual(rows, expected);
    assert.match(await page.textContent('#why'), /Together they add 3, the figure/);
});

page_test('the variables total shows its parts, and a part can be chosen in turn, by keyboard too', async () => {
    await explained(example);
    await why_of('Total num of variables used');
    // From the report: 3 float and 3 int variables after 1 float and 2 int
    // functions are taken off their declarations, and 1 char: 4 + 5 + 1 − 2 − 1 = 7.
    const parts = await page.evaluate(() => [...document.querySelectorAll('#why .parts button')].map((b) => b.textContent));
    assert.deepEqual(parts, ['+ float declarations (4)', '+ int declarations (5)', '+ char declarations (1)',
                             '− "integer" functions (2)', '− "float" functions (1)']);
    assert.match(await page.textContent('#why'), /Worked out: 4 \+ 5 \+ 1 − 2 − 1 = 7\./);
    await page.evaluate(() => document.querySelector('#why .parts button:nth-child(3)').focus());
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('why-heading').textContent === 'Why: char declarations');
    // The part chosen is gone with the explanation it stood in: the focus is on what replaced it.
    assert.equal(await page.evaluate(() => document.activeElement.id), 'why-heading');
    const [rows] = await page.evaluate(() => [...document.querySelectorAll('#why table')].map((table) =>
        [...table.tBodies[0].rows].map((row) => [...row.cells].map((cell) => cell.textContent))));
    const char_lines = example_lines().filter((line) => line.echo && line.text.includes('char '));
    assert.deepEqual(rows.map((row) => row[0]), char_lines.map((line) => String(line.line)));
});

page_test('every figure\'s control is reached by Tab and opened by Enter', async () => {
    // A page of its own has the focus, which other tests' pages took.
    const keys = await new_page();
    try {
        await explained(example, keys);
        const labels = await keys.evaluate(() => [...document.querySelectorAll('#report .figure')]
            .map((control) => control.getAttribute('aria-label')));
        // The example's report has 19 lines that show a figure.
        assert.equal(labels.length, 19);
        const opened = [];
        for (let press = 0; press < 60 && opened.length < labels.length; ++press) {
            await keys.keyboard.press('Tab');
            const focused = await keys.evaluate(() => document.activeElement.classList.contains('figure') &&
                                                document.activeElement.getAttribute('aria-label'));
            if (!focused || opened.includes(focused))
                continue;
            await keys.keyboard.press('Enter');
            await keys.waitForFunction((label) => document.getElementById('why-heading').textContent
                .includes(label), focused).catch(async () => {
                const seen = await keys.evaluate(() => [document.hasFocus(), document.activeElement.textContent,
                                                        document.getElementById('why-heading').textContent]);
                assert.fail(`Enter on "${focused}" did not open it: focus, focused, heading: ${JSON.stringify(seen)}`);
            });
            opened.push(focused);
        }
        assert.deepEqual(opened, labels);
    } finally {
        await keys.close();
    }
});

const read_rows = async (on = page) => (await on.textContent('#read-rows')).split('\n').map((row) => row.replace(/ +/g, ' '));

page_test('the lines as read show each piece, its echo number or why it was dropped', async () => {
    // A line of 1,000 bytes is read as 999 and 1; then 500 lines, of which the
    // last two accepted are past the 500 examined; then an empty line.
    await explained(Buffer.from('a'.repeat(1000) + '\n' + 'x;\n'.repeat(500) + '\n'));
    await page.waitForFunction(() => /^line 1\.1 /.test(document.getElementById('read-rows').textContent));
    const first = await read_rows();
    assert.equal(first[0], 'line 1.1 accepted line 1 | ' + 'a'.repeat(999));
    assert.equal(first[1], 'line 1.2 accepted line 2 | a');
    assert.equal(first[2], 'line 2 accepted line 3 | x;');
    await page.$eval('#read', (view) => { view.scrollTop = view.scrollHeight; });
    await page.waitForFunction(() => document.getElementById('read-rows').textContent.includes('line 502'));
    assert.deepEqual((await read_rows()).slice(-3), [
        'line 500 accepted line 501, past the first 500 | x;', 'line 501 accepted line 502, past the first 500 | x;',
        'line 502 dropped: an empty line | ']);
});

page_test('the lines as read move by lines and screens from the keyboard, every row shown', {skip: engine_name === 'webkitgtk' && 'the WebDriver adapter presses only Tab and Enter'}, async () => {
    // 1,000,000 empty lines: more rows than a view can be tall.
    const keys = await new_page();
    try {
        await explained(Buffer.alloc(1000000, '\n'), keys);
        await keys.waitForFunction(() => /^line 1 /.test(document.getElementById('read-rows').textContent), null, {timeout: 120000});
        const top = async () => Number((await keys.textContent('#read-rows')).match(/^line (\d+) /)[1]);
        const in_sight = await keys.$eval('#read', (view) => Math.floor(view.clientHeight / 18));
        await keys.focus('#read');
        const steps = [
            ['ArrowDown', 2], ['PageDown', 2 + in_sight - 1], ['PageDown', 2 + 2 * (in_sight - 1)],
            ['ArrowDown', 3 + 2 * (in_sight - 1)], ['PageUp', 3 + in_sight - 1], ['End', 1000000 - in_sight + 1], ['Home', 1],
        ];
        for (const [key, row] of steps) {
            await keys.keyboard.press(key);
            await keys.waitForFunction((row) => document.getElementById('read-rows').textContent.startsWith('line ' + row + ' '), row)
                .catch(async () => assert.fail(`after ${key} the top row is line ${await top()}, not ${row}`));
        }
    } finally {
        await keys.close();
    }
});

page_test('a new run leaves nothing of the explanation before it', async () => {
    await explained(example);
    await why_of('curve bracket');
    await page.waitForFunction(() => /^line 1 /.test(document.getElementById('read-rows').textContent));
    await ways_in.file(Buffer.from('int a;\n'));
    await page.locator('#status', {hasText: /^Done/}).waitFor();
    assert.equal(await page.isVisible('#why'), false);
    assert.equal(await page.textContent('#why-body'), '');
    await page.waitForFunction(() => /^line 1 /.test(document.getElementById('read-rows').textContent));
    assert.deepEqual(await read_rows(), ['line 1 accepted line 1 | int a;']);
    assert.equal(await page.evaluate(() => document.querySelectorAll('#report .figure').length), 9);
});

page_test('a 100 MB input is explained while the page stays responsive', async () => {
    const file = scratch_file(Buffer.alloc(100e6, '\tint value = compute(first, second);\n'));
    await page.evaluate(() => {
        window.longest_pause = 0;
        let last = performance.now();
        setInterval(() => {
            const now = performance.now();
            window.longest_pause = Math.max(window.longest_pause, now - last);
            last = now;
        }, 20);
    });
    await page.setInputFiles('#file', file);
    await page.locator('#download:enabled').waitFor({timeout: 120000});
    await page.evaluate(() => { window.longest_pause = 0; });
    await page.locator('#report .figure').first().waitFor({timeout: 120000});
    const pause = await page.evaluate(() => window.longest_pause);
    assert.ok(pause < 1000, `the page did not answer for ${Math.round(pause)} ms`);
    // 2,702,702 lines of 37 bytes, and 26 bytes of one more with no newline: all accepted.
    await why_of('Total num of lines');
    assert.match(await page.textContent('#why'), /2702703 lines were accepted\./);
    fs.rmSync(file);
});
