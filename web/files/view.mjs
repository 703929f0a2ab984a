// The table of many files on the page: what was taken and left out, the
// run with its progress and its stop, the rows as they come (table_view.mjs),
// the class summed up and its rows filtered, a row chosen shown as a single
// file is, the table handed over as CSV and JSON, every output as a zip,
// and the table printed.
import {hand_over_file} from '../page/hand_over.mjs';
import {size_text} from '../page/store.mjs';
import {choose_files, found_in_folders} from './choice.mjs';
import {start_files_run} from './runs.mjs';
import {common_folder, make_columns, summed_up, table_csv, table_json} from './table.mjs';
import {make_table_view} from './table_view.mjs';
import {crc32, zip_parts} from './zip.mjs';

const announce_every = 5000;
// Progress is shown again at most this often: each change has the browser
// paint the page anew, which, a file at a time, took more than the runs.
const progress_every = 250;
const files_text = (count) => count.toLocaleString('en') + (count === 1 ? ' file' : ' files');

// el: the section's elements; status: the page's, to be heard by a screen
// reader; make_worker starts a worker of many files; at_once, how many run
// together; choose(row) shows a row's file as if chosen alone.
export function make_files_view({el, status, make_worker, at_once, choose})
{
    // The files offered, whether every one is taken or only those a
    // folder's walk takes, what the program said of each found in a folder
    // (null until it has), and whether the browser may have left some out.
    let choice = {entries: [], every: false, partial: false, fates: null};
    const table = make_table_view({el, status, choose, unfiltered: () => summary.unfilter()});
    const program = make_program(make_worker, (facts) => {
        table.set_columns(make_columns(facts.columns));
        show_legend(el, facts.columns);
    });
    const progress = make_progress(el, status);
    const summary = make_summary(el, status, table, () => program.summary());
    const outputs = make_outputs({el, status, make_worker, at_once, program, table});
    let run = null;

    // Nothing of a table before: its rows, status, summary and downloads.
    function clear()
    {
        run?.stop();
        outputs.stop();
        table.clear();
        summary.clear();
        el.region.hidden = true;
        el.legend_box.hidden = true;
        el.folder.hidden = true;
        el.stop.hidden = true;
        el.progress.hidden = true;
        el.status.textContent = '';
        el.csv.disabled = el.json.disabled = el.outputs.disabled = true;
    }

    function check()
    {
        clear();
        const taken = describe(el, choice, program.left_out());
        const folder = common_folder(taken);
        table.clear(folder);
        el.folder.hidden = folder === null;
        el.folder_name.textContent = folder ?? '';
        el.region.hidden = false;
        el.stop.hidden = false;
        el.progress.hidden = false;
        progress.start();
        let last = null;
        performance.mark('cfacts-files-run');
        run = start_files_run({
            make_worker, entries: taken, at_once, module: program.compiled(),
            on: {
                module: program.keep,
                row: (row) => {
                    table.place(row);
                    summary.add(row);
                    el.csv.disabled = el.json.disabled = false;
                },
                progress: (done) => {
                    last = done;
                    progress.show(done);
                },
                end: (stopped) => {
                    // The last rows are drawn before the run is said to be done;
                    // the legend comes after them, as WebKit lays out its columns
                    // again at each drawing of rows above it.
                    table.draw();
                    summary.show();
                    el.legend_box.hidden = false;
                    el.outputs.disabled = !table.rows().length;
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
        describe(el, choice, program.left_out());
        el.check.focus();
    });
    el.stop.addEventListener('click', () => run?.stop());
    const columns = () => table.columns();
    el.csv.addEventListener('click', () =>
        hand_over_file(new Blob([table_csv(columns(), table.rows())], {type: 'text/csv;charset=utf-8'}), 'cfacts-table.csv'));
    el.json.addEventListener('click', () =>
        hand_over_file(new Blob([table_json(columns(), table.rows())], {type: 'application/json'}), 'cfacts-table.json'));
    el.outputs.addEventListener('click', () => outputs.make());
    // A print holds every row, not a page of them.
    addEventListener('beforeprint', () => table.print(true));
    addEventListener('afterprint', () => table.print(false));

    return {
        // New files to check; partial: the browser gave a folder dropped in
        // a way that may leave files out. Those found in folders are taken
        // as the program's walk of a folder takes them, once it has said so.
        offer(entries, partial = false)
        {
            clear();
            const offered = {entries, every: false, partial, fates: null};
            choice = offered;
            el.section.hidden = false;
            const found = found_in_folders(entries).map((entry) => entry.path);
            if (!found.length) {
                program.prepare();
                offered.fates = [];
                describe(el, offered, {});
                el.check.focus();
                return;
            }
            el.note.textContent = 'Looking at the names of ' + files_text(entries.length) + '…';
            el.every.hidden = true;
            el.check.disabled = true;
            el.check.textContent = 'Check';
            program.fates_of(found).then((fates) => {
                if (choice !== offered)
                    return;
                offered.fates = fates;
                describe(el, offered, program.left_out());
                el.check.focus();
            }, (reason) => {
                el.note.textContent = 'The files cannot be checked in this browser: ' + reason + '.';
                status.announce(el.note.textContent);
            });
        },
        // The row shown again in the table, its path focused.
        show_row: (row) => table.show(row),
    };
}

// The program, compiled once for every run, with the table as it has it
// (worker/program.mjs's table_facts), told to on_table once; and what a
// folder's walk does with each name, asked of it. It is compiled as soon as
// files are chosen, so that a run starts at once when asked for; a run that
// compiles it itself hands it to keep.
function make_program(make_worker, on_table)
{
    let compiled = null;
    let facts = null;
    let worker = null;
    let asked = 0;
    const answers = new Map();  // by question, its promise's ends
    const keep = (module, table) => {
        compiled ??= module ?? null;
        if (!facts && table) {
            facts = table;
            on_table(table);
        }
    };
    // The worker that compiles the program and answers for names, while it
    // has something to do; it is let go once it has done it.
    let compiling = false;
    const done_with = () => {
        if (worker && !compiling && !answers.size) {
            worker.terminate();
            worker = null;
        }
    };
    const serving = () => {
        if (worker)
            return worker;
        worker = make_worker();
        worker.onmessage = ({data}) => {
            if (data.kind === 'module') {
                compiling = false;
                keep(data.module, data.table);
            } else if (data.kind === 'fates') {
                keep(null, data.table);
                answers.get(data.id).given(data.fates);
                answers.delete(data.id);
            } else if (data.kind === 'unavailable') {
                compiling = false;
                for (const {failed} of answers.values())
                    failed(data.reason);
                answers.clear();
            }
            done_with();
        };
        compiling = !compiled;
        worker.postMessage(compiled ? {kind: 'module', module: compiled} : {kind: 'compile'});
        return worker;
    };
    return {
        compiled: () => compiled,
        keep,
        // Compiled now, so that a run starts at once when asked for.
        prepare: () => compiled || serving(),
        left_out: () => facts?.left_out ?? {},
        summary: () => facts?.summary ?? [],
        // The fates of names, as a promise; the program is compiled first.
        fates_of(names)
        {
            const id = ++asked;
            const answer = new Promise((given, failed) => answers.set(id, {given, failed}));
            serving().postMessage({kind: 'names', id, names});
            return answer;
        },
    };
}

// Says what of choice is taken and what left out, and why (left_out: the
// program's words, by fate), and readies the buttons; the files taken.
function describe(el, {entries, every, partial, fates}, left_out)
{
    const {taken, left_out: counts} = choose_files(entries, fates, every);
    const reasons = Object.entries(counts).filter(([, count]) => count)
        .map(([fate, count]) => '; ' + files_text(count) + ' in the folder left out, as ' + left_out[fate][count === 1 ? 'one' : 'more']);
    el.note.textContent = files_text(taken.length) + ' taken' + reasons.join('') + '.' +
        (partial ? ' This browser hands over a folder dropped on a page opened from a file in a way that ' +
                   'leaves out some names, such as those holding a quote; to be sure of every file, choose the folder.' : '');
    el.every.hidden = !reasons.length;
    el.every.textContent = 'Take every file (' + files_text(entries.length) + ')';
    el.check.textContent = 'Check ' + files_text(taken.length);
    el.check.disabled = !taken.length;
    return taken;
}

// What each column holds, as the program says, and which can be below 0.
function show_legend(el, columns)
{
    el.legend.replaceChildren(...columns.flatMap(({name, meaning}) => {
        const term = document.createElement('dt');
        term.textContent = name;
        const said = document.createElement('dd');
        said.textContent = meaning;
        return [term, said];
    }));
    const below = columns.filter((column) => column.below_zero).map((column) => '“' + column.name + '”');
    el.below_zero.textContent = 'Some figures can be below 0: ' + below.slice(0, -1).join(', ') + ' and ' + below.at(-1) +
        ', each for the reason given with it below. Where the report says such a figure in words, its words are shown ' +
        'beside the number.';
}

// The line that sums the class up, each of its counts a button that shows
// only the rows it counts; summary_of() gives the program's summary.
function make_summary(el, status, table, summary_of)
{
    let items = [];   // the program's summary, each with its count
    let read = 0;     // the files with figures
    let chosen = null;

    function filter_by(item)
    {
        chosen = item;
        table.filter(item ? (row) => summed_up(item, row) : null);
        for (const button of el.summary.querySelectorAll('button'))
            button.setAttribute('aria-pressed', String(button.item === item));
        el.filtered.hidden = !item;
        if (item) {
            el.filtered_text.textContent = 'Only the ' + files_text(item.count) + ' ' + item.words + ' are shown.';
            status.announce(el.filtered_text.textContent);
        }
    }

    el.unfilter.addEventListener('click', () => {
        filter_by(null);
        status.announce('Every file is shown.');
        el.summary.querySelector('button:not(:disabled)')?.focus();
    });

    return {
        clear()
        {
            chosen = null;
            items = [];
            read = 0;
            el.summary_box.hidden = true;
            el.filtered.hidden = true;
        },
        add(row)
        {
            if (!items.length)
                items = summary_of().map((item) => ({...item, count: 0}));
            for (const item of items)
                item.count += summed_up(item, row);
            read += Boolean(row.figures);
        },
        show()
        {
            if (!items.length)
                return;
            el.summary_intro.textContent = 'Of the ' + files_text(read) + ' read:';
            el.summary.replaceChildren(...items.map((item) => {
                const entry = document.createElement('li');
                const button = document.createElement('button');
                button.type = 'button';
                button.item = item;
                button.textContent = files_text(item.count) + ' ' + item.words;
                button.setAttribute('aria-pressed', String(item === chosen));
                button.disabled = item.count === 0;
                button.addEventListener('click', () => filter_by(item === chosen ? null : item));
                entry.append(button);
                return entry;
            }));
            el.summary_box.hidden = false;
        },
        // The filter is let go, as when a row it hides is shown.
        unfilter: () => filter_by(null),
    };
}

// Every file's output in one zip, made again file by file as a chosen row
// is: only the outputs of the files in flight are held in the page's
// script, each kept as a Blob once it has come, which the browser may keep
// on disk.
function make_outputs({el, status, make_worker, at_once, program, table})
{
    let run = null;

    function say(text)
    {
        el.outputs_status.textContent = text;
        status.announce(text);
    }

    return {
        stop()
        {
            run?.stop();
            run = null;
            el.outputs_status.textContent = '';
        },
        make()
        {
            run?.stop();
            const rows = [...table.rows()];
            const entries = rows.map(({file, path, size}) => ({file, path, size}));
            const files = new Array(rows.length);
            el.outputs.disabled = true;
            say('Making the outputs of ' + files_text(rows.length) + '…');
            const made = start_files_run({
                make_worker, entries, at_once, module: program.compiled(), outputs: true,
                on: {
                    module: program.keep,
                    row: (row) => {
                        const bytes = row.output ?? new TextEncoder().encode(row.problem + '\n');
                        files[row.index] = {name: row.path + '.txt', size: bytes.length,
                                            crc: row.output ? row.crc : crc32(bytes), data: new Blob([bytes])};
                    },
                    progress: () => {},
                    end: (stopped) => {
                        if (run !== made)
                            return;
                        run = null;
                        el.outputs.disabled = false;
                        if (stopped) {
                            el.outputs_status.textContent = '';
                            return;
                        }
                        const parts = zip_parts(files);
                        if (!parts) {
                            say('The outputs are too many or too large for one zip; choose fewer files.');
                            return;
                        }
                        hand_over_file(new Blob(parts, {type: 'application/zip'}), 'cfacts-outputs.zip');
                        say('The outputs of ' + files_text(rows.length) + ' are in cfacts-outputs.zip, one a file, ' +
                            'each named by its path with ".txt" after it.');
                    },
                    cannot_run: (reason) => say('The outputs cannot be made in this browser: ' + reason + '.'),
                },
            });
            run = made;
        },
    };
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
