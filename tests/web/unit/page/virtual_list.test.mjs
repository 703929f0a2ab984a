// The wheel over a long list: it moves the list by rows, three a step of
// 100 pixels, a line or a page a step in those modes; at the first row
// going up, at the last going down, or sideways, it is the page's.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {wheel_move} from '../../../../web/page/virtual_list.mjs';

const pixels = 0;
const lines = 1;
const pages = 2;
const wheel = (deltaY, {deltaMode = pixels, deltaX = 0, ctrlKey = false} = {}) => ({deltaY, deltaMode, deltaX, ctrlKey});

test('the wheel moves the list by rows, and is left to the page at either end, sideways and zooming', () => {
    const list = {last: 100, in_sight: 20, rest: 0};
    // The event, the list's top row; whether the list keeps it, the rows it moves by.
    for (const [event, top_row, kept, by, what] of [
        [wheel(100), 50, true, 3, 'a step of 100 pixels'],
        [wheel(-100), 50, true, -3, 'up'],
        [wheel(2, {deltaMode: lines}), 50, true, 2, 'two lines'],
        [wheel(1, {deltaMode: pages}), 50, true, 20, 'a page'],
        [wheel(100), 99, true, 3, 'the row before the last'],
        [wheel(100), 100, false, 0, 'down at the last row'],
        [wheel(1, {deltaMode: lines}), 100, false, 0, 'a line down at the last row'],
        [wheel(-100), 100, true, -3, 'up at the last row'],
        [wheel(-100), 0, false, 0, 'up at the first row'],
        [wheel(100), 0, true, 3, 'down at the first row'],
        [wheel(10, {deltaX: 40}), 50, false, 0, 'sideways'],
        [wheel(100, {ctrlKey: true}), 50, false, 0, 'zooming'],
    ]) {
        const step = wheel_move(event, {...list, top_row});
        assert.deepEqual([step.kept, step.by], [kept, by], what);
    }
});

test('a list of one screen leaves the wheel to the page both ways', () => {
    for (const deltaY of [100, -100])
        assert.equal(wheel_move(wheel(deltaY), {top_row: 0, last: 0, in_sight: 20, rest: 0}).kept, false, String(deltaY));
});

test('small steps add up to whole rows, and what is left is dropped at an end but kept sideways', () => {
    let rest = 0;
    const moved = [];
    // A trackpad's steps of 10 pixels, 0.3 rows each.
    for (let step = 0; step < 7; ++step) {
        const got = wheel_move(wheel(10), {top_row: 50, last: 100, in_sight: 20, rest});
        assert.equal(got.kept, true);
        moved.push(got.by);
        rest = got.rest;
    }
    assert.deepEqual(moved, [0, 0, 0, 1, 0, 0, 1]);
    assert.ok(Math.abs(rest - 0.1) < 1e-9, String(rest));
    assert.equal(wheel_move(wheel(1, {deltaX: 5}), {top_row: 50, last: 100, in_sight: 20, rest}).rest, rest);
    assert.equal(wheel_move(wheel(10), {top_row: 100, last: 100, in_sight: 20, rest}).rest, 0);
});
