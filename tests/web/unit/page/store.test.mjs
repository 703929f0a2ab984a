// The output's store: bytes read across the pieces they came in.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {add_piece, byte_at, bytes_of, find_byte, new_store, piece_of, size_text} from '../../../../web/page/store.mjs';

const bytes = (text) => new TextEncoder().encode(text);
const text = (array) => new TextDecoder().decode(array);

// "abc" "" "defg" "h": the empty piece is not kept.
function three_pieces()
{
    const store = new_store();
    for (const piece of ['abc', '', 'defg', 'h'])
        add_piece(store, bytes(piece));
    return store;
}

test('the pieces are kept in order, an empty one left out', () => {
    const store = three_pieces();
    assert.equal(store.size, 8);
    assert.deepEqual(store.starts, [0, 3, 7]);
    assert.deepEqual([0, 2, 3, 6, 7].map((at) => piece_of(store, at)), [0, 0, 1, 1, 2]);
    assert.equal(String.fromCharCode(byte_at(store, 6)), 'g');
});

test('bytes are read within a piece and across pieces', () => {
    const store = three_pieces();
    for (const [from, to, expected] of [[0, 3, 'abc'], [1, 2, 'b'], [3, 7, 'defg'], [2, 4, 'cd'], [0, 8, 'abcdefgh'],
                                        [6, 8, 'gh'], [5, 5, '']])
        assert.equal(text(bytes_of(store, from, to)), expected, `[${from}, ${to})`);
    // Within one piece nothing is copied.
    assert.equal(bytes_of(store, 3, 5).buffer, store.pieces[1].buffer);
});

test('a byte is found from where the search starts, up to where it ends', () => {
    const store = new_store();
    for (const piece of ['a\nb', 'cd', 'e\nf\n'])
        add_piece(store, bytes(piece));
    const nl = 10;
    assert.equal(find_byte(store, nl, 0, store.size), 1);
    assert.equal(find_byte(store, nl, 2, store.size), 6);
    assert.equal(find_byte(store, nl, 7, store.size), 8);
    assert.equal(find_byte(store, nl, 2, 6), 6, 'none before the end: the end');
    assert.equal(find_byte(store, nl, 9, 9), 9);
});

test('sizes are said in bytes below a megabyte, else in megabytes', () => {
    assert.equal(size_text(0), '0 bytes');
    assert.equal(size_text(999999), '999999 bytes');
    assert.equal(size_text(28889583), '28.9 MB');
});
