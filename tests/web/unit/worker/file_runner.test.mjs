// A worker of a table of files, with a program that counts the bytes it
// reads: the files run one after another, each a fresh instance; a file
// whose piece could not be read is a row that says why; and a piece that
// comes after its file has ended is let go, the next file run as ever.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {serve_files} from '../../../../web/worker/file_runner.mjs';

const bytes = (text) => new TextEncoder().encode(text);

// An instance of a program that reads its input to its end, or fails at a
// piece that could not be read, and gives the number of bytes read as its
// one figure.
async function create_counter(io)
{
    return {
        async ccall(entry) {
            assert.equal(entry, 'cfacts_run_figures');
            let read = 0;
            for (;;) {
                const got = io.cfacts_input(4096);
                if (got === undefined) {
                    await io.cfacts_input_wait();
                } else if (got === null) {
                    io.printErr('cfacts: the input: cannot be read');
                    throw Object.assign(new Error('exit'), {name: 'ExitStatus', status: 1});
                } else if (!got.length) {
                    io.cfacts_output(bytes('counted\n'));
                    io.cfacts_figures([read]);
                    return 0;
                } else {
                    read += got.length;
                }
            }
        },
    };
}

function serving()
{
    const said = [];
    globalThis.postMessage = (data) => said.push(data);
    globalThis.onmessage = null;
    serve_files(create_counter, () => new Uint8Array(0));
    const tell = (data) => globalThis.onmessage({data});
    const rows = async (count) => {
        while (said.filter((data) => data.kind === 'row').length < count)
            await new Promise((later) => setTimeout(later, 1));
        return said.filter((data) => data.kind === 'row');
    };
    return {said, tell, rows};
}

test('files run one after another, and one whose piece could not be read says why', async () => {
    const {tell, rows} = serving();
    await tell({kind: 'module', module: 'compiled'});
    await tell({kind: 'file', id: 0, size: 7});
    await tell({kind: 'file', id: 1, size: 5});
    await tell({kind: 'piece', id: 1, at: 0, bytes: null, reason: 'it changed after it was chosen'});
    await tell({kind: 'piece', id: 0, at: 0, bytes: bytes('int a;\n')});
    assert.deepEqual(await rows(2), [
        {kind: 'row', id: 0, figures: [7], output_size: 8},
        {kind: 'row', id: 1, problem: 'it cannot be read: it changed after it was chosen'},
    ]);
});

test('a piece that comes after its file has ended is let go', async () => {
    const {tell, rows} = serving();
    await tell({kind: 'module', module: 'compiled'});
    await tell({kind: 'file', id: 0, size: 20});
    await tell({kind: 'piece', id: 0, at: 0, bytes: null, reason: 'gone'});
    assert.deepEqual(await rows(1), [{kind: 'row', id: 0, problem: 'it cannot be read: gone'}]);
    // The piece read ahead of the program, come late.
    await assert.doesNotReject(tell({kind: 'piece', id: 0, at: 8, bytes: bytes('int b;\n')}));
    await tell({kind: 'file', id: 1, size: 2});
    await tell({kind: 'piece', id: 1, at: 0, bytes: bytes('x\n')});
    assert.deepEqual((await rows(2))[1], {kind: 'row', id: 1, figures: [2], output_size: 8});
});
