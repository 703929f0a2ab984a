// One run of the program on an input, from choosing it to its output shown
// and offered, then explained. A new input ends the run before it: nothing
// its workers say after that is looked at.
import {read_row, unlisted_note} from '../why/figures.mjs';
import {start_job} from './jobs.mjs';
import {make_piece_share} from './piece_share.mjs';
import {piece_record, read_summary} from '../why/records.mjs';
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

// parts: what the page is made of (see web/main.mjs); the run's input, what it
// is called, and a note to add to its status line.
export function start_run(parts, input, what, note = '')
{
    const {workers, status, progress, report, copy, hand_over, echo_list, read_list, explanation, soon} = parts;
    const run = {input, what, store: new_store(), echo_end: null, live: true, jobs: []};
    const live = () => run.live;
    run.stop = () => {
        run.live = false;
        for (const job of run.jobs)
            job.stop();
    };

    performance.mark('cfacts-run');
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

    const share = explain_beside ? make_piece_share(pieces_kept) : null;
    run.jobs.push(start_job({
        worker: workers.take(), input, entry: 'cfacts_run', store: run.store, live, leads: share,
        on: {
            taken(read, size) {
                progress.max = size;
                progress.value = read;
                status.show('Checking ' + what + ': ' + size_text(read) + ' of ' + size_text(size) + ' read…', {progress: true});
            },
            report(at) { run.echo_end = at; },
            done(result) {
                progress.hidden = true;
                finish(result);
            },
            failed(data) {
                explained?.drop();
                workers.ready_next();
                progress.hidden = true;
                if (data.kind === 'unavailable')
                    parts.cannot_run(data.reason);
                else
                    status.error('The run on ' + what + ' failed: ' + String(data.reason).replace(/\.+$/, '') + '.' +
                                 (/memory|allocat/i.test(data.reason) ? ' The page is short of memory: close other tabs and try again.' : ''));
            },
        },
    }));
    // The explanation's worker makes its program ready meanwhile.
    workers.ready_next();
    const explained = share ? explain(share) : null;

    function finish({status: exit_status, errors, read_failed})
    {
        const {store} = run;
        // Without a report, as when the input could not be read to its end, all is echo.
        run.echo_end ??= store.size;
        performance.mark('cfacts-output-ready');
        // Explained after the output, or beside it, and shown once the report is.
        const explaining = exit_status === 0 ? explained ?? explain(null) : null;
        if (!explaining)
            explained?.drop();
        // The next run's worker, made ready now that this one's are busy.
        workers.ready_next();
        // The report's opening newlines stay in the download only.
        const printed = decoder.decode(bytes_of(store, run.echo_end, store.size));
        run.report_text = printed.replace(/^\n+/, '');
        run.report_skipped = printed.length - run.report_text.length;
        report.textContent = run.report_text;
        if (run.report_text)
            report.setAttribute('tabindex', '0');
        copy.disabled = false;
        explaining?.shown();
        hand_over.offer(run, explaining?.settled);
        if (exit_status === 0) {
            status.show('Done: ' + what + ', ' + size_text(store.size) + ' of output.' + note);
        } else if (read_failed) {
            status.error(what + ' changed or vanished while it was being read, so it could not be read ' +
                         'to its end. The output shows what was read before that; choose the file again ' +
                         'to check it as it is now.');
        } else {
            status.error(errors || 'cfacts ended with status ' + exit_status + '.');
        }
        show_echo();
    }

    function show_echo()
    {
        const {store, echo_end} = run;
        if (!echo_end)
            return;
        echo_list.show(null, 'Making the accepted lines ready to view…');
        const rows = make_row_index(store, echo_end, longest_row);
        in_slices(soon, {
            step: rows.step, live,
            done: () => echo_list.show({
                count: rows.count(),
                text: (row) => decoder.decode(bytes_of(store, ...rows.span(row))),
            }),
        });
    }

    // Why the report says what it says: a second worker reads the input
    // again through the program's own explanation, taking the pieces read
    // for the program from share, if any. It is shown once it has ended
    // and shown() says that the program's output is shown; settled
    // settles then, or when it is dropped.
    function explain(share)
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
            const {status: exit_status, errors, read_failed, reason} = ended;
            if (reason !== undefined || exit_status !== 0 || read_failed)
                return explanation.failed(reason ?? (read_failed ? 'the file changed while it was read'
                                                                : errors || 'status ' + exit_status));
            const ex = read_summary(store);
            performance.mark('cfacts-explanation-ready');
            explanation.show(ex, run.report_text, run.report_skipped);
            show_pieces(ex);
        };
        const worker = workers.take();
        const job = start_job({
            worker, input, entry: 'cfacts_explain', store, live, follows: share,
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
                explanation.working();
                show();
            },
        };
    }

    // The file's lines as read, from the pieces' records.
    function show_pieces(ex)
    {
        read_list.show(null, 'Making the lines as read ready to view…');
        const records = make_row_index(ex.store, ex.summary_at);
        in_slices(soon, {
            step: records.step, live,
            done: () => {
                const count = records.count();
                read_list.show({
                    count: count + (ex.unlisted ? 1 : 0),
                    text: (row) => row < count ? read_row(ex, piece_record(ex, records.span(row)[0])) : unlisted_note(ex),
                });
            },
        });
    }

    return run;
}
