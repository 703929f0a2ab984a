// The table's rows on the page: placed in the order shown as they come,
// sorted by any column, filtered, shown 200 at a time with the others a
// page away, and a row chosen.
import {compare_by} from './table.mjs';

// The table shows this many rows at a time, so that drawing it stays quick
// however many files there are; the rest are a page away.
const rows_shown = 200;
// While files are run, the rows are drawn again at most this often, so
// that the page is free to hand the workers their next files.
const redraw_every = 500;

const counted = (count) => count.toLocaleString('en');
// Numbers below 0 with a minus sign, not a hyphen.
const number_text = (value) => (value < 0 ? '\u2212' + -value : String(value));

// A path that wraps after each "/" and between words, never inside a name.
function path_content(path)
{
    const parts = [];
    path.split('/').forEach((name, at, names) => {
        parts.push(at + 1 < names.length ? name + '/' : name);
        if (at + 1 < names.length)
            parts.push(document.createElement('wbr'));
    });
    return parts;
}

// el: the section's elements; status: the page's, to be heard by a screen
// reader; choose(row) is told of a row chosen, and unfiltered() when a row
// is shown that the filter hid.
export function make_table_view({el, status, choose, unfiltered})
{
    let columns = [];
    let headers = [];
    let rows = [];       // in the order shown
    let order = null;    // {column, descending}, or null for the order taken
    let filter = null;   // which rows are shown, or null for all
    let folder = null;   // the folder named above the rows, left out of their paths
    let chosen = null;
    let first = 0;       // the first row shown
    let drawing = false;
    let every_row = false;  // all drawn at once, to be printed

    // The program's columns (table.mjs's make_columns), once.
    function set_columns(made)
    {
        if (columns.length)
            return;
        columns = made;
        headers = columns.map((column, at) => {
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
    }

    function value_cell(row, column)
    {
        const cell = document.createElement('td');
        const value = column.value(row);
        if (column.kind === 'problem') {
            cell.className = 'problem';
            cell.textContent = value ?? '';
            return cell;
        }
        cell.className = 'number';
        if (value === undefined)
            return cell;
        // A number alone is the cell's text, drawn quickly; one with words
        // has them below it.
        const words = column.kind === 'figure' && row.words?.[column.figure];
        if (!words) {
            cell.textContent = number_text(value);
            return cell;
        }
        const shown = document.createElement('span');
        shown.className = 'value';
        shown.textContent = number_text(value);
        const said = document.createElement('span');
        said.className = 'said';
        said.textContent = words;
        cell.append(shown, ' ', said);
        return cell;
    }

    function row_element(row)
    {
        const line = document.createElement('tr');
        const head = document.createElement('th');
        head.scope = 'row';
        const button = document.createElement('button');
        button.type = 'button';
        button.className = 'path';
        button.append(...path_content(folder === null ? row.path : row.path.slice(folder.length + 1)));
        button.addEventListener('click', () => {
            el.body.querySelector('[aria-current]')?.removeAttribute('aria-current');
            chosen = row;
            line.setAttribute('aria-current', 'true');
            choose(row);
        });
        if (row === chosen)
            line.setAttribute('aria-current', 'true');
        head.append(button);
        line.append(head);
        for (const column of columns.slice(1))
            line.append(value_cell(row, column));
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

    const shown_rows = () => (filter ? rows.filter(filter) : rows);

    function draw()
    {
        drawing = false;
        const shown = shown_rows();
        first = Math.min(first, Math.max(0, Math.floor((shown.length - 1) / rows_shown) * rows_shown));
        const focused = el.body.contains(document.activeElement) ? [...el.body.rows].indexOf(document.activeElement.closest('tr')) : -1;
        const last = every_row ? shown.length : Math.min(first + rows_shown, shown.length);
        el.body.replaceChildren(...shown.slice(every_row ? 0 : first, last).map(row_element));
        // The focus stays where it was in the rows shown.
        if (focused >= 0)
            el.body.rows[Math.min(focused, el.body.rows.length - 1)]?.querySelector('button').focus();
        el.shown.textContent = shown.length ? 'Rows ' + counted(every_row ? 1 : first + 1) + ' to ' + counted(last) + ' of ' +
            counted(shown.length) + '.' : '';
        el.pages.hidden = shown.length <= rows_shown;
        el.previous.disabled = first === 0;
        el.next.disabled = last >= shown.length;
    }

    function turn(by)
    {
        first = Math.max(0, first + by * rows_shown);
        draw();
        status.announce('Rows ' + counted(first + 1) + ' and on.');
    }

    // A row goes where the order shown puts it.
    function place(row)
    {
        const compare = order ? compare_by(columns, order.column, order.descending) : (a, b) => a.index - b.index;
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
        if (low < first + rows_shown || filter)
            draw_soon();
    }

    function sort(column)
    {
        const descending = order?.column === column ? !order.descending : false;
        order = {column, descending};
        headers.forEach((cell, at) => {
            if (at === column)
                cell.setAttribute('aria-sort', descending ? 'descending' : 'ascending');
            else
                cell.removeAttribute('aria-sort');
        });
        rows.sort(compare_by(columns, column, descending));
        first = 0;
        draw();
        status.announce('Sorted by ' + columns[column].name + (descending ? ', descending.' : ', ascending.'));
    }

    el.previous.addEventListener('click', () => turn(-1));
    el.next.addEventListener('click', () => turn(1));

    return {
        set_columns,
        // No rows, none chosen, every row shown; named is the folder the
        // rows' paths are in, named once, or null.
        clear(named = null)
        {
            rows = [];
            chosen = null;
            first = 0;
            filter = null;
            folder = named;
            draw();
        },
        place,
        draw,
        // Only the rows that keep(row) says, from the first; null for all.
        filter(keep)
        {
            filter = keep;
            first = 0;
            draw();
        },
        // Every row drawn, for a print of the table, or again a page of them.
        print(all)
        {
            every_row = all;
            draw();
        },
        // The row shown, on the page of rows that holds it, and its path
        // focused; it is shown whatever the filter.
        show(row)
        {
            let at = shown_rows().indexOf(row);
            if (at < 0) {
                filter = null;
                at = rows.indexOf(row);
                unfiltered();
            }
            if (at < 0)
                return false;
            first = Math.floor(at / rows_shown) * rows_shown;
            draw();
            const button = el.body.rows[at - first].querySelector('button');
            button.scrollIntoView({block: 'center'});
            button.focus();
            return true;
        },
        // Every row, in the order shown, filtered or not.
        rows: () => rows,
        columns: () => columns,
    };
}
