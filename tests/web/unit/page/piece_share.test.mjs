// Pieces handed from a job to a slower one beside it: each piece the
// leader is done with goes to the follower, waited for when it comes
// first, kept a few at a time when it comes later; what is not kept, or
// not yet come when the leader stops, the follower must read itself.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {make_piece_share} from '../../../../web/page/piece_share.mjs';

const piece = (text) => new TextEncoder().encode(text).buffer;
const text = (buffer) => buffer && new TextDecoder().decode(buffer);

test('a piece asked for before the leader is done with it is waited for; one done with before is kept', async () => {
    const share = make_piece_share(2);
    const early = share.ask(0);
    share.done_with(0, piece('ab'));
    share.done_with(2, piece('cd'));
    assert.equal(text(await early), 'ab');
    assert.equal(text(await share.ask(2)), 'cd');
});

test('past the pieces it may keep, a piece is let go and the follower reads it itself', async () => {
    const share = make_piece_share(2);
    for (const [at, bytes] of [[0, 'ab'], [2, 'cd'], [4, 'ef']])
        share.done_with(at, piece(bytes));
    assert.deepEqual(await Promise.all([0, 2, 4].map(async (at) => text(await share.ask(at)))), ['ab', 'cd', null]);
    // Room is made as the follower takes: the next is kept again.
    share.done_with(6, piece('gh'));
    assert.equal(text(await share.ask(6)), 'gh');
});

test('when the leader stops, what the follower waits for and what never came are its own to read', async () => {
    const share = make_piece_share(2);
    share.done_with(0, piece('ab'));
    const waiting = share.ask(2);
    share.end();
    assert.equal(await waiting, null);
    assert.equal(await share.ask(4), null);
    assert.equal(text(await share.ask(0)), 'ab', 'a piece kept is still given');
});
