// The table of many files on the page: what was taken and left out, the
// run with its progress and its stop, the rows as they come, sorted by any
// column, a row chosen shown as a single file is, and the table handed over
// as CSV and JSON.
import {choose_files} from './choice.mjs';
import {columns, compare_by, table_csv, table_json} from './table.mjs';
import {start_files_run} from './runs.mjs';
import {hand_over_file} from '../page/hand_over.mjs';
import {size_text} from '../page/store.mjs';

const announce_every = 5000;
// The table shows this many rows at a time, so that drawing it stays quick
// however many files there are; the rest are a page away.
const rows_shown = 200;
// While files are run, the rows are drawn again at most this often, so
// that the page is free to hand the workers their next files.
const redraw_every = 500;
// Progress is shown again at most this often: each change has the browser
// paint the page anew, which, a file at a time, took more than the runs.
const progress_every = 250;
const files_text = (count) => count.toLocaleString('en') + (count === 1 ? ' file' : ' files');

// el: the section's elements; status: the page's, to be heard by a screen
// reader; make_worker starts a worker of many files; at_once, how many run
// together; choose(file, path) shows one file as if chosen alone.
export function make_files_view({el, status, make_worker, at_once, choose})
{
    let entries = [];
    let every = false;
    let run = null;
    let rows = [];      // in the order shown
    let order = null;   // {column, descending}, or null for the order taken
    let chosen = null;
    let heard = 0;
    let in_part = false;
    let progress_shown = -Infinity;
    let progress_later = 0;
    let first = 0;      // the first row shown
    let drawing = false;
    let compiled = null;   // the program, compiled once for every run
    let compiling = false;

    // The program is compiled as soon as files are chosen, so that a run
    // starts at once when asked for.
    function compile_soon()
    {
        if (compiled || compiling)
            return;
        compiling = true;
        const worker = make_worker();
        worker.onmessage = ({data}) => {
            worker.terminate();
            compiling = false;
            if (data.kind === 'module')
                compiled ??= data.module;
        };
        worker.postMessage({kind: 'compile'});
    }

    const header_buttons = columns.map((column, at) => {
        const cell = document.createElement('th');
        cell.scope = 'col';
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = column.name;
        button.addEventListener('click', () => sort(at));
        cell.append(button);
        el.head.append(cell);
        return cell;
    });

    // partial: the browser gave a folder dropped in a way that may leave files out.
    function offer(new_entries, partial = false)
    {
        run?.stop();
        entries = new_entries;
        in_part = partial;
        every = false;
        compile_soon();
        el.section.hidden = false;
        describe();
        el.check.focus();
    }

    function describe()
    {
        const {taken, left_out} = choose_files(entries, every);
        el.note.textContent = files_text(taken.length) + ' taken' +
            (left_out ? '; ' + files_text(left_out) + ' in the folder left out, as their names do not end in ' +
                        '.c, .h, .cpp, .cc, .cxx or .hpp.' : '.') +
            (in_part ? ' This browser hands over a folder dropped on a page opened from a file in a way that ' +
                       'leaves out some names, such as those holding a quote; to be sure of every file, choose the folder.' : '');
        el.every.hidden = !left_out;
        el.every.textContent = 'Take every file (' + files_text(entries.length) + ')';
        el.check.textContent = 'Check ' + files_text(taken.length);
        el.check.disabled = !taken.length;
        return taken;
    }

    function row_element(row)
    {
        const line = document.createElement('tr');
        const head = document.createElement('th');
        head.scope = 'row';
        const button = document.createElement('button');
        button.type = 'button';
        button.className = 'path';
        button.textContent = row.path;
        button.addEventListener('click', () => {
            el.body.querySelector('[aria-current]')?.removeAttribute('aria-current');
            chosen = row;
            line.setAttribute('aria-current', 'true');
            choose(row.file, row.path);
        });
        if (row === chosen)
            line.setAttribute('aria-current', 'true');
        head.append(button);
        line.append(head);
        for (const column of columns.slice(1)) {
            const cell = document.createElement('td');
            const value = column.value(row);
            cell.textContent = value === undefined ? '' : value;
            if (!column.text)
                cell.className = 'number';
            line.append(cell);
        }
        return line;
    }

    // The rows shown are drawn again now and then, however fast they come.
    function draw_soon()
    {
        if (drawing)
            return;
        drawing = true;
        setTimeout(() => requestAnimationFrame(() => drawing && draw()), redraw_every);
    }

    function draw()
    {
        drawing = false;
        first = Math.min(first, Math.max(0, Math.floor((rows.length - 1) / rows_shown) * rows_shown));
        const focused = el.body.contains(document.activeElement) ? [...el.body.rows].indexOf(document.activeElement.closest('tr')) : -1;
        el.body.replaceChildren(...rows.slice(first, first + rows_shown).map(row_element));
        // The focus stays where it was in the rows shown.
        if (focused >= 0)
            el.body.rows[Math.min(focused, el.body.rows.length - 1)]?.querySelector('button').focus();
        const last = Math.min(first + rows_shown, rows.length);
        el.shown.textContent = rows.length ? 'Rows ' + (first + 1).toLocaleString('en') + ' to ' +
            last.toLocaleString('en') + ' of ' + rows.length.toLocaleString('en') + '.' : '';
        el.pages.hidden = rows.length <= rows_shown;
        el.previous.disabled = first === 0;
        el.next.disabled = last >= rows.length;
    }

    function turn(by)
    {
        first = Math.max(0, first + by * rows_shown);
        draw();
        status.announce('Rows ' + (first + 1).toLocaleString('en') + ' and on.');
    }

    // A row goes where the order shown puts it.
    function place(row)
    {
        const compare = order ? compare_by(order.column, order.descending) : (a, b) => a.index - b.index;
        let low = 0;
        let high = rows.length;
        while (low < high) {
            const middle = (low + high) >> 1;
            if (compare(rows[middle], row) < 0)
                low = middle + 1;
            else
                high = middle;
        }
        rows.splice(low, 0, row);
        if (low < first + rows_shown)
            draw_soon();
    }

    function sort(column)
    {
        const descending = order?.column === column ? !order.descending : false;
        order = {column, descending};
        header_buttons.forEach((cell, at) => {
            if (at === column)
                cell.setAttribute('aria-sort', descending ? 'descending' : 'ascending');
            else
                cell.removeAttribute('aria-sort');
        });
        rows.sort(compare_by(column, descending));
        first = 0;
        draw();
        status.announce('Sorted by ' + columns[column].name + (descending ? ', descending.' : ', ascending.'));
    }

    function progress(done, {ended = false, stopped = false} = {})
    {
        clearTimeout(progress_later);
        const now = performance.now();
        if (!ended && now - progress_shown < progress_every) {
            progress_later = setTimeout(() => progress(done), progress_every - (now - progress_shown));
            return;
        }
        progress_shown = now;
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

    function check()
    {
        run?.stop();
        const taken = describe();
        rows = [];
        chosen = null;
        first = 0;
        draw_soon();
        el.region.hidden = false;
        el.stop.hidden = false;
        el.progress.hidden = false;
        el.csv.disabled = el.json.disabled = true;
        heard = 0;
        let last = null;
        performance.mark('cfacts-files-run');
        run = start_files_run({
            make_worker, entries: taken, at_once, module: compiled,
            on: {
                module: (module) => { compiled ??= module; },
                row: (row) => {
                    place(row);
                    el.csv.disabled = el.json.disabled = false;
                },
                progress: (done) => {
                    last = done;
                    progress(done);
                },
                end: (stopped) => {
                    // The last rows are drawn before the run is said to be done.
                    draw();
                    performance.mark('cfacts-files-done');
                    el.stop.hidden = true;
                    el.progress.hidden = true;
                    progress(last, {ended: true, stopped});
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
        every = true;
        describe();
        el.check.focus();
    });
    el.stop.addEventListener('click', () => run?.stop());
    el.previous.addEventListener('click', () => turn(-1));
    el.next.addEventListener('click', () => turn(1));
    el.csv.addEventListener('click', () =>
        hand_over_file(new Blob([table_csv(rows)], {type: 'text/csv;charset=utf-8'}), 'cfacts-table.csv'));
    el.json.addEventListener('click', () =>
        hand_over_file(new Blob([table_json(rows)], {type: 'application/json'}), 'cfacts-table.json'));

    return {offer};
}
