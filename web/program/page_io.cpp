// The page's ways in: the program reads its input and writes its output
// through functions that the worker hands to the module when it makes it
// (cfacts_input, cfacts_input_wait, cfacts_output, cfacts_report_starts,
// and, for a table of many files, cfacts_figures, cfacts_words,
// cfacts_note, and cfacts_column, cfacts_rule, cfacts_name and cfacts_fate
// for the table itself), over C streams of its own, so that nothing
// depends on how emscripten keeps files.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <initializer_list>

#include <emscripten.h>

#include "cfacts.h"
#include "explain.h"
#include "figures.h"
#include "file_table.h"

// At most room bytes of the input into to: fewer when a piece ends, 0 at
// its end, -1 when a piece could not be read, -2 when the piece it needs
// has not come yet.
EM_JS(int, take_input, (char* to, int room), {
    const bytes = Module.cfacts_input(room);
    if (bytes === undefined)
        return -2;
    if (!bytes)
        return -1;
    HEAPU8.set(bytes, to >>> 0);
    return bytes.length;
});

// Sleeps until the piece the program needs has come: Asyncify unwinds the
// program and winds it up again then.
EM_ASYNC_JS(void, wait_for_input, (), { await Module.cfacts_input_wait(); });

EM_JS(void, give_output, (const char* bytes, int length), {
    Module.cfacts_output(HEAPU8.subarray(bytes >>> 0, (bytes >>> 0) + length));
});

EM_JS(void, tell_report_starts, (), { Module.cfacts_report_starts(); });

// The report's figures as numbers, for the page's table of many files.
EM_JS(void, give_figures, (const int* values, int count), {
    Module.cfacts_figures(Array.from(HEAP32.subarray(values >>> 2, (values >>> 2) + count)));
});

// What the report says in words of a figure below 0, where its number
// alone would not say what it means; and what the figures of the file do
// not show, for its problem column.
EM_JS(void, give_words, (int figure, const char* words), {
    Module.cfacts_words(figure, UTF8ToString(words));
});
EM_JS(void, give_notes, (const char* notes), { Module.cfacts_notes(UTF8ToString(notes)); });

// The table's columns in order, each with its kind (a column_kind), the
// figure it shows (or -1) and what it holds, in a few words.
EM_JS(void, give_column, (const char* name, int kind, int figure, const char* meaning, int below_zero), {
    Module.cfacts_column(UTF8ToString(name), kind, figure, UTF8ToString(meaning), Boolean(below_zero));
});
// A count of the class that the page sums up: the files whose figures are
// all 0 (when_zero) or not all 0, and the words that follow "N files".
EM_JS(void, give_summary, (const char* words, int when_zero, const int* figures, int count), {
    Module.cfacts_summary(UTF8ToString(words), Boolean(when_zero),
                          Array.from(HEAP32.subarray(figures >>> 2, (figures >>> 2) + count)));
});
// Why a folder's files are left out, for each found_fate but found_taken:
// of one file and of more.
EM_JS(void, give_rule, (int fate, const char* one, const char* more), {
    Module.cfacts_rule(fate, UTF8ToString(one), UTF8ToString(more));
});
// The page's at-th name, its length in UTF-8 bytes, copied to `to` with a
// NUL when that fits in room; -1 past the last name.
EM_JS(int, take_name, (int at, char* to, int room), {
    const name = Module.cfacts_name(at);
    if (name === undefined)
        return -1;
    const bytes = new TextEncoder().encode(name);
    if (bytes.length < room) {
        HEAPU8.set(bytes, to >>> 0);
        HEAPU8[(to >>> 0) + bytes.length] = 0;
    }
    return bytes.length;
});
EM_JS(void, give_fate, (int fate), { Module.cfacts_fate(fate); });

namespace {

enum column_kind { column_path, column_size, column_figure, column_problem };

ssize_t read_input(void*, char* to, std::size_t room)
{
    int got;
    while ((got = take_input(to, room > 1 << 30 ? 1 << 30 : static_cast<int>(room))) == -2)
        wait_for_input();
    if (got < 0)
        errno = EIO;
    return got;
}

ssize_t write_output(void*, const char* bytes, std::size_t length)
{
    give_output(bytes, static_cast<int>(length));
    return static_cast<ssize_t>(length);
}

// Unbuffered: the reader reads in blocks of its own, and every read then
// goes straight to the page.
std::FILE* input()
{
    std::FILE* in = fopencookie(nullptr, "rb", {read_input, nullptr, nullptr, nullptr});
    if (in)
        std::setvbuf(in, nullptr, _IONBF, 0);
    return in;
}

std::FILE* output() { return fopencookie(nullptr, "wb", {nullptr, write_output, nullptr, nullptr}); }

// Writes nothing anywhere: the explanation's echo.
std::FILE* nowhere() { return fopencookie(nullptr, "wb", {nullptr, nullptr, nullptr, nullptr}); }

bool opened(std::initializer_list<std::FILE*> streams)
{
    for (std::FILE* stream : streams)
        if (!stream) {
            std::perror("cfacts: cannot start");
            return false;
        }
    return true;
}

// Words put together for the page, cut short at the end of their room.
// The C library's own strings keep the program small: it is made again
// for every file of a table.
struct words {
    char text[400];
    std::size_t length;
};

void add(words* w, const char* more)
{
    std::size_t size = std::strlen(more);
    std::size_t room = sizeof w->text - 1 - w->length;
    size = size < room ? size : room;
    std::memcpy(w->text + w->length, more, size);
    w->length += size;
    w->text[w->length] = '\0';
}

// A number as the page writes it, its thousands apart.
void add_number(words* w, unsigned long long value)
{
    char grouped[32];
    write_grouped(value, grouped);
    add(w, grouped);
}

// Each figure's message in the report and the value it was printed with.
struct report_line {
    const char* message;
    int value;
};

void remember_line(void* context, figure_id figure, const char* message, int value)
{
    if (figure != figure_none)
        static_cast<report_line*>(context)[figure] = {message, value};
}

// The report's line of a figure below 0 where it does not print the figure
// as it is: "no int variables used", "1 openning curly bracket is missing".
void give_words_below_zero(const tally* t, const report_line* lines)
{
    for (int k = 0; k < report_figures; ++k) {
        int value = figure_value(t, static_cast<figure_id>(k));
        const report_line& line = lines[k];
        if (value >= 0 || !line.message || (std::strstr(line.message, "%d") && line.value == value))
            continue;
        char said[200];
        std::snprintf(said, sizeof said, line.message, line.value);
        std::size_t end = std::strlen(said);
        while (end > 0 && said[end - 1] == ' ')
            said[--end] = '\0';
        give_words(k, said + std::strspn(said, "\n\t"));
    }
}

// The program, as the console runs it, on the page's input; then, when
// asked, every figure its report shows, in the report's order, each as the
// program works it out: a balance is more opened than closed, 0 when the
// report says "perfectly closed"; a function line left out is its counter,
// 0; the int variables are below 0 where "no int variables used" hides that.
// With the figures come the report's words for those below 0 and notes.
int run_program(bool with_figures)
{
    static s2 table[table_entries];
    static tally t;
    static report_line lines[report_figures];
    std::FILE* in = input();
    std::FILE* out = output();
    if (!opened({in, out}))
        return 1;
    reading_end end = read_lines(in, out, table, &t.lines);
    tell_report_starts();
    chk_tally(table, &t);
    if (with_figures)
        watch_report(remember_line, lines);
    print_report(&t, out);
    watch_report(nullptr, nullptr);
    std::fclose(in);
    if (std::fclose(out) != 0)
        return 1;
    if (with_figures) {
        int figures[report_figures];
        for (int k = 0; k < report_figures; ++k)
            figures[k] = figure_value(&t, static_cast<figure_id>(k));
        give_figures(figures, report_figures);
        give_words_below_zero(&t, lines);
        char notes[512];
        write_notes(&end, t.lines, notes, sizeof notes);
        if (notes[0])
            give_notes(notes);
    }
    return 0;
}

// Whether a figure can be below 0: a balance, or a total with parts taken off.
bool can_be_below_zero(figure_id figure)
{
    const figure_facts& facts = facts_of(figure);
    bool taken_off = false;
    for (int i = 0; i < facts.part_count; ++i)
        taken_off = taken_off || facts.parts[i].sign < 0;
    return facts.kind == kind_balance || taken_off;
}

// What a column holds, in a few words, from its figure's facts.
words meaning_of(int column)
{
    words w{};
    if (column == path_column || column == size_column || column == problem_column) {
        add(&w, column == path_column   ? "the file's path in the folder or files chosen"
                : column == size_column ? "its size in bytes when chosen"
                                        : "why it cannot be read; or what its figures do not show");
        return w;
    }
    const figure_facts& facts = facts_of(static_cast<figure_id>(column - first_figure_column));
    if (facts.kind == kind_lines) {
        add(&w, "the lines accepted; only the first ");
        add_number(&w, window_entries);
        add(&w, " are looked at for the other figures");
    } else if (facts.kind == kind_count) {
        add(&w, "the ");
        add(&w, facts.title);
    } else if (facts.kind == kind_balance) {
        const char brackets[][2] = {{facts.brackets[0], '\0'}, {facts.brackets[1], '\0'}};
        add(&w, "\"");
        add(&w, brackets[0]);
        add(&w, "\" less \"");
        add(&w, brackets[1]);
        add(&w, "\": above 0 closing brackets are missing, below 0 opening ones, and 0 is perfectly closed");
    } else {
        for (int i = 0; i < facts.part_count; ++i) {
            if (i > 0)
                add(&w, facts.parts[i].sign > 0 ? " + " : " \u2212 ");
            add(&w, facts_of(facts.parts[i].figure).title);
        }
        if (can_be_below_zero(static_cast<figure_id>(column - first_figure_column)))
            add(&w, "; below 0 when what is taken off is more");
    }
    return w;
}

// The words of a found_fate's reason to leave a file out.
words why_left_out(found_fate fate, bool one)
{
    words w{};
    if (fate == found_hidden) {
        add(&w, one ? "it is hidden: its name, or that of a folder it is in, starts with \".\""
                    : "they are hidden: their names, or those of the folders they are in, start with \".\"");
        return w;
    }
    add(&w, one ? "its name does not end in " : "their names do not end in ");
    for (int at = 0; source_ending(at); ++at) {
        if (at > 0)
            add(&w, source_ending(at + 1) ? ", " : " or ");
        add(&w, source_ending(at));
    }
    return w;
}

}  // namespace

extern "C" int cfacts_run() { return run_program(false); }

// One file of many: the same run, and its figures for the table.
extern "C" int cfacts_run_figures() { return run_program(true); }

// The table of many files: its columns, why a folder's files are left
// out, and what a folder's walk does with each name the page holds.
extern "C" int cfacts_table()
{
    for (int column = 0; column < table_columns; ++column) {
        int figure = column - first_figure_column;
        bool is_figure = column >= first_figure_column && column < problem_column;
        give_column(column_name(column),
                    column == path_column   ? column_path
                    : column == size_column ? column_size
                    : is_figure             ? column_figure
                                            : column_problem,
                    is_figure ? figure : -1, meaning_of(column).text,
                    is_figure && can_be_below_zero(static_cast<figure_id>(figure)));
    }
    // What a teacher looks for first: brackets that do not balance, of each
    // kind; no "scanf("; no function of any kind counted.
    for (int k = 0; k < report_figures; ++k) {
        if (facts_of(static_cast<figure_id>(k)).kind != kind_balance)
            continue;
        words unbalanced{};
        add(&unbalanced, "with unbalanced ");
        add(&unbalanced, facts_of(static_cast<figure_id>(k)).title);
        give_summary(unbalanced.text, 0, &k, 1);
    }
    const int scanf_calls[] = {figure_scanf_calls};
    give_summary("with no \"scanf(\"", 1, scanf_calls, 1);
    const int functions[] = {figure_void_functions, figure_int_functions, figure_float_functions};
    give_summary("with no \"void\", \"integer\" or \"float\" function", 1, functions, 3);
    for (found_fate fate : {found_not_source, found_hidden})
        give_rule(fate, why_left_out(fate, true).text, why_left_out(fate, false).text);
    // Each name in a room of its own, made larger for a longer name.
    int room = 256;
    char* name = static_cast<char*>(std::malloc(static_cast<std::size_t>(room)));
    for (int at = 0; name; ++at) {
        int length = take_name(at, name, room);
        if (length < 0)
            break;
        if (length >= room) {
            room = length + 1;
            std::free(name);
            name = static_cast<char*>(std::malloc(static_cast<std::size_t>(room)));
            if (!name)
                break;
            take_name(at, name, room);
        }
        give_fate(fate_of_found(name));
    }
    bool answered = name != nullptr;
    std::free(name);
    return answered ? 0 : 1;
}

// Why the report says what it says, on the same input.
extern "C" int cfacts_explain()
{
    std::FILE* in = input();
    std::FILE* out = output();
    std::FILE* echo = nowhere();
    if (!opened({in, out, echo}))
        return 1;
    reading_end end = explain(in, echo, out, 1ull << 28);
    if (end.read_error)
        std::fprintf(stderr, "cfacts: cannot read: %s\n", std::strerror(end.read_error));
    std::fclose(echo);
    std::fclose(in);
    return std::fclose(out) == 0 && !end.read_error ? 0 : 1;
}
