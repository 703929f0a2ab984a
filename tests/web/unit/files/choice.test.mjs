// Which files of a choice are checked: from a folder, the C and C++
// sources and headers by their endings in any case; files chosen one by
// one all; every file when asked.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {choose_files, entries_of_drop, entries_of_list, is_source} from '../../../../web/files/choice.mjs';

test('a source is named .c, .h, .cpp, .cc, .cxx or .hpp, in any case', () => {
    for (const [name, expected] of [
        ['a.c', true], ['a.C', true], ['a.h', true], ['b.cpp', true], ['b.CPP', true], ['c.cc', true],
        ['d.cxx', true], ['e.hpp', true], ['E.HpP', true], ['test program1.cpp', true],
        ['a.txt', false], ['a.c.txt', false], ['a.hh', false], ['a.cp', false], ['c', false], ['a.', false],
        ['Makefile', false], ['a.c~', false], ['.c', true],
    ])
        assert.equal(is_source(name), expected, name);
});

const file = (name) => ({name, size: name.length});

test('from a folder only sources are taken, and the others counted; chosen files are all taken', () => {
    const entries = [
        {file: file('a.c'), path: 'class/a.c', in_folder: true},
        {file: file('notes.txt'), path: 'class/notes.txt', in_folder: true},
        {file: file('b.HPP'), path: 'class/x/b.HPP', in_folder: true},
        {file: file('readme'), path: 'readme', in_folder: false},
    ];
    const some = choose_files(entries);
    assert.deepEqual(some.taken.map((entry) => entry.path), ['class/a.c', 'class/x/b.HPP', 'readme']);
    assert.equal(some.left_out, 1);
    const every = choose_files(entries, true);
    assert.equal(every.taken.length, 4);
    assert.equal(every.left_out, 0);
});

test('files of a folder are named by their path in it, with their size when chosen', () => {
    const files = [{name: 'p.c', webkitRelativePath: 'class/ann/p.c', size: 3},
                   {name: 'p.c', webkitRelativePath: 'class/bob/p.c', size: 4}, {name: 'q.c', webkitRelativePath: '', size: 0}];
    assert.deepEqual(entries_of_list(files).map(({path, in_folder, size}) => [path, in_folder, size]),
                     [['class/ann/p.c', true, 3], ['class/bob/p.c', true, 4], ['q.c', false, 0]]);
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
    const {taken, left_out} = choose_files(entries);
    assert.deepEqual(taken.map((entry) => entry.path), ['readme.txt', 'class/a.c', 'class/b.c', 'class/x/c.h', 'loose.c']);
    assert.equal(left_out, 1);
});
