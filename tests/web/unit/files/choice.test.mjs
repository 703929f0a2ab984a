// Which files of a choice are checked: from a folder, the C and C++
// sources and headers by their endings in any case; files chosen one by
// one all; every file when asked.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {choose_files, entries_of_drop, entries_of_list, found_in_folders} from '../../../../web/files/choice.mjs';

const file = (name) => ({name, size: name.length});

// The fates are the program's, for the files found in folders only.
test('from a folder only the files the program takes are taken, the others counted by why; chosen files are all taken', () => {
    const entries = [
        {file: file('a.c'), path: 'class/a.c', in_folder: true},
        {file: file('notes.txt'), path: 'class/notes.txt', in_folder: true},
        {file: file('readme'), path: 'readme', in_folder: false},
        {file: file('._a.c'), path: 'class/._a.c', in_folder: true},
        {file: file('b.HPP'), path: 'class/x/b.HPP', in_folder: true},
        {file: file('.x'), path: 'class/.git/x', in_folder: true},
    ];
    assert.deepEqual(found_in_folders(entries).map((entry) => entry.path),
                     ['class/a.c', 'class/notes.txt', 'class/._a.c', 'class/x/b.HPP', 'class/.git/x']);
    const fates = ['taken', 'not_source', 'hidden', 'taken', 'hidden'];
    const some = choose_files(entries, fates);
    assert.deepEqual(some.taken.map((entry) => entry.path), ['class/a.c', 'readme', 'class/x/b.HPP']);
    assert.deepEqual(some.left_out, {not_source: 1, hidden: 2});
    const every = choose_files(entries, fates, true);
    assert.equal(every.taken.length, 6);
    assert.deepEqual(every.left_out, {not_source: 0, hidden: 0});
});

test('files of a folder are named by their path in it, with their size when chosen; files chosen together as they came', () => {
    const files = [{name: 'p.c', webkitRelativePath: 'class/ann/p.c', size: 3},
                   {name: 'p.c', webkitRelativePath: 'class/bob/p.c', size: 4}, {name: 'q.c', webkitRelativePath: '', size: 0}];
    assert.deepEqual(entries_of_list(files).map(({path, in_folder, size}) => [path, in_folder, size]),
                     [['class/ann/p.c', true, 3], ['class/bob/p.c', true, 4], ['q.c', false, 0]]);
    const chosen = [{name: 'b.c', webkitRelativePath: '', size: 1}, {name: 'a.c', webkitRelativePath: '', size: 1}];
    assert.deepEqual(entries_of_list(chosen).map(({path}) => path), ['b.c', 'a.c']);
});

// As a folder dropped is walked: each folder's names in order, a folder's
// files where its name falls among its neighbours' ("ann" before "ann.c").
test('a folder chosen is listed in name order, folder by folder, whatever order the browser gives', () => {
    const paths = ['class/bob/p.c', 'class/ann.c', 'class/B.c', 'class/ann/x.c', 'class/ann/a b.c', 'class/a.c'];
    const files = paths.map((path) => ({name: path.split('/').at(-1), webkitRelativePath: path, size: 1}));
    assert.deepEqual(entries_of_list(files).map(({path}) => path),
                     ['class/B.c', 'class/a.c', 'class/ann/a b.c', 'class/ann/x.c', 'class/ann.c', 'class/bob/p.c']);
});

// A drop's entries as a browser gives them: a file's, and a folder's, whose
// reader hands over its entries a batch at a time, then none.
const file_entry = (full_path) => {
    const name = full_path.split('/').at(-1);
    return {isFile: true, isDirectory: false, name, fullPath: full_path, file: (got) => got(file(name))};
};
const folder_entry = (full_path, ...batches) => ({
    isFile: false, isDirectory: true, name: full_path.split('/').at(-1), fullPath: full_path,
    createReader: () => {
        const left = [...batches, []];
        return {readEntries: (got) => got(left.shift())};
    },
});

test('files dropped beside a folder are taken whatever their names; the folder\'s files are filtered, in name order', async () => {
    const folder = folder_entry('/class', [file_entry('/class/notes.txt'), file_entry('/class/b.c')],
                                [file_entry('/class/a.c'), folder_entry('/class/x', [file_entry('/class/x/c.h')])]);
    const contents = [file_entry('/readme.txt'), folder, file_entry('/loose.c')]
        .map((entry) => ({entry, handle: Promise.resolve(null)}));
    const {entries, partial} = await entries_of_drop(contents, []);
    assert.equal(partial, false);
    assert.deepEqual(entries.map(({path, in_folder}) => [path, in_folder]), [
        ['readme.txt', false], ['class/a.c', true], ['class/b.c', true], ['class/notes.txt', true], ['class/x/c.h', true],
        ['loose.c', false],
    ]);
    assert.deepEqual(found_in_folders(entries).map(({path}) => path), ['class/a.c', 'class/b.c', 'class/notes.txt', 'class/x/c.h']);
    const {taken, left_out} = choose_files(entries, ['taken', 'taken', 'not_source', 'taken']);
    assert.deepEqual(taken.map((entry) => entry.path), ['readme.txt', 'class/a.c', 'class/b.c', 'class/x/c.h', 'loose.c']);
    assert.deepEqual(left_out, {not_source: 1, hidden: 0});
});
