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
#include "platform.h"

namespace {

const char source_name[] = "test program1.cpp";
constexpr std::size_t piece_limit = text_size - 1;
constexpr std::size_t block_size = 1 << 16;
constexpr std::size_t copy_step = 32;
// Reads ask for whole multiples of this, the usual size of a C library's
// stream buffer: the library then reads straight into the block, without a
// second call and a copy through its buffer for the part past a multiple.
constexpr std::size_t io_unit = 4096;
static_assert(block_size > 2 * text_size, "a block must hold a piece and a carried-over rest");

void report(const char* what, int error)
{
    std::fprintf(stderr, "cfacts: %s \"%s\": %s\n", what, source_name, std::strerror(error));
}

[[noreturn]] void fail(const char* what, int error)
{
    report(what, error);
    std::exit(1);
}

void report_write_error(int error)
{
    std::fprintf(stderr, "cfacts: write error: %s\n", std::strerror(error));
}

struct source {
    std::FILE* stream;
    bool by_line;       // read up to each '\n' only, so that no read waits for a whole block
    char bytes[block_size + copy_step];
    std::size_t begin;  // [begin, end) is read, translated and not yet cut
    std::size_t end;
    bool cr_held;       // bytes[end] is a CR whose follower is not read yet
    bool at_end;
    int error;          // errno of the read that failed, or 0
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

// Up to and including the next '\n', as much as room allows.
std::size_t read_line(std::FILE* stream, char* to, std::size_t room)
{
    std::size_t got = 0;
    int c;
    while (got < room && (c = std::getc(stream)) != EOF) {
        to[got++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    return got;
}

// Moves the uncut rest to the front of the block and reads more behind it.
void refill(source* in)
{
    std::size_t rest = in->end - in->begin;
    std::memmove(in->bytes, in->bytes + in->begin, rest + in->cr_held);
    in->begin = 0;
    in->end = rest;
    std::size_t from = rest + in->cr_held;
    std::size_t room = (block_size - from) / io_unit * io_unit;
    std::size_t got = in->by_line ? read_line(in->stream, in->bytes + from, room)
                                  : std::fread(in->bytes + from, 1, room, in->stream);
    if (std::ferror(in->stream)) {
        in->error = errno;
        in->at_end = true;
    } else if (std::feof(in->stream)) {
        in->at_end = true;
    }
    translate_line_ends(in, rest, from + got);
    in->nul = find_byte(in, 0, '\0');
    in->comment = find_comment(in, 0);
}

// The next piece as fgets(text, 1000, stream) would take it: up to and
// including a '\n', at most 999 bytes. Returns its length, 0 at the end;
// the piece stays in place until the next call. After a failed read, as
// with fgets, the bytes of an unfinished piece are lost.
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
        else if (available >= piece_limit || (in->at_end && !in->error))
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
piece_fate fate_of(const char* piece, std::size_t length)
{
    char second = length > 1 ? piece[1] : '\0';
    if (second == ' ')
        return piece_second_space;
    if (piece[0] == '\n')
        return piece_empty;
    if (piece[0] == '/' && second == '/')
        return piece_comment;
    return piece_accepted;
}

struct echo {
    std::FILE* stream;
    bool by_line;  // a terminal: each line is shown as soon as it is read
    // Past this many bytes the echo is handed on: a block less the longest
    // line, so that the next one fits, or 0 on a terminal.
    std::size_t limit;
    int error;     // errno of the write that failed, or 0
    std::size_t used;
    // The number of the last line echoed and its '-', counted up in decimal
    // digit by digit: cheaper than formatting every number anew.
    char number[16];
    std::size_t digits;
    char bytes[block_size];  // last, so that AddressSanitizer sees any write past it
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

// Hands the echo so far to the stream; false, with the reason kept, when
// the stream fails.
bool written(echo* out)
{
    std::size_t used = out->used;
    out->used = 0;
    if (std::fwrite(out->bytes, 1, used, out->stream) == used)
        return true;
    out->error = errno;
    return false;
}

// The same, and through the stream's own buffer.
bool flushed(echo* out)
{
    if (!written(out))
        return false;
    if (std::fflush(out->stream) == 0)
        return true;
    out->error = errno;
    return false;
}

// Writes what printf("%d", number) then printf("-%s", text) would, for the
// number of the next line; false, with the reason kept, when a write fails.
bool write_echo(echo* out, const char* text, std::size_t length, bool cut)
{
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
    return out->used <= out->limit || (out->by_line ? flushed(out) : written(out));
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

struct line_reader {
    source in;
    echo out;
};

line_reader* make_line_reader() { return static_cast<line_reader*>(std::malloc(sizeof(line_reader))); }

void free_line_reader(line_reader* reader) { std::free(reader); }

reading_end read_source(line_reader* reader, std::FILE* in_stream, std::FILE* echo_stream, s2* table,
                        int* lines, piece_watcher watcher, void* context)
{
    if (*lines < 0) {
        std::fputs("cfacts: read_source: the line count handed over is negative\n", stderr);
        std::abort();
    }
    source& in = reader->in;
    echo& out = reader->out;
    bool by_line = echo_stream && is_terminal(echo_stream);
    in.stream = in_stream;
    in.by_line = by_line;
    in.begin = in.end = 0;
    in.cr_held = in.at_end = false;
    in.error = 0;
    in.nul = in.comment = 0;
    out.stream = echo_stream;
    out.by_line = by_line;
    out.limit = by_line ? 0 : block_size - (sizeof out.number + piece_limit + 1 + copy_step);
    out.error = 0;
    out.used = 0;
    out.digits = std::snprintf(out.number, sizeof out.number, "%d", *lines);
    out.number[out.digits] = '-';

    std::size_t start;
    while (std::size_t length = next_piece(&in, &start)) {
        const char* piece = in.bytes + start;
        piece_fate fate = fate_of(piece, length);
        if (fate != piece_accepted) {
            if (watcher) {
                piece_seen seen = {fate, piece, length, 0};
                watcher(context, &seen);
            }
            continue;
        }
        if (*lines == INT_MAX) {
            in.error = EOVERFLOW;
            break;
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
        if (echo_stream && !write_echo(&out, piece, kept, cut))
            return {0, out.error};
        if (watcher) {
            piece_seen seen = {piece_accepted, piece, length, *lines};
            watcher(context, &seen);
        }
    }
    // What was read before the input failed is still echoed, as a loop of
    // fgets would.
    if (echo_stream && !flushed(&out))
        return {in.error, out.error};
    return {in.error, 0};
}

void read_lines(std::FILE* in, std::FILE* out, s2* table, int* lines)
{
    static line_reader reader;  // large: not on a small stack
    reading_end end = read_source(&reader, in, out, table, lines, nullptr, nullptr);
    if (end.read_error)
        report("cannot read", end.read_error);
    if (end.write_error)
        report_write_error(end.write_error);
    if (end.read_error || end.write_error)
        std::exit(1);
}

void file_reading(s2* table, int* lines)
{
    // Looked at before the open: were standard output closed, the input
    // would take its descriptor and seem to be the output.
    file_identity output;
    bool output_is_file = identify_regular_file(stdout, &output);
    std::FILE* in = std::fopen(source_name, "rb");
    if (!in)
        fail("cannot open", errno);
    // Echoing into the file being read would feed the echo back for ever.
    file_identity input;
    if (output_is_file && identify_regular_file(in, &input) && input.device == output.device &&
        input.index == output.index && input.size > 0) {
        std::fprintf(stderr, "cfacts: \"%s\": input file is output file\n", source_name);
        std::exit(1);
    }
    read_lines(in, stdout, table, lines);
    std::fclose(in);
}
