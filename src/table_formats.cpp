// The table's three forms. In each, a row has the columns of file_table.h,
// and a value a row lacks (the figures of a file that could not be read)
// is left empty: an empty cell, or no key in JSON.
#include "table_formats.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "file_table.h"

namespace {

// A cell of a row: its text, and whether it is a number.
struct cell {
    bool present;
    bool number;
    std::string text;
};

cell cell_of(const file_row& row, int column)
{
    if (column == path_column)
        return {true, false, row.path};
    if (column == size_column)
        return {row.size >= 0, true, std::to_string(row.size)};
    if (column == problem_column)
        return row.counted ? cell{!row.notes.empty(), false, row.notes}
                           : cell{!row.reason.empty(), false, cannot_be_read + row.reason};
    int figure = column - first_figure_column;
    return {row.counted, true, row.counted ? std::to_string(row.figures[figure]) : std::string()};
}

// CSV: RFC 4180, as the page writes it, less its byte order mark. A text
// that a spreadsheet would take for a formula is guarded by a leading '.
void add_csv_field(const std::string& text, bool number, std::string* out)
{
    std::string field = text;
    if (!number && !field.empty() && std::strchr("=+-@\t\r", field[0]))
        field.insert(0, 1, '\'');
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        *out += field;
        return;
    }
    *out += '"';
    for (char c : field) {
        if (c == '"')
            *out += '"';
        *out += c;
    }
    *out += '"';
}

// The length of the well-formed UTF-8 character at text[at], or 0.
std::size_t utf8_length(const std::string& text, std::size_t at)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xc2 && lead < 0xe0 ? 2 : lead >= 0xe0 && lead < 0xf0 ? 3
                         : lead >= 0xf0 && lead < 0xf5                  ? 4 : 0;
    if (length == 0 || at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(at + i) & 0xc0) != 0x80)
            return 0;
    // Neither longer than needed, nor a surrogate, nor past U+10FFFF.
    unsigned char second = length > 1 ? byte(at + 1) : 0;
    if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second >= 0xa0) ||
        (lead == 0xf0 && second < 0x90) || (lead == 0xf4 && second >= 0x90))
        return 0;
    return length;
}

// A JSON string as JavaScript's JSON.stringify writes it; a byte that is not
// UTF-8, which JSON cannot hold, becomes U+FFFD, as a decoder shows it.
void add_json_string(const std::string& text, std::string* out)
{
    *out += '"';
    for (std::size_t at = 0; at < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[at]);
        std::size_t length = utf8_length(text, at);
        const char* escape = c == '"' ? "\\\"" : c == '\\' ? "\\\\" : c == '\b' ? "\\b" : c == '\f' ? "\\f"
                           : c == '\n' ? "\\n" : c == '\r' ? "\\r" : c == '\t' ? "\\t" : nullptr;
        if (escape) {
            *out += escape;
        } else if (c < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", c);
            *out += code;
        } else if (length == 0) {
            *out += "\xef\xbf\xbd";
            length = 1;
        } else {
            out->append(text, at, length);
        }
        at += length ? length : 1;
    }
    *out += '"';
}

// Text: the numbers first, right-aligned in columns as wide as the longest
// word of their headings, which are wrapped to that width; the path comes
// after them, as its length is not known before the rows are written, and
// a problem after the path.
constexpr int first_number_column = size_column;
constexpr int last_number_column = problem_column - 1;

std::vector<std::string> words_of(const char* text)
{
    std::vector<std::string> words;
    for (const char* at = text; *at;) {
        std::size_t length = std::strcspn(at, " ");
        if (length)
            words.emplace_back(at, length);
        at += length + (at[length] == ' ');
    }
    return words;
}

std::size_t number_width()
{
    std::size_t width = 0;
    for (int column = first_number_column; column <= last_number_column; ++column)
        for (const std::string& word : words_of(column_name(column)))
            width = std::max(width, word.size());
    return width;
}

// The heading's words in lines of at most width.
std::vector<std::string> wrapped(const char* heading, std::size_t width)
{
    std::vector<std::string> lines;
    for (const std::string& word : words_of(heading)) {
        if (!lines.empty() && lines.back().size() + 1 + word.size() <= width)
            lines.back() += " " + word;
        else
            lines.push_back(word);
    }
    return lines;
}

void add_right_aligned(const std::string& text, std::size_t width, std::string* out)
{
    if (text.size() < width)
        out->append(width - text.size(), ' ');
    *out += text;
}

// A control character would break the line or move the cursor.
void add_shown(const std::string& text, std::string* out)
{
    for (char c : text)
        *out += static_cast<unsigned char>(c) < 0x20 || c == '\x7f' ? '?' : c;
}

void text_header(std::string* out)
{
    std::size_t width = number_width();
    std::vector<std::vector<std::string>> headings;
    std::size_t height = 0;
    for (int column = first_number_column; column <= last_number_column; ++column) {
        headings.push_back(wrapped(column_name(column), width));
        height = std::max(height, headings.back().size());
    }
    for (std::size_t line = 0; line < height; ++line) {
        std::string text;
        for (const std::vector<std::string>& heading : headings) {
            // Each heading ends on the last line, above its numbers.
            std::size_t blank = height - heading.size();
            add_right_aligned(line < blank ? "" : heading[line - blank], width, &text);
            text += ' ';
        }
        if (line + 1 == height)
            text += std::string(column_name(path_column)) + "  " + column_name(problem_column);
        text.erase(text.find_last_not_of(' ') + 1);
        *out += text + "\n";
    }
}

void text_row(const file_row& row, std::string* out)
{
    std::size_t width = number_width();
    for (int column = first_number_column; column <= last_number_column; ++column) {
        cell value = cell_of(row, column);
        add_right_aligned(value.present ? value.text : "", width, out);
        *out += ' ';
    }
    add_shown(row.path, out);
    cell problem = cell_of(row, problem_column);
    if (problem.present) {
        *out += "  ";
        add_shown(problem.text, out);
    }
    *out += '\n';
}

}  // namespace

void table_start(table_format format, std::string* out)
{
    if (format == format_text) {
        text_header(out);
    } else if (format == format_csv) {
        for (int column = 0; column < table_columns; ++column) {
            if (column > 0)
                *out += ',';
            add_csv_field(column_name(column), false, out);
        }
        *out += "\r\n";
    } else {
        *out += '[';
    }
}

void table_row(table_format format, const file_row& row, bool first, std::string* out)
{
    if (format == format_text) {
        text_row(row, out);
        return;
    }
    if (format == format_csv) {
        for (int column = 0; column < table_columns; ++column) {
            cell value = cell_of(row, column);
            if (column > 0)
                *out += ',';
            if (value.present)
                add_csv_field(value.text, value.number, out);
        }
        *out += "\r\n";
        return;
    }
    // JSON laid out as JSON.stringify(rows, null, 1) lays it out.
    *out += first ? "\n {" : ",\n {";
    bool first_key = true;
    for (int column = 0; column < table_columns; ++column) {
        cell value = cell_of(row, column);
        if (!value.present)
            continue;
        *out += first_key ? "\n  " : ",\n  ";
        first_key = false;
        add_json_string(column_name(column), out);
        *out += ": ";
        if (value.number)
            *out += value.text;
        else
            add_json_string(value.text, out);
    }
    *out += "\n }";
}

void table_end(table_format format, bool any_rows, std::string* out)
{
    if (format == format_json)
        *out += any_rows ? "\n]\n" : "]\n";
}
