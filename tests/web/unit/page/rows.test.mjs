// The row index: a row is a line, or at most `longest` bytes of a longer
// one, never cut inside a UTF-8 character, whatever the pieces.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {make_row_index} from '../../../../web/page/rows.mjs';
import {add_piece, bytes_of, new_store} from '../../../../web/page/store.mjs';

// The store of text in pieces of piece_size bytes.
function stored(text, piece_size = 7)
{
    const all = Buffer.from(text);
    const store = new_store();
    for (let at = 0; at < all.length; at += piece_size)
        add_piece(store, new Uint8Array(all.subarray(at, at + piece_size)));
    return store;
}

function rows_of(store, end, longest, budget = 1 << 20)
{
    const index = make_row_index(store, end, longest);
    while (!index.step(budget))
        ;
    const rows = [];
    for (let row = 0; row < index.count(); ++row)
        rows.push(Buffer.from(bytes_of(store, ...index.span(row))).toString());
    return rows;
}

test('lines are rows, their newlines left out, the last one with or without', () => {
    const text = 'one\ntwo\n\nthree';
    assert.deepEqual(rows_of(stored(text), Buffer.byteLength(text)), ['one', 'two', '', 'three']);
    assert.deepEqual(rows_of(stored('a\nb\n'), 4), ['a', 'b']);
    assert.deepEqual(rows_of(stored(''), 0), []);
});

test('rows end where the indexed part ends, though more follows', () => {
    // The echo ends where the report starts.
    const text = '1-a\n2-b\n\n\n\nBASIC';
    assert.deepEqual(rows_of(stored(text), 8), ['1-a', '2-b']);
});

test('a long line is cut into rows of at most longest bytes, back to a character\'s first byte', () => {
    const cases = [
        // 10 a's: 4 + 4 + 2.
        ['aaaaaaaaaa\n', 4, ['aaaa', 'aaaa', 'aa']],
        // "é" is two bytes: at 4 bytes "aaaé" would cut it, so the row is "aaa".
        ['aaaééé\n', 4, ['aaa', 'éé', 'é']],
        // "€" is three bytes, "𝄞" four.
        ['a€€\n', 5, ['a€', '€']],
        ['ab𝄞c\n', 4, ['ab', '𝄞', 'c']],
        ['𝄞𝄞\n', 6, ['𝄞', '𝄞']],
    ];
    for (const [text, longest, expected] of cases)
        assert.deepEqual(rows_of(stored(text), Buffer.byteLength(text), longest), expected, text);
});

test('rows of 4096 bytes of a 5,000-byte line of two-byte characters, one byte in', () => {
    // "x", then 2,500 "é": 5,001 bytes. A row of 4,096 bytes from byte 0
    // would end inside the 2,048th "é" (bytes 4,095 and 4,096): it ends before it.
    const text = 'x' + 'é'.repeat(2500) + '\n';
    const rows = rows_of(stored(text, 4000), Buffer.byteLength(text), 4096);
    assert.deepEqual(rows, ['x' + 'é'.repeat(2047), 'é'.repeat(453)]);
    assert.ok(!rows.join('').includes('\ufffd'));
});

test('a line of exactly longest bytes is one row, its newline no row of its own', () => {
    // The echo's rows are 4,096 bytes at most: a line of 4,096 is one row,
    // one of 4,097 is two (4,096 and 1), one of 8,192 two of 4,096.
    for (const [length, expected] of [[4095, [4095]], [4096, [4096]], [4097, [4096, 1]], [8192, [4096, 4096]]]) {
        const text = 'a'.repeat(length) + '\nnext\n';
        for (const piece_size of [7, 4096, 1 << 20]) {
            const rows = rows_of(stored(text, piece_size), text.length, 4096);
            assert.deepEqual(rows.map((row) => row.length), [...expected, 4], `a line of ${length}, pieces of ${piece_size}`);
            assert.equal(rows.at(-1), 'next');
        }
        // The same line last, with and without its newline.
        for (const last of ['a'.repeat(length) + '\n', 'a'.repeat(length)])
            assert.deepEqual(rows_of(stored(last), last.length, 4096).map((row) => row.length), expected, `${length} last`);
    }
});

test('indexing a slice at a time finds the same rows', () => {
    const text = 'int a;\n'.repeat(100) + 'y'.repeat(50) + '\nlast';
    const end = Buffer.byteLength(text);
    const whole = rows_of(stored(text), end, 16);
    for (const budget of [1, 5, 64])
        assert.deepEqual(rows_of(stored(text), end, 16, budget), whole, `budget ${budget}`);
    assert.equal(whole.length, 100 + 4 + 1);
});
