// The table of many files as data: its columns, headed by the report's own
// words, its order, and the table written out as CSV and JSON. A row is
// {index, path, size, figures, problem}: figures are the program's numbers
// in the report's order (web/page_io.cpp), or null with problem in words.

// The report's figures in the order the program hands them over.
export const figure_names = [
    'Total num of lines',
    'Total built in functions used',
    'Total num of variables used',
    'Total number of "void" fuctions',
    'Total number of "integer" fuctions',
    'Total number of "float" fuctions',
    'Total number of "printf" function',
    'Total number of "scanf" function',
    'Total number of "fscanf" function',
    'Total number of "fgets" function',
    'Total number of "fputs" function',
    'Total number of "puts" function',
    'Total number of "gets" function',
    'curly brackets',
    'curve brackets',
    'long brackets',
    'the num of floats variables used are',
    'the num of int variables used are',
    'the num of char variables used are',
];

export const path_name = 'path';
export const size_name = 'size (bytes)';
export const problem_name = 'problem';

// Every column: its name and its value in a row (undefined when the row has
// none, as a file that could not be read has no figures).
export const columns = [
    {name: path_name, value: (row) => row.path, text: true},
    {name: size_name, value: (row) => row.size},
    ...figure_names.map((name, at) => ({name, value: (row) => row.figures?.[at]})),
    {name: problem_name, value: (row) => row.problem ?? undefined, text: true},
];

// Orders rows by column (an index into columns), up or down; rows without
// a value come last either way, and equal ones keep the order they came in.
export function compare_by(column, descending = false)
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
// quote doubled inside; records end in CR LF. The leading byte order mark
// lets a spreadsheet know the text is UTF-8.
function csv_field(value)
{
    const text = value === undefined ? '' : String(value);
    return /[",\r\n]/.test(text) ? '"' + text.replaceAll('"', '""') + '"' : text;
}

export function table_csv(rows)
{
    const records = [columns.map((column) => column.name), ...rows.map((row) => columns.map((column) => column.value(row)))];
    return '\ufeff' + records.map((record) => record.map(csv_field).join(',') + '\r\n').join('');
}

// One object a row, keyed by the columns' names; a row without a value in
// a column has no key for it.
export function table_json(rows)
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
