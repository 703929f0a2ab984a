// An input fed to a worker: pieces that grow from the first to the largest,
// a few ahead and one more each time the program takes one; and each piece
// checked, so that a file that changed once chosen is said to, however the
// browser shows it: a read that fails (Chromium), comes back short
// (Firefox), or reads the bytes cut as NULs (WebKit).
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {make_feed, read_piece} from '../../../../web/page/feed.mjs';

const text = (buffer) => new TextDecoder().decode(buffer);
const settle = () => new Promise((done) => setTimeout(done, 0));
const changed = 'it changed after it was chosen';

test('a piece read whole is given; one that fails, comes back short or reads as NULs past the file\'s end is not', async () => {
    const file = new Blob(['int a;\nint b;\n']);
    assert.equal(text(await read_piece(file, 0, 7)), 'int a;\n');
    assert.equal(text(await read_piece(file, 7, 14)), 'int b;\n');
    assert.equal((await read_piece(file, 0, 0)).byteLength, 0);
    // What the browser says is the reason, without its full stop.
    const failing = () => Promise.reject(new Error('The requested file could not be read.'));
    await assert.rejects(read_piece(file, 0, 7, failing), (reason) => reason === 'The requested file could not be read');
    await assert.rejects(read_piece(file, 0, 7, async () => new ArrayBuffer(5)), (reason) => reason === changed);
    // Cut to 7 bytes in WebKit: the second line reads as NULs, and the
    // text of its last byte is empty.
    const cut = new Blob(['int a;\n', new Uint8Array(7)]);
    cut.slice = (from, to) => new Blob([]);
    await assert.rejects(read_piece(cut, 7, 14, () => Blob.prototype.slice.call(cut, 7, 14).arrayBuffer()),
                         (reason) => reason === changed);
    // A piece that truly ends in a NUL is the file's own.
    const nul = new Blob(['int a;\0']);
    assert.equal(text(await read_piece(nul, 0, 7)), 'int a;\0');
});

test('a piece that ends in anything but a NUL is not read again', async () => {
    const file = new Blob(['int a;\n']);
    let slices = 0;
    const counted = {size: file.size, slice: (from, to) => { ++slices; return file.slice(from, to); }};
    await read_piece(counted, 0, 7);
    assert.equal(slices, 1);
});

// A feed whose reads are answered by the test: what it asked for, and what it sent on.
function feeding(size, options = {})
{
    const asked = [];
    const sent = [];
    let live = true;
    const send = make_feed({
        size, first: 2, largest: 8, ahead: 2, live: () => live,
        read: (from, to) => new Promise((answer, refuse) => asked.push({from, to, answer, refuse})),
        give: (at, buffer) => sent.push([at, buffer]),
        fail: (at, reason) => sent.push([at, 'failed: ' + reason]),
        ...options,
    });
    return {asked, sent, send, stop: () => { live = false; }};
}

test('pieces grow from the first, each as large as all before it, up to the largest, and end with the input', () => {
    const {asked, send} = feeding(30);
    assert.deepEqual(asked.map(({from, to}) => [from, to]), [[0, 2], [2, 4]], 'two ahead');
    for (let more = 0; more < 6; ++more)
        send();
    assert.deepEqual(asked.map(({from, to}) => [from, to]), [[0, 2], [2, 4], [4, 8], [8, 16], [16, 24], [24, 30]]);
    assert.equal(feeding(0).asked.length, 0, 'an empty input is never read');
});

test('each piece is sent on as it is read, or failed with the reason; once stopped, nothing is', async () => {
    const {asked, sent, send, stop} = feeding(10);
    asked[1].answer('second');
    asked[0].refuse('gone');
    await settle();
    assert.deepEqual(sent, [[2, 'second'], [0, 'failed: gone']]);
    send();
    stop();
    asked[2].answer('third');
    send();
    await settle();
    assert.equal(sent.length, 2);
    assert.equal(asked.length, 3);
});
