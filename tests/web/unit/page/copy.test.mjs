// What the page says when the browser gives it no clipboard: a page opened
// from disk, from this computer or over https is told that this browser
// keeps the clipboard from it; only elsewhere is it told to be opened so.
import assert from 'node:assert/strict';
import {afterEach, test} from 'node:test';

import {copy_output} from '../../../../web/page/copy.mjs';

afterEach(() => {
    delete globalThis.navigator;
    delete globalThis.isSecureContext;
});

async function said_without_clipboard(secure)
{
    Object.defineProperty(globalThis, 'navigator', {value: {}, configurable: true});
    globalThis.isSecureContext = secure;
    const said = [];
    await copy_output({live: true, what: 'the file'}, {error: (text) => said.push(text)}, () => 'download it instead');
    return said;
}

test('a secure page without a clipboard is told the browser keeps it, not to be opened from disk', async () => {
    assert.deepEqual(await said_without_clipboard(true),
                     ['This browser does not let this page use the clipboard: download it instead.']);
});

test('a page that is not secure is told where a page may reach the clipboard', async () => {
    assert.deepEqual(await said_without_clipboard(false),
                     ['This page cannot reach the clipboard here, as a browser lets a page do so only when it is opened ' +
                      'from disk, from this computer or over https: download it instead.']);
});
