// A list of rows too long to draw whole (the echo, the file's lines as
// read): only the rows in sight are drawn. The row at the top is kept, and
// the scroll position follows it; past a height browsers cannot hold, rows
// are spaced closer than they are drawn, so keys and the wheel move by
// rows, never by pixels.
const row_height = 18;
const tallest_space = 8e6;
const wheel_rows = 3;

// WheelEvent's deltaMode, in lines or in pages; else in pixels.
const delta_line = 1;
const delta_page = 2;

// The wheel moves by rows, a step of 100 pixels three of them, however
// small the steps (a trackpad's); at either end, or sideways, it is left
// to the page. What event, a wheel's, does to a list whose top row is
// top_row of 0 to last, in_sight rows shown, rest what is left of a row
// from the steps before: {kept, by, rest}, whether the list keeps the
// event from the page, the whole rows it moves by and what is left.
export function wheel_move(event, {top_row, last, in_sight, rest})
{
    if (event.ctrlKey || Math.abs(event.deltaX) >= Math.abs(event.deltaY))
        return {kept: false, by: 0, rest};
    const lines = event.deltaMode === delta_line ? event.deltaY
        : event.deltaMode === delta_page ? event.deltaY * in_sight
        : event.deltaY / 100 * wheel_rows;
    if ((lines < 0 && top_row === 0) || (lines > 0 && top_row >= last))
        return {kept: false, by: 0, rest: 0};
    const moved = rest + lines;
    const by = Math.trunc(moved);
    return {kept: true, by, rest: moved - by};
}

// view scrolls; space gives it its height; drawn holds the rows in sight.
export function make_virtual_list(view, space, drawn)
{
    let rows = null;  // {count, text(row)}, or null while there is nothing to show
    let top_row = 0;
    let scroll_set = -1;  // the scroll position set here, until the user moves it
    let widest = 0;
    let draw_pending = false;

    const in_sight = () => Math.max(1, Math.floor(view.clientHeight / row_height));
    const last_top_row = () => Math.max(0, rows.count - in_sight());
    const scroll_room = () => Math.max(0, space.offsetHeight - view.clientHeight);

    // A view is a Tab stop only while it has rows to show.
    function focusable(yes)
    {
        if (yes)
            view.setAttribute('tabindex', '0');
        else
            view.removeAttribute('tabindex');
    }

    // The rows are drawn in the box as it shows, no wider: the space beneath
    // is as wide as the widest row drawn, and scrolling sideways moves the rows.
    function draw()
    {
        if (!rows)
            return;
        const first = Math.min(top_row, last_top_row());
        const lines = [];
        for (let row = first; row < Math.min(rows.count, first + in_sight() + 1); ++row)
            lines.push(rows.text(row));
        drawn.style.top = Math.min(view.scrollTop, scroll_room()) + 'px';
        drawn.style.left = view.scrollLeft + 'px';
        drawn.style.height = view.clientHeight + 'px';
        drawn.style.width = view.clientWidth + 'px';
        drawn.textContent = lines.join('\n');
        widest = Math.max(widest, drawn.scrollWidth);
        space.style.width = widest + 'px';
        drawn.scrollLeft = view.scrollLeft;
    }

    function move_to(row)
    {
        const last = last_top_row();
        top_row = Math.max(0, Math.min(last, Math.round(row)));
        view.scrollTop = last ? top_row / last * scroll_room() : 0;
        scroll_set = view.scrollTop;
        draw();
    }

    view.addEventListener('scroll', () => {
        // Moved by the scroll bar: the position picks the row.
        if (rows && Math.abs(view.scrollTop - scroll_set) >= 1) {
            const room = scroll_room();
            top_row = room ? Math.round(view.scrollTop / room * last_top_row()) : 0;
            scroll_set = view.scrollTop;
        }
        if (draw_pending)
            return;
        draw_pending = true;
        requestAnimationFrame(() => {
            draw_pending = false;
            draw();
        });
    });
    view.addEventListener('keydown', (event) => {
        if (!rows || event.altKey || event.ctrlKey || event.metaKey)
            return;
        const screen = Math.max(1, in_sight() - 1);
        const moves = {
            ArrowDown: top_row + 1, ArrowUp: top_row - 1, PageDown: top_row + screen, PageUp: top_row - screen,
            Home: 0, End: last_top_row(),
        };
        if (!(event.key in moves))
            return;
        event.preventDefault();
        move_to(moves[event.key]);
    });
    let wheel_rest = 0;
    view.addEventListener('wheel', (event) => {
        if (!rows)
            return;
        const step = wheel_move(event, {top_row, last: last_top_row(), in_sight: in_sight(), rest: wheel_rest});
        wheel_rest = step.rest;
        if (!step.kept)
            return;
        event.preventDefault();
        if (step.by)
            move_to(top_row + step.by);
    }, {passive: false});
    // A box of another size holds other rows, and may need no sideways scroll.
    // Redrawn in the next frame: redrawn while the browser tells of sizes, the
    // rows may change the box's size again, which the browser reports as an
    // error of the page.
    new ResizeObserver(() => requestAnimationFrame(() => {
        if (!rows)
            return;
        widest = 0;
        move_to(top_row);
    })).observe(view);

    return {
        // Shows new rows from the first, or, with none, what is said instead.
        show(new_rows, instead = '')
        {
            rows = new_rows;
            widest = 0;
            space.style.height = Math.min((rows ? rows.count : 0) * row_height, tallest_space) + 'px';
            space.style.width = '';
            focusable(Boolean(rows && rows.count));
            top_row = 0;
            if (rows) {
                move_to(0);
                return;
            }
            drawn.textContent = instead;
            view.scrollTop = 0;
            scroll_set = view.scrollTop;
        },
    };
}
