// The explanation on the page: each figure of the report a control, and
// the section that says why the chosen figure is what it is.
import {explain_figure, number} from './figures.mjs';

const decoder = new TextDecoder();

function element(tag, text, class_name)
{
    const made = document.createElement(tag);
    if (text !== undefined)
        made.textContent = text;
    if (class_name)
        made.className = class_name;
    return made;
}

// How each kind of span is drawn, outermost first: text not examined, a
// declaration's reach, then what was passed over, taken off or counted.
const span_tags = [['unexamined', 'span', 'unexamined'], ['reach', 'u', 'reach'], ['passed', 'mark'], ['less', 'span', 'less'], ['counted', 'b']];

// A line's text with its spans drawn. Every span starts and ends at an
// ASCII byte (a pattern, a bracket, a ";", a "//", a NUL) or at the end,
// which no UTF-8 character holds inside it, so each run decodes alone.
// Text not examined and a reach are each one element however many runs
// they hold; what was counted, taken off or passed over is one a run, so
// that two matches side by side stay two.
function text_cell({bytes, spans})
{
    const cell = element('td', undefined, 'text');
    const flags = new Uint8Array(bytes.length + 1);
    const cuts = new Set([0, bytes.length]);
    for (const [from, to, how] of spans) {
        const bit = 1 << span_tags.findIndex(([name]) => name === how);
        for (let at = from; at < to; ++at)
            flags[at] |= bit;
        cuts.add(from).add(to);
    }
    const places = [...cuts].filter((at) => at <= bytes.length).sort((a, b) => a - b);
    const runs = places.slice(1).map((to, i) => ({from: places[i], to, flags: flags[places[i]]}));
    const wrapper = (level) => element(span_tags[level][1], undefined, span_tags[level][2]);
    const wrapped = (level, inside) => {
        const wrap = wrapper(level);
        wrap.append(inside);
        return wrap;
    };
    const grouped = 2;
    function draw(parent, runs, level)
    {
        if (level === grouped) {
            for (const run of runs) {
                let node = document.createTextNode(decoder.decode(bytes.subarray(run.from, run.to)));
                for (let t = span_tags.length - 1; t >= grouped; --t)
                    if (run.flags & (1 << t))
                        node = wrapped(t, node);
                parent.append(node);
            }
            return;
        }
        for (let i = 0, j; i < runs.length; i = j) {
            const on = runs[i].flags & (1 << level);
            for (j = i; j < runs.length && (runs[j].flags & (1 << level)) === on; ++j);
            const into = on ? wrapper(level) : parent;
            if (on)
                parent.append(into);
            draw(into, runs.slice(i, j), level + 1);
        }
    }
    draw(cell, runs, 0);
    return cell;
}

function table_of({headings, rows, name})
{
    // A phone draws the rows as blocks, which would take away what a
    // screen reader knows of a table: the roles keep it.
    const role = (made, name) => (made.setAttribute('role', name), made);
    const table = role(element('table'), 'table');
    table.setAttribute('aria-label', name);
    // A table of counts alone is as wide as they are.
    if (!rows.some((row) => row.text))
        table.classList.add('counts');
    const head = role(table.createTHead().insertRow(), 'row');
    role(table.tHead, 'rowgroup');
    for (const heading of headings)
        head.append(role(element('th', heading), 'columnheader'));
    const body = role(table.createTBody(), 'rowgroup');
    for (const row of rows) {
        const tr = role(element('tr', undefined, row.below ? 'below' : ''), 'row');
        // Each cell named by its heading, which a phone shows beside it.
        row.cells.forEach((cell, i) => {
            const td = role(element('td', String(cell), typeof cell === 'number' ? 'number' : ''), 'cell');
            td.dataset.heading = headings[i];
            tr.append(td);
        });
        if (row.text)
            tr.append(role(text_cell(row.text), 'cell'));
        body.append(tr);
    }
    return table;
}

// section: the why section, with its heading and body; report: the view of
// the report, whose text starts `skipped` bytes into the report.
export function make_explain_view({section, heading, body, report, note, status})
{
    heading.tabIndex = -1;
    // A figure's explanation; from, when it is a part of a total, is how
    // that total was shown, to go back to.
    function show_figure(ex, name, label, shown, from)
    {
        section.hidden = false;
        // The label may quote, as the report does: no quotes around it.
        heading.textContent = 'Why: ' + label;
        body.textContent = '';
        const said = explain_figure(ex, name, shown, label);
        const say = (text, into = body) => into.append(element('p', text));
        // A button goes with the body it stands in: the focus goes to what replaces it.
        const button = (text, show) => {
            const made = element('button', text);
            made.type = 'button';
            made.addEventListener('click', () => {
                show();
                heading.focus();
            });
            return made;
        };
        if (from) {
            const back = element('p');
            back.append(button('Back to: ' + from.label, () => show_figure(ex, ...from.shown)));
            body.append(back);
        }
        if (said.parts.length) {
            const parts = element('p', 'It is made of: ', 'parts');
            for (const part of said.parts)
                parts.append(button(part.sign + ' ' + part.words + ' (' + number(part.value) + ')',
                                    () => show_figure(ex, part.name, part.words, '', {label, shown: [name, label, shown]})));
            body.append(parts);
            say(said.sum);
        }
        said.lead.forEach((text) => say(text));
        for (const table of said.tables) {
            if (table.title)
                body.append(element('h3', table.title));
            (table.about || []).forEach((text) => say(text));
            body.append(table.rows.length ? table_of({name: table.name || table.title, ...table}) : element('p', table.empty));
            (table.after || []).forEach((text) => say(text));
        }
        said.after.forEach((text) => say(text));
        body.append(element('h3', 'How the program counts it'));
        said.rule.forEach((text) => say(text));
        said.notes.forEach((text) => say(text));
        section.scrollIntoView({block: 'nearest'});
    }

    return {
        clear()
        {
            section.hidden = true;
            heading.textContent = 'Why';
            body.textContent = '';
            note.textContent = '';
        },

        working() { note.textContent = 'Working out which lines made each figure…'; },

        failed(reason)
        {
            const text = 'Which lines made each figure could not be worked out: ' + String(reason).replace(/\.+$/, '') + '.';
            note.textContent = text;
            status.announce(text);
        },

        // Each line of the report that shows a figure becomes a control,
        // where the explanation says the line and its figure are: the line is
        // laid out as it was, and the control is named by all of it.
        show(ex, report_text, skipped)
        {
            report.textContent = '';
            let at = 0;
            for (const line of ex.report_lines) {
                const [from, to] = [line.shown_from - skipped, line.shown_to - skipped];
                const label = report_text.slice(line.line_from - skipped, line.line_to - skipped).trim().replace(/\s+/g, ' ');
                // A span, not a button: a button is a box of its own, and a
                // wrapped line on a phone would run over or under it.
                const control = element('span', report_text.slice(from, to), 'figure');
                control.setAttribute('role', 'button');
                control.tabIndex = 0;
                control.setAttribute('aria-label', label);
                control.setAttribute('aria-expanded', 'false');
                control.setAttribute('aria-controls', section.id);
                control.addEventListener('click', () => {
                    for (const other of report.querySelectorAll('.figure'))
                        other.setAttribute('aria-expanded', String(other === control));
                    show_figure(ex, line.name, label, report_text.slice(from, to));
                });
                // As a button does: Enter when pressed, the space bar when let go.
                control.addEventListener('keydown', (event) => {
                    if (event.key === 'Enter' || event.key === ' ')
                        event.preventDefault();
                    if (event.key === 'Enter')
                        control.click();
                });
                control.addEventListener('keyup', (event) => event.key === ' ' && control.click());
                report.append(report_text.slice(at, from), control);
                at = to;
            }
            report.append(report_text.slice(at));
            note.textContent = 'Choose a figure of the report to see which lines made it.';
        },
    };
}
