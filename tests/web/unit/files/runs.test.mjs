// A run over many files, with workers that answer as the test says: the
// program is compiled by the first worker only and handed to the others,
// each file goes to one worker with its pieces, the rows and progress come
// as the files end, and a stop ends every worker and keeps the rows done.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {start_files_run} from '../../../../web/files/runs.mjs';

function fake_workers()
{
    const made = [];
    const make_worker = () => {
        const worker = {said: [], ended: false, postMessage(data) { this.said.push(data); }, terminate() { this.ended = true; }};
        worker.answer = (data) => worker.onmessage({data});
        made.push(worker);
        return worker;
    };
    return {made, make_worker};
}

const entry = (path, text) => ({path, file: new Blob([text]), size: text.length, in_folder: true});
const settle = () => new Promise((done) => setTimeout(done, 10));

function watching()
{
    const seen = {rows: [], progress: [], ended: []};
    return {seen, on: {
        row: (row) => seen.rows.push([row.path, row.figures, row.problem]),
        progress: (done) => seen.progress.push([done.files, done.bytes, done.files_total, done.bytes_total]),
        end: (stopped) => seen.ended.push(stopped),
        cannot_run: (reason) => seen.ended.push('cannot run: ' + reason),
    }};
}

test('the first worker compiles, the others are handed its module, and every file is run once', async () => {
    const {made, make_worker} = fake_workers();
    const {seen, on} = watching();
    const entries = [entry('a.c', 'int a;\n'), entry('b.c', 'x\n'), entry('c.c', '')];
    start_files_run({make_worker, entries, at_once: 2, on});
    assert.equal(made.length, 1);
    assert.deepEqual(made[0].said, [{kind: 'compile'}]);
    made[0].answer({kind: 'module', module: 'the module'});
    assert.equal(made.length, 2);
    assert.deepEqual(made[1].said[0], {kind: 'module', module: 'the module'});
    // Each worker holds the file it runs and the next: 0 and 2, and 1.
    assert.deepEqual(made[0].said.filter((data) => data.kind === 'file'),
                     [{kind: 'file', id: 0, size: 7}, {kind: 'file', id: 2, size: 0}]);
    assert.deepEqual(made[1].said.filter((data) => data.kind === 'file'), [{kind: 'file', id: 1, size: 2}]);
    await settle();
    // Each file's bytes follow it, marked with it; the empty one has none.
    const pieces = (worker) => worker.said.filter((data) => data.kind === 'piece')
        .map(({id, at, bytes}) => [id, at, new TextDecoder().decode(bytes)]);
    assert.deepEqual(pieces(made[0]), [[0, 0, 'int a;\n']]);
    assert.deepEqual(pieces(made[1]), [[1, 0, 'x\n']]);
    made[1].answer({kind: 'row', id: 1, problem: 'it cannot be read: gone'});
    made[0].answer({kind: 'row', id: 0, figures: [1, 2]});
    made[0].answer({kind: 'row', id: 2, figures: [0, 0]});
    assert.deepEqual(seen.rows, [['b.c', null, 'it cannot be read: gone'], ['a.c', [1, 2], null], ['c.c', [0, 0], null]]);
    assert.deepEqual(seen.progress, [[0, 0, 3, 9], [1, 2, 3, 9], [2, 9, 3, 9], [3, 9, 3, 9]]);
    assert.deepEqual(seen.ended, [false]);
    assert.ok(made.every((worker) => worker.ended));
});

test('a stop ends every worker, keeps the rows done and hears no more', () => {
    const {made, make_worker} = fake_workers();
    const {seen, on} = watching();
    const run = start_files_run({make_worker, entries: ['a.c', 'b.c', 'c.c'].map((name) => entry(name, 'x\n')), at_once: 1, on});
    made[0].answer({kind: 'module', module: 'm'});
    made[0].answer({kind: 'row', id: 0, figures: [1]});
    run.stop();
    made[0].answer({kind: 'row', id: 1, figures: [1]});
    assert.deepEqual(seen.rows.map(([path]) => path), ['a.c']);
    assert.deepEqual(seen.ended, [true]);
    assert.ok(made[0].ended);
});

test('a program compiled by a run before is handed to every worker, and none compiles', () => {
    const {made, make_worker} = fake_workers();
    const {seen, on} = watching();
    start_files_run({make_worker, entries: [entry('a.c', 'x\n'), entry('b.c', 'y\n')], at_once: 2, module: 'kept', on});
    assert.equal(made.length, 2);
    assert.ok(made.every((worker) => worker.said[0].kind === 'module' && worker.said[0].module === 'kept'));
    assert.ok(made.every((worker) => !worker.said.some((data) => data.kind === 'compile')));
    made[0].answer({kind: 'row', id: 0, figures: [1]});
    made[1].answer({kind: 'row', id: 1, figures: [1]});
    assert.deepEqual(seen.ended, [false]);
});

test('no files end at once; a browser that cannot compile the program is told', () => {
    const none = watching();
    start_files_run({make_worker: fake_workers().make_worker, entries: [], at_once: 4, on: none.on});
    assert.deepEqual(none.seen.ended, [false]);
    const {made, make_worker} = fake_workers();
    const {seen, on} = watching();
    start_files_run({make_worker, entries: [entry('a.c', 'x\n')], at_once: 4, on});
    made[0].answer({kind: 'unavailable', reason: 'no WebAssembly'});
    assert.deepEqual(seen.ended, [true, 'cannot run: no WebAssembly']);
});

test('once a file\'s row has come, none of its pieces still being read is sent', async () => {
    const {made, make_worker} = fake_workers();
    const {seen, on} = watching();
    // Two pieces of 8 MiB, both read at once.
    const large = {path: 'large.c', file: new Blob([new Uint8Array(9 << 20).fill(10)]), size: 9 << 20, in_folder: false};
    start_files_run({make_worker, entries: [large, entry('b.c', 'x\n')], at_once: 1, module: 'kept', on});
    made[0].answer({kind: 'row', id: 0, problem: 'it cannot be read: gone'});
    await settle();
    assert.deepEqual(made[0].said.filter((data) => data.kind === 'piece').map(({id, at}) => [id, at]), [[1, 0]]);
    assert.deepEqual(seen.rows.map(([path]) => path), ['large.c']);
});
