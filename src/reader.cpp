// The line reader: cuts the input into the pieces a 1000-byte fgets would
// return, filters them, cuts "//" comments, stores and echoes them. It reads
// and writes in large blocks, yet its pieces and its echo are byte for byte
// those of a loop of fgets(text, 1000, file) and printf.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "cfacts.h"

namespace {

const char source_name[] = "test program1.cpp";
constexpr std::size_t piece_limit = text_size - 1;
constexpr std::size_t block_size = 1 << 16;
constexpr std::size_t copy_step = 32;
static_assert(block_size > 2 * text_size, "a block must hold a piece and a carried-over rest");

void fail(const char* what)
{
    std::fprintf(stderr, "cfacts: %s \"%s\": %s\n", what, source_name, std::strerror(errno));
    std::exit(1);
}

struct source {
    std::FILE* stream;
    char bytes[block_size + copy_step];
    std::size_t begin;  // [begin, end) is read, translated and not yet cut
    std::size_t end;
    bool cr_held;       // bytes[end] is a CR whose follower is not read yet
    bool at_end;
    // The first NUL and the first "//" at or after begin, or end. Most lines
    // hold neither, so each is searched for once per block, not per line.
    std::size_t nul;
    std::size_t comment;
};

std::size_t find_byte(const source* in, std::size_t from, char c)
{
    const void* at = std::memchr(in->bytes + from, c, in->end - from);
    return at ? static_cast<const char*>(at) - in->bytes : in->end;
}

std::size_t find_comment(const source* in, std::size_t from)
{
    for (;;) {
        std::size_t slash = find_byte(in, from, '/');
        if (slash + 1 >= in->end)
            return in->end;
        if (in->bytes[slash + 1] == '/')
            return slash;
        from = slash + 1;
    }
}

// Turns every CR LF in bytes[from, to) into LF, in place; a CR in the last
// byte is held back until the next block shows what follows it.
void translate_line_ends(source* in, std::size_t from, std::size_t to)
{
    char* read = in->bytes + from;
    char* write = read;
    char* const stop = in->bytes + to;
    while (char* cr = static_cast<char*>(std::memchr(read, '\r', stop - read))) {
        std::size_t plain = cr - read;
        if (write != read)
            std::memmove(write, read, plain);
        write += plain;
        if (cr + 1 == stop && !in->at_end) {
            *write = '\r';
            in->cr_held = true;
            in->end = write - in->bytes;
            return;
        }
        if (cr + 1 == stop || cr[1] != '\n')
            *write++ = '\r';
        read = cr + 1;
    }
    if (write != read)
        std::memmove(write, read, stop - read);
    write += stop - read;
    in->cr_held = false;
    in->end = write - in->bytes;
}

// Moves the uncut rest to the front of the block and reads more behind it.
void refill(source* in)
{
    std::size_t rest = in->end - in->begin;
    std::memmove(in->bytes, in->bytes + in->begin, rest + in->cr_held);
    in->begin = 0;
    in->end = rest;
    std::size_t from = rest + in->cr_held;
    std::size_t got = std::fread(in->bytes + from, 1, block_size - from, in->stream);
    if (got < block_size - from) {  // fread stops short only at the end or on an error
        in->at_end = true;
        if (std::ferror(in->stream)) {
            in->end = in->nul = in->comment = 0;  // as fgets, a failed read gives no partial line
            in->cr_held = false;
            return;
        }
    }
    translate_line_ends(in, rest, from + got);
    in->nul = find_byte(in, 0, '\0');
    in->comment = find_comment(in, 0);
}

// The next piece as fgets(text, 1000, stream) would take it: up to and
// including a '\n', at most 999 bytes. Returns its length, 0 at the end;
// the piece stays in place until the next call.
std::size_t next_piece(source* in, std::size_t* piece)
{
    for (;;) {
        std::size_t available = in->end - in->begin;
        const char* start = in->bytes + in->begin;
        std::size_t span = available < piece_limit ? available : piece_limit;
        const void* newline = std::memchr(start, '\n', span);
        std::size_t length = 0;
        if (newline)
            length = static_cast<const char*>(newline) - start + 1;
        else if (available >= piece_limit || in->at_end)
            length = span;
        if (length != 0 || in->at_end) {
            *piece = in->begin;
            in->begin += length;
            return length;
        }
        refill(in);
    }
}

// The second byte is checked even when it is fgets's NUL behind a one-byte piece.
bool dropped(const char* piece, std::size_t length)
{
    char second = length > 1 ? piece[1] : '\0';
    return second == ' ' || piece[0] == '\n' || (piece[0] == '/' && second == '/');
}

struct echo {
    std::FILE* stream;
    char bytes[block_size];
    std::size_t used;
    // The number of the last line echoed and its '-', counted up in decimal
    // digit by digit: cheaper than formatting every number anew.
    char number[16];
    std::size_t digits;
};

void count_up(echo* out)
{
    std::size_t at = out->digits;
    while (at > 0 && out->number[at - 1] == '9')
        out->number[--at] = '0';
    if (at > 0) {
        ++out->number[at - 1];
        return;
    }
    std::memmove(out->number + 1, out->number, out->digits);
    out->number[0] = '1';
    out->number[++out->digits] = '-';
}

void flush(echo* out)
{
    std::fwrite(out->bytes, 1, out->used, out->stream);
    out->used = 0;
}

// Writes what printf("%d", number) then printf("-%s", text) would, for the
// number of the next line.
void write_echo(echo* out, const char* text, std::size_t length, bool cut)
{
    if (block_size - out->used < sizeof out->number + piece_limit + 1 + copy_step)
        flush(out);
    count_up(out);
    char* at = out->bytes + out->used;
    std::memcpy(at, out->number, sizeof out->number);  // all of it: a fixed size copies fastest
    at += out->digits + 1;
    // In whole steps of 32 bytes, which both buffers leave room for: a copy
    // of fixed size takes a few instructions, a call of memcpy many.
    for (std::size_t copied = 0; copied < length; copied += copy_step)
        std::memcpy(at + copied, text + copied, copy_step);
    at += length;
    if (cut)
        *at++ = '\n';
    out->used = at - out->bytes;
}

void store(s2* entry, const char* text, std::size_t length, bool cut)
{
    std::memcpy(entry->text, text, length);
    if (cut)
        entry->text[length++] = '\n';
    entry->text[length] = '\0';
    entry->length = static_cast<int>(length);
}

}  // namespace

void read_lines(std::FILE* in_stream, std::FILE* out_stream, s2* table, int* lines)
{
    source in;
    in.stream = in_stream;
    in.begin = in.end = 0;
    in.cr_held = in.at_end = false;
    in.nul = in.comment = 0;
    echo out;
    out.stream = out_stream;
    out.used = 0;
    out.digits = std::snprintf(out.number, sizeof out.number, "%d", *lines);
    out.number[out.digits] = '-';

    std::size_t start;
    while (std::size_t length = next_piece(&in, &start)) {
        const char* piece = in.bytes + start;
        if (dropped(piece, length))
            continue;
        if (*lines == INT_MAX) {
            flush(&out);
            errno = EOVERFLOW;
            fail("cannot read");
        }
        ++*lines;
        // Like strlen on fgets's buffer, everything from a NUL byte on is gone.
        if (in.nul < start)
            in.nul = find_byte(&in, start, '\0');
        std::size_t text_end = std::min(start + length, in.nul);
        // A "//" cuts only when both slashes lie in the text.
        if (in.comment < start)
            in.comment = find_comment(&in, start);
        bool cut = in.comment + 1 < text_end;
        std::size_t kept = (cut ? in.comment : text_end) - start;
        if (*lines <= table_entries)
            store(&table[*lines - 1], piece, kept, cut);
        write_echo(&out, piece, kept, cut);
    }
    flush(&out);
    if (std::ferror(in_stream))
        fail("cannot read");
}

void file_reading(s2* table, int* lines)
{
    std::FILE* in = std::fopen(source_name, "r");
    if (!in)
        fail("cannot open");
    read_lines(in, stdout, table, lines);
    std::fclose(in);
}
