// The table's rows on the page: placed in the order shown as they come,
// sorted by any column, shown 200 at a time with the others a page away,
// and a row chosen.
import {columns, compare_by} from './table.mjs';

// The table shows this many rows at a time, so that drawing it stays quick
// however many files there are; the rest are a page away.
const rows_shown = 200;
// While files are run, the rows are drawn again at most this often, so
// that the page is free to hand the workers their next files.
const redraw_every = 500;

const counted = (count) => count.toLocaleString('en');

// el: the section's elements; status: the page's, to be heard by a screen
// reader; choose(row) is told of a row chosen.
export function make_table_view({el, status, choose})
{
    let rows = [];      // in the order shown
    let order = null;   // {column, descending}, or null for the order taken
    let chosen = null;
    let first = 0;      // the first row shown
    let drawing = false;

    const headers = columns.map((column, at) => {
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
            choose(row);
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
        el.shown.textContent = rows.length ? 'Rows ' + counted(first + 1) + ' to ' + counted(last) + ' of ' +
            counted(rows.length) + '.' : '';
        el.pages.hidden = rows.length <= rows_shown;
        el.previous.disabled = first === 0;
        el.next.disabled = last >= rows.length;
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
        headers.forEach((cell, at) => {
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

    el.previous.addEventListener('click', () => turn(-1));
    el.next.addEventListener('click', () => turn(1));

    return {
        // No rows, none chosen, the first page shown soon.
        clear()
        {
            rows = [];
            chosen = null;
            first = 0;
            draw_soon();
        },
        place,
        draw,
        // Every row, in the order shown.
        rows: () => rows,
    };
}
