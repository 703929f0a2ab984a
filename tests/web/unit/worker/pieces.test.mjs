// The worker's side of the input and the output: the program takes the
// input as its pieces come, waiting for a late one, failing at one that
// could not be read, giving each back once taken if asked; its output goes
// on in pieces that grow.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {make_input} from '../../../../web/worker/input_pieces.mjs';
import {make_output} from '../../../../web/worker/output_pieces.mjs';

const bytes = (text) => new TextEncoder().encode(text);
const text = (array) => array && new TextDecoder().decode(array);

// A read of at most room bytes, as the program makes it: what can be taken
// now, else a wait for the piece and a try again.
async function read(input, room)
{
    for (;;) {
        const got = input.take_now(room);
        if (got !== undefined)
            return got;
        await input.wait();
    }
}

test('reads stop where a piece ends and end with the input', async () => {
    const taken = [];
    const input = make_input(7, (at) => taken.push(at));
    input.arrive(0, bytes('abcd'));
    input.arrive(4, bytes('efg'));
    assert.equal(text(await read(input, 3)), 'abc');
    assert.equal(text(await read(input, 3)), 'd', 'short where the piece ends');
    assert.equal(text(await read(input, 10)), 'efg');
    assert.equal(text(await read(input, 10)), '', 'nothing at the end');
    assert.deepEqual(taken, [4, 7]);
});

test('each piece is given back once it is all taken, at the next read, the last at the end', async () => {
    const spent = [];
    const input = make_input(7, () => {}, (at, piece) => spent.push([at, text(piece)]));
    input.arrive(0, bytes('abcd'));
    input.arrive(4, bytes('efg'));
    const first = await read(input, 4);
    assert.deepEqual(spent, [], 'not while what was taken from it may be in use');
    assert.equal(text(first), 'abcd');
    assert.equal(text(await read(input, 2)), 'ef');
    assert.deepEqual(spent, [[0, 'abcd']]);
    assert.equal(text(await read(input, 2)), 'g');
    assert.equal(text(await read(input, 2)), '');
    assert.deepEqual(spent, [[0, 'abcd'], [4, 'efg']]);
});

test('a piece that comes late is waited for, and one that comes early is kept', async () => {
    const input = make_input(6, () => {});
    assert.equal(input.take_now(10), undefined, 'nothing to take yet');
    const first = read(input, 10);
    let done = false;
    first.then(() => { done = true; });
    await new Promise((resume) => setTimeout(resume, 10));
    assert.equal(done, false, 'the read waits');
    input.arrive(3, bytes('def'));
    input.arrive(0, bytes('abc'));
    assert.equal(text(await first), 'abc');
    assert.equal(text(await read(input, 10)), 'def');
});

test('a piece that could not be read fails the read that meets it, and every read after', async () => {
    const input = make_input(9, () => {});
    input.arrive(0, bytes('abc'));
    input.arrive(3, null);
    assert.equal(text(await read(input, 10)), 'abc');
    assert.equal(await read(input, 10), null);
    input.arrive(6, bytes('ghi'));
    assert.equal(await read(input, 10), null);
});

test('an empty input has nothing to read and waits for nothing', async () => {
    assert.equal(text(await read(make_input(0, () => {}), 10)), '');
});

test('the output goes on in pieces that double from the first, up to the largest, and the rest at the end', () => {
    const sent = [];
    const output = make_output((piece) => sent.push(text(piece)), {first: 2, largest: 4});
    output.write(bytes('abcde'));
    output.write(bytes('fghijklmn'));
    assert.deepEqual(sent, ['ab', 'cdef', 'ghij', 'klmn']);
    assert.equal(output.size(), 14);
    assert.equal(text(output.rest()), '');
    output.write(bytes('op'));
    assert.equal(output.size(), 16);
    assert.equal(text(output.rest()), 'op');
});
