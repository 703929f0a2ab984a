// The explanation on the page: each figure of the report a control, and
// the section that says why the chosen figure is what it is.
import {explain_figure} from './figures.mjs';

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

// A line's text, its bytes at marks marked and those at bold in bold.
// Both are brackets, one byte each, which no UTF-8 character holds inside it.
function text_cell({bytes, marks, bold})
{
    const cell = element('td', undefined, 'text');
    const places = [...marks.map((at) => [at, 'mark']), ...bold.map((at) => [at, 'b'])].sort((a, b) => a[0] - b[0]);
    let from = 0;
    for (const [at, tag] of places) {
        cell.append(decoder.decode(bytes.subarray(from, at)), element(tag, String.fromCharCode(bytes[at])));
        from = at + 1;
    }
    cell.append(decoder.decode(bytes.subarray(from)));
    return cell;
}

function table_of({headings, rows})
{
    const table = element('table');
    const head = table.createTHead().insertRow();
    for (const heading of headings)
        head.append(element('th', heading));
    const body = table.createTBody();
    for (const row of rows) {
        const tr = element('tr', undefined, row.below ? 'below' : '');
        for (const cell of row.cells)
            tr.append(element('td', String(cell), typeof cell === 'number' ? 'number' : ''));
        tr.append(text_cell(row.text));
        body.append(tr);
    }
    return table;
}

// section: the why section, with its heading and body; report: the view of
// the report, whose text starts `skipped` bytes into the report.
export function make_explain_view({section, heading, body, report, note, status})
{
    heading.tabIndex = -1;
    function show_figure(ex, name, label)
    {
        section.hidden = false;
        heading.textContent = 'Why “' + label + '”';
        body.textContent = '';
        const said = explain_figure(ex, name);
        const say = (text) => body.append(element('p', text));
        if (said.parts.length) {
            const parts = element('p', 'It is made of: ', 'parts');
            for (const part of said.parts) {
                const button = element('button', part.sign + ' ' + part.words + ' (' + part.value + ')');
                button.type = 'button';
                // The button goes with the body it stands in: the focus goes to what replaces it.
                button.addEventListener('click', () => {
                    show_figure(ex, part.name, part.words);
                    heading.focus();
                });
                parts.append(button);
            }
            body.append(parts);
        }
        said.paragraphs.forEach(say);
        for (const table of said.tables) {
            if (table.title)
                body.append(element('h3', table.title));
            (table.about || []).forEach(say);
            body.append(table.rows.length ? table_of(table) : element('p', table.empty));
        }
        said.notes.forEach(say);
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
                    show_figure(ex, line.name, label);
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
