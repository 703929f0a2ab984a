// The table of many files on the page: what was taken and left out, the
// run with its progress and its stop, the rows as they come (table_view.mjs),
// a row chosen shown as a single file is, and the table handed over as CSV
// and JSON.
import {hand_over_file} from '../page/hand_over.mjs';
import {size_text} from '../page/store.mjs';
import {choose_files} from './choice.mjs';
import {start_files_run} from './runs.mjs';
import {table_csv, table_json} from './table.mjs';
import {make_table_view} from './table_view.mjs';

const announce_every = 5000;
// Progress is shown again at most this often: each change has the browser
// paint the page anew, which, a file at a time, took more than the runs.
const progress_every = 250;
const files_text = (count) => count.toLocaleString('en') + (count === 1 ? ' file' : ' files');

// el: the section's elements; status: the page's, to be heard by a screen
// reader; make_worker starts a worker of many files; at_once, how many run
// together; choose(file, path) shows one file as if chosen alone.
export function make_files_view({el, status, make_worker, at_once, choose})
{
    // The files offered, whether every one is taken or only the sources,
    // and whether the browser may have left some out.
    const choice = {entries: [], every: false, partial: false};
    const program = make_program(make_worker);
    const table = make_table_view({el, status, choose: (row) => choose(row.file, row.path)});
    const progress = make_progress(el, status);
    let run = null;

    function check()
    {
        run?.stop();
        const taken = describe(el, choice);
        table.clear();
        el.region.hidden = false;
        el.stop.hidden = false;
        el.progress.hidden = false;
        el.csv.disabled = el.json.disabled = true;
        progress.start();
        let last = null;
        performance.mark('cfacts-files-run');
        run = start_files_run({
            make_worker, entries: taken, at_once, module: program.compiled(),
            on: {
                module: program.keep,
                row: (row) => {
                    table.place(row);
                    el.csv.disabled = el.json.disabled = false;
                },
                progress: (done) => {
                    last = done;
                    progress.show(done);
                },
                end: (stopped) => {
                    // The last rows are drawn before the run is said to be done.
                    table.draw();
                    performance.mark('cfacts-files-done');
                    el.stop.hidden = true;
                    el.progress.hidden = true;
                    progress.show(last, {ended: true, stopped});
                },
                cannot_run: (reason) => {
                    el.status.textContent = 'The files cannot be checked in this browser: ' + reason + '.';
                    status.announce(el.status.textContent);
                },
            },
        });
    }

    el.check.addEventListener('click', check);
    el.every.addEventListener('click', () => {
        choice.every = true;
        describe(el, choice);
        el.check.focus();
    });
    el.stop.addEventListener('click', () => run?.stop());
    el.csv.addEventListener('click', () =>
        hand_over_file(new Blob([table_csv(table.rows())], {type: 'text/csv;charset=utf-8'}), 'cfacts-table.csv'));
    el.json.addEventListener('click', () =>
        hand_over_file(new Blob([table_json(table.rows())], {type: 'application/json'}), 'cfacts-table.json'));

    return {
        // New files to check; partial: the browser gave a folder dropped in
        // a way that may leave files out.
        offer(entries, partial = false)
        {
            run?.stop();
            Object.assign(choice, {entries, every: false, partial});
            program.compile_soon();
            el.section.hidden = false;
            describe(el, choice);
            el.check.focus();
        },
    };
}

// The program, compiled once for every run. It is compiled as soon as files
// are chosen, so that a run starts at once when asked for; a run that
// compiles it itself hands it to keep.
function make_program(make_worker)
{
    let compiled = null;
    let compiling = false;
    const keep = (module) => { compiled ??= module; };
    return {
        compiled: () => compiled,
        keep,
        compile_soon()
        {
            if (compiled || compiling)
                return;
            compiling = true;
            const worker = make_worker();
            worker.onmessage = ({data}) => {
                worker.terminate();
                compiling = false;
                if (data.kind === 'module')
                    keep(data.module);
            };
            worker.postMessage({kind: 'compile'});
        },
    };
}

// Says what of choice is taken and what left out, and readies the buttons;
// the files taken.
function describe(el, {entries, every, partial})
{
    const {taken, left_out} = choose_files(entries, every);
    el.note.textContent = files_text(taken.length) + ' taken' +
        (left_out ? '; ' + files_text(left_out) + ' in the folder left out, as their names do not end in ' +
                    '.c, .h, .cpp, .cc, .cxx or .hpp.' : '.') +
        (partial ? ' This browser hands over a folder dropped on a page opened from a file in a way that ' +
                   'leaves out some names, such as those holding a quote; to be sure of every file, choose the folder.' : '');
    el.every.hidden = !left_out;
    el.every.textContent = 'Take every file (' + files_text(entries.length) + ')';
    el.check.textContent = 'Check ' + files_text(taken.length);
    el.check.disabled = !taken.length;
    return taken;
}

// The run's progress in the section's status line, at most every
// progress_every ms but at its end; a screen reader hears it at most every
// announce_every ms, and at its end.
function make_progress(el, status)
{
    let heard = 0;
    let shown = -Infinity;
    let later = 0;

    function show(done, {ended = false, stopped = false} = {})
    {
        clearTimeout(later);
        const now = performance.now();
        if (!ended && now - shown < progress_every) {
            later = setTimeout(() => show(done), progress_every - (now - shown));
            return;
        }
        shown = now;
        el.progress.max = Math.max(done.bytes_total, 1);
        el.progress.value = done.bytes;
        const text = (stopped ? 'Stopped: ' : ended ? 'Done: ' : 'Checking: ') +
            done.files.toLocaleString('en') + ' of ' + files_text(done.files_total) + ', ' +
            size_text(done.bytes) + ' of ' + size_text(done.bytes_total) + (ended ? '.' : '…');
        el.status.textContent = text;
        if (ended || now - heard >= announce_every) {
            heard = now;
            status.announce(text);
        }
    }

    return {
        // A run starts: it is heard from its first progress.
        start() { heard = 0; },
        show,
    };
}
