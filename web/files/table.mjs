// The table of many files as data: its columns, as the program names them,
// its order, and the table written out as CSV and JSON. A row is {index,
// path, size, figures, problem}: figures are the program's numbers in the
// report's order, or null with problem in words; with figures may come
// words, the report's words for a figure below 0 by its place, and notes,
// what the figures do not show, in words, which the problem column holds.

// The columns of the program's table (worker/program.mjs's table_facts),
// each with its value in a row (undefined when the row has none, as a file
// that could not be read has no figures).
export function make_columns(program_columns)
{
    const value_of = {
        path: () => (row) => row.path,
        size: () => (row) => row.size,
        figure: (figure) => (row) => row.figures?.[figure],
        problem: () => (row) => row.problem ?? row.notes,
    };
    return program_columns.map(({name, kind, figure, meaning, below_zero}) => ({
        name, kind, figure, meaning, below_zero, value: value_of[kind](figure), text: kind === 'path' || kind === 'problem',
    }));
}

// Orders rows by columns[column], up or down; rows without a value come
// last either way, and equal ones keep the order they came in.
export function compare_by(columns, column, descending = false)
{
    const {value, text} = columns[column];
    const sign = descending ? -1 : 1;
    return (a, b) => {
        const x = value(a);
        const y = value(b);
        if (x === undefined || y === undefined) {
            if (x !== y)
                return x === undefined ? 1 : -1;
        } else if (x !== y) {
            return sign * (text ? (x < y ? -1 : 1) : x - y);
        }
        return a.index - b.index;
    };
}

// RFC 4180: a field is quoted when it holds a comma, a quote, CR or LF, a
// quote doubled inside; records end in CR LF. A text that a spreadsheet
// would take for a formula, starting with =, +, -, @, a tab or a CR, is
// guarded by a leading ', as cfacts-table guards it. The leading byte order
// mark lets a spreadsheet know the text is UTF-8.
function csv_field(value, text)
{
    const field = value === undefined ? '' : (text && /^[=+\-@\t\r]/.test(value) ? "'" : '') + value;
    return /[",\r\n]/.test(field) ? '"' + field.replaceAll('"', '""') + '"' : field;
}

export function table_csv(columns, rows)
{
    const records = [columns.map((column) => csv_field(column.name, true)).join(','),
                     ...rows.map((row) => columns.map((column) => csv_field(column.value(row), column.text)).join(','))];
    return '\ufeff' + records.map((record) => record + '\r\n').join('');
}

// One object a row, keyed by the columns' names; a row without a value in
// a column has no key for it.
export function table_json(columns, rows)
{
    const objects = rows.map((row) => {
        const object = {};
        for (const {name, value} of columns) {
            const got = value(row);
            if (got !== undefined)
                object[name] = got;
        }
        return object;
    });
    return JSON.stringify(objects, null, 1) + '\n';
}

// Whether a row is one that an item of the program's summary counts: its
// figures all 0 (when_zero) or not all 0. A row without figures is none.
export const summed_up = ({when_zero, figures}, row) => Boolean(row.figures) &&
    (when_zero ? figures.every((figure) => row.figures[figure] === 0) : figures.some((figure) => row.figures[figure] !== 0));

// The folder all paths are in, named once above the rows: the first name of
// each path, when it is the same in all and every file is in a folder.
export function common_folder(entries)
{
    const first = entries[0]?.path.split('/')[0];
    return entries.length && entries.every((entry) => entry.in_folder && entry.path.startsWith(first + '/')) ? first : null;
}
