// A line of the source shown under a diagnostic, as compilers show it: its
// number in a gutter, its text, and a line of carets under what is meant.
#include <cstring>

#include "cfacts.h"
#include "why_show.h"

namespace {

constexpr int tab_stop = 8;

// Code points that terminals give two columns.
bool wide(unsigned long c)
{
    static const unsigned long ranges[][2] = {
        {0x1100, 0x115f},   {0x2e80, 0x303e},   {0x3041, 0x33ff},   {0x3400, 0x4dbf},
        {0x4e00, 0x9fff},   {0xa000, 0xa4cf},   {0xac00, 0xd7a3},   {0xf900, 0xfaff},
        {0xfe30, 0xfe4f},   {0xff00, 0xff60},   {0xffe0, 0xffe6},   {0x1f300, 0x1f64f},
        {0x1f900, 0x1f9ff}, {0x20000, 0x2fffd}, {0x30000, 0x3fffd},
    };
    for (const auto& range : ranges)
        if (c >= range[0] && c <= range[1])
            return true;
    return false;
}

}  // namespace

int utf8_length(const unsigned char* bytes, int left, unsigned long* code)
{
    unsigned char b = bytes[0];
    int length = b >= 0xf0 && b <= 0xf4 ? 4 : b >= 0xe0 ? (b < 0xf0 ? 3 : 0) : b >= 0xc2 ? 2 : 0;
    if (length == 0 || length > left)
        return 0;
    unsigned long c = b & (0x7f >> length);
    for (int i = 1; i < length; ++i) {
        if ((bytes[i] & 0xc0) != 0x80)
            return 0;
        c = c << 6 | (bytes[i] & 0x3f);
    }
    static const unsigned long least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[length] || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
        return 0;
    *code = c;
    return length;
}


void show_source(const terminal* t, const char* gutter, const char* bytes, int length, const char* marks,
                 int grey_from)
{
    const unsigned char* text = reinterpret_cast<const unsigned char*>(bytes);
    int gutter_width = static_cast<int>(std::strlen(gutter));
    if (gutter_width < 5)
        gutter_width = 5;
    std::fprintf(t->out, " %*s | ", gutter_width, gutter);
    // The caret line is built beside the text, a column at a time.
    static char carets[8 * text_size];
    int columns = 0;
    int last_mark = 0;
    bool grey = false;
    for (int i = 0; i < length;) {
        if (i == grey_from && t->colour) {
            std::fputs("\33[02m", t->out);
            grey = true;
        }
        unsigned long code = text[i];
        int size = code < 0x80 ? 1 : utf8_length(text + i, length - i, &code);
        int width = 1;
        if (code == '\t') {
            width = tab_stop - columns % tab_stop;
            std::fprintf(t->out, "%*s", width, "");
        } else if (size == 0 || code < 0x20 || code == 0x7f || (code >= 0x80 && code < 0xa0)) {
            // Control characters and broken UTF-8 would move the terminal's
            // cursor or be drawn in any width.
            std::putc('?', t->out);
            size = 1;
        } else {
            std::fwrite(text + i, 1, size, t->out);
            width = wide(code) ? 2 : 1;
        }
        char mark = marks[i];
        for (int c = 0; c < width; ++c)
            carets[columns + c] = mark == '^' && c > 0 ? '~' : mark ? mark : ' ';
        columns += width;
        if (mark)
            last_mark = columns;
        i += size;
    }
    if (grey)
        std::fputs("\33[m", t->out);
    std::putc('\n', t->out);
    if (last_mark == 0)
        return;
    std::fprintf(t->out, " %*s | ", gutter_width, "");
    paint(t, paint_caret);
    std::fwrite(carets, 1, last_mark, t->out);
    paint(t, paint_none);
    std::putc('\n', t->out);
}

void paint(const terminal* t, paint_kind kind)
{
    static const char* const codes[] = {"\33[m", "\33[01m", "\33[01;32m", "\33[01;31m", "\33[01;35m",
                                        "\33[01;36m", "\33[01;32m"};
    if (t->colour)
        std::fputs(codes[kind], t->out);
}
