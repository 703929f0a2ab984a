// Chosen files read whole, many in one blob: each file gets its own bytes,
// in whatever order they are asked for; files too large for a batch are
// left to their pieces; and a batch that does not read back as chosen is
// read file by file, so that only the file that changed cannot be read.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {batch_end, batch_reader} from '../../../../web/files/reads.mjs';

const text = (buffer) => new TextDecoder().decode(buffer);

// file holds text; size is what it held when chosen.
const entry = (text, size = text.length) => ({file: new Blob([text]), size});

test('each file read in a batch gets its own bytes, asked in any order', async () => {
    const entries = ['int a;\n', '', 'x\n', 'puts("");\n', 'y'].map((t) => entry(t));
    const read = batch_reader(entries, 64, {batch_files: 2});
    assert.equal(text(await read(3)), 'puts("");\n');
    assert.equal(text(await read(0)), 'int a;\n');
    assert.equal(text(await read(4)), 'y');
    assert.equal(text(await read(2)), 'x\n');
    assert.equal((await read(1)).byteLength, 0);
});

test('a batch holds files up to its bound in bytes, the file that would pass it left to the next', () => {
    const sized = (...sizes) => sizes.map((size) => ({size}));
    // largest, batch_files and batch_bytes; the files' sizes; where the batch starts and where it ends.
    for (const [largest, batch_files, batch_bytes, sizes, first, end] of [
        [5, 128, 7, sized(3, 4, 4, 3), 0, 2],  // 3 + 4 is 7, the bound; 4 more would be 11
        [5, 128, 7, sized(3, 4, 4, 3), 2, 4],
        [5, 128, 7, sized(4, 4), 0, 1],        // 8 would pass the bound
        [5, 128, 7, sized(0, 0, 5, 2, 1), 0, 4],
        [10, 128, 7, sized(9, 1), 0, 1],       // a first file over the bound is a batch alone
        [5, 128, 7, sized(8, 1), 0, 0],        // one larger than largest is in none
        [5, 128, 7, sized(1, 8, 1), 0, 1],
        [5, 2, 7, sized(1, 1, 1), 0, 2],       // at most batch_files
        [5, 2, 7, sized(1, 1, 1), 2, 3],
    ])
        assert.equal(batch_end(sizes, first, largest, batch_files, batch_bytes), end,
                     `${sizes.map((each) => each.size)} from ${first}`);
});

test('a file larger than a piece is read by itself, and those around it in batches', async () => {
    const entries = [entry('aaa\n'), entry('bbbbb\n'), entry('cc\n'), entry('d\n')];
    const alone = [];
    for (const [id, {file}] of entries.entries())
        file.arrayBuffer = ((read) => () => { alone.push(id); return read.call(file); })(file.arrayBuffer);
    const read = batch_reader(entries, 5, {batch_bytes: 7});
    assert.deepEqual(await Promise.all([0, 1, 2, 3].map(async (id) => text(await read(id)))), ['aaa\n', 'bbbbb\n', 'cc\n', 'd\n']);
    assert.deepEqual(alone, [1]);
});

test('a batch that reads back short is read file by file, and only the changed file cannot be read', async () => {
    const entries = [entry('int a;\n'), entry('x\n', 5), entry('y;\n')];
    const read = batch_reader(entries, 64);
    const [first, changed, last] = await Promise.allSettled([0, 1, 2].map(async (id) => text(await read(id))));
    assert.deepEqual([first.value, last.value], ['int a;\n', 'y;\n']);
    assert.deepEqual(changed, {status: 'rejected', reason: 'it changed after it was chosen'});
});

test('a file of a batch read as NULs that no longer reaches its end cannot be read; one that ends in a NUL can', async () => {
    // WebKit reads the bytes cut from a file as NULs, and a text of a byte
    // the file no longer reaches as nothing.
    const cut = entry('\0'.repeat(14));
    cut.file.slice = () => new Blob([]);
    const entries = [entry('int a;\n'), cut, entry('int a;\0')];
    const read = batch_reader(entries, 64);
    const [first, changed, last] = await Promise.allSettled([0, 1, 2].map(async (id) => text(await read(id))));
    assert.deepEqual([first.value, last.value], ['int a;\n', 'int a;\0']);
    assert.deepEqual(changed, {status: 'rejected', reason: 'it changed after it was chosen'});
});
