// Chosen files read whole, many in one blob: each file gets its own bytes,
// in whatever order they are asked for; files too large for a batch are
// left to their pieces; and a batch that does not read back as chosen is
// read file by file, so that only the file that changed differs.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {batch_reader} from '../../../../web/files/reads.mjs';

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

test('a file larger than a piece is read by itself, and those around it in batches', async () => {
    const entries = [entry('aaa\n'), entry('bbbbb\n'), entry('cc\n'), entry('d\n')];
    const alone = [];
    for (const [id, {file}] of entries.entries())
        file.arrayBuffer = ((read) => () => { alone.push(id); return read.call(file); })(file.arrayBuffer);
    const read = batch_reader(entries, 5, {batch_bytes: 7});
    assert.deepEqual(await Promise.all([0, 1, 2, 3].map(async (id) => text(await read(id)))), ['aaa\n', 'bbbbb\n', 'cc\n', 'd\n']);
    assert.deepEqual(alone, [1]);
});

test('a batch that reads back short is read file by file, and only the changed file is short', async () => {
    const entries = [entry('int a;\n'), entry('x\n', 5), entry('y;\n')];
    const read = batch_reader(entries, 64);
    assert.deepEqual(await Promise.all([0, 1, 2].map(async (id) => text(await read(id)))), ['int a;\n', 'x\n', 'y;\n']);
});
