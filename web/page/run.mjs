// One run of the program on an input, from choosing it to its output shown
// and offered, then explained. A new input ends the run before it: nothing
// its workers say after that is looked at.
import {read_row, unlisted_note} from '../why/figures.mjs';
import {piece_record, read_summary} from '../why/records.mjs';
import {start_job} from './jobs.mjs';
import {make_piece_share} from './piece_share.mjs';
import {make_row_index} from './rows.mjs';
import {in_slices} from './schedule.mjs';
import {bytes_of, new_store, size_text} from './store.mjs';

const decoder = new TextDecoder();
// An echo row is a line, or at most this many bytes of a longer one.
const longest_row = 4096;
// With cores to spare, the explanation runs beside the program, on the
// pieces read for it, a few of which wait for it; else after it.
const explain_beside = (navigator.hardwareConcurrency || 1) >= 4;
const pieces_kept = 4;

// parts: what the page is made of (see web/main.mjs); the run's input, what
// it is called, and a note to add to its status line. The run returned is
// {what, note, store, echo_end, live, stop()}, and once its output is shown,
// report_text and report_skipped, the newlines before the report.
export function start_run(parts, input, what, note = '')
{
    const run = {what, note, store: new_store(), echo_end: null, live: true, jobs: []};
    run.stop = () => {
        run.live = false;
        for (const job of run.jobs)
            job.stop();
    };
    performance.mark('cfacts-run');
    clear_page(parts, run);
    const share = explain_beside ? make_piece_share(pieces_kept) : null;
    let explained = null;
    run.jobs.push(start_job({
        worker: parts.workers.take(), input, entry: 'cfacts_run', store: run.store, live: () => run.live, leads: share,
        on: {
            taken: (read, size) => show_progress(parts, run, read, size),
            report: (at) => { run.echo_end = at; },
            done: (result) => output_ready(parts, run, input, result, explained),
            failed: (data) => {
                explained?.drop();
                run_failed(parts, run, data);
            },
        },
    }));
    // The explanation's worker makes its program ready meanwhile.
    parts.workers.ready_next();
    explained = share ? start_explanation(parts, run, input, share) : null;
    return run;
}

// Nothing of the run before stays on the page.
function clear_page({hand_over, copy, report, explanation, echo_list, read_list, status, progress}, {what, note})
{
    hand_over.clear();
    copy.disabled = true;
    report.textContent = '';
    report.removeAttribute('tabindex');
    explanation.clear();
    echo_list.show(null);
    read_list.show(null);
    status.show('Checking ' + what + '…' + note);
    progress.hidden = false;
    progress.removeAttribute('value');
}

function show_progress({progress, status}, {what}, read, size)
{
    progress.max = size;
    progress.value = read;
    status.show('Checking ' + what + ': ' + size_text(read) + ' of ' + size_text(size) + ' read…', {progress: true});
}

function run_failed(parts, {what}, data)
{
    const {workers, progress, status} = parts;
    workers.ready_next();
    progress.hidden = true;
    if (data.kind === 'unavailable')
        parts.cannot_run(data.reason);
    else
        status.error('The run on ' + what + ' failed: ' + String(data.reason).replace(/\.+$/, '') + '.' +
                     (/memory|allocat/i.test(data.reason) ? ' The page is short of memory: close other tabs and try again.' : ''));
}

// The program has ended: its output is shown and offered, what the run
// ended with said, and the output explained, after it or beside it
// (explained, if any, started with the run).
function output_ready(parts, run, input, result, explained)
{
    const {progress, workers, hand_over} = parts;
    progress.hidden = true;
    // Without a report, as when the input could not be read to its end, all is echo.
    run.echo_end ??= run.store.size;
    performance.mark('cfacts-output-ready');
    // Explained after the output, or beside it, and shown once the report is.
    const explaining = result.status === 0 ? explained ?? start_explanation(parts, run, input, null) : null;
    if (!explaining)
        explained?.drop();
    // The next run's worker, made ready now that this one's are busy.
    workers.ready_next();
    show_report(parts, run);
    explaining?.shown();
    hand_over.offer(run, explaining?.settled);
    say_ended(parts, run, result);
    show_echo(parts, run);
}

// The report's opening newlines stay in the download only.
function show_report({report, copy}, run)
{
    const {store, echo_end} = run;
    const printed = decoder.decode(bytes_of(store, echo_end, store.size));
    run.report_text = printed.replace(/^\n+/, '');
    run.report_skipped = printed.length - run.report_text.length;
    report.textContent = run.report_text;
    if (run.report_text)
        report.setAttribute('tabindex', '0');
    copy.disabled = false;
}

function say_ended({status}, {what, note, store}, {status: exit_status, errors, read_failed})
{
    if (exit_status === 0) {
        status.show('Done: ' + what + ', ' + size_text(store.size) + ' of output.' + note);
    } else if (read_failed) {
        status.error(what + ' changed or vanished while it was being read, so it could not be read ' +
                     'to its end. The output shows what was read before that; choose the file again ' +
                     'to check it as it is now.');
    } else {
        status.error(errors || 'cfacts ended with status ' + exit_status + '.');
    }
}

// Indexes rows a slice at a time, while the run is live, then shows in
// list what rows() makes of them.
function show_rows({soon}, run, list, waiting, index, rows)
{
    list.show(null, waiting);
    in_slices(soon, {step: index.step, live: () => run.live, done: () => list.show(rows())});
}

function show_echo(parts, run)
{
    const {store, echo_end} = run;
    if (!echo_end)
        return;
    const rows = make_row_index(store, echo_end, longest_row);
    show_rows(parts, run, parts.echo_list, 'Making the accepted lines ready to view…', rows, () => ({
        count: rows.count(),
        text: (row) => decoder.decode(bytes_of(store, ...rows.span(row))),
    }));
}

// Why the report says what it says: a second worker reads the input
// again through the program's own explanation, taking the pieces read
// for the program from share, if any. It is shown once it has ended
// and shown() says that the program's output is shown; settled
// settles then, or when it is dropped.
function start_explanation(parts, run, input, share)
{
    const store = new_store();
    let ended = null;
    let asked = false;
    let settle;
    const settled = new Promise((resolve) => { settle = resolve; });
    const show = () => {
        if (!ended || !asked)
            return;
        settle();
        show_explanation(parts, run, store, ended);
    };
    const job = start_job({
        worker: parts.workers.take(), input, entry: 'cfacts_explain', store, live: () => run.live, follows: share,
        on: {
            done(result) {
                ended = result;
                show();
            },
            failed(data) {
                ended = {reason: data.reason};
                show();
            },
        },
    });
    run.jobs.push(job);
    return {
        drop()
        {
            job.stop();
            settle();
        },
        settled,
        shown()
        {
            asked = true;
            parts.explanation.working();
            show();
        },
    };
}

// The explanation in store, as its run ended: shown, or why it cannot be.
function show_explanation(parts, run, store, {status, errors, read_failed, reason})
{
    if (reason !== undefined || status !== 0 || read_failed)
        return parts.explanation.failed(reason ?? (read_failed ? 'the file changed while it was read'
                                                               : errors || 'status ' + status));
    const ex = read_summary(store);
    performance.mark('cfacts-explanation-ready');
    parts.explanation.show(ex, run.report_text, run.report_skipped);
    show_pieces(parts, run, ex);
}

// The file's lines as read, from the pieces' records.
function show_pieces(parts, run, ex)
{
    const records = make_row_index(ex.store, ex.summary_at);
    show_rows(parts, run, parts.read_list, 'Making the lines as read ready to view…', records, () => {
        const count = records.count();
        return {
            count: count + (ex.unlisted ? 1 : 0),
            text: (row) => row < count ? read_row(ex, piece_record(ex, records.span(row)[0])) : unlisted_note(ex),
        };
    });
}
