// The line reader: cuts the input into the pieces a 1000-byte fgets would
// return, filters them, cuts "//" comments, stores and echoes them. It reads
// and writes in large blocks, yet its pieces and its echo are byte for byte
// those of a loop of fgets(text, 1000, file) and printf.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "cfacts.h"
#include "platform.h"

namespace {

const char source_name[] = "test program1.cpp";
constexpr std::size_t piece_limit = text_size - 1;
constexpr std::size_t block_size = 1 << 16;
// The echo is handed on in larger pieces than a block is read in: each
// write costs the system much whatever its size.
constexpr std::size_t echo_size = 1 << 18;
constexpr std::size_t copy_step = 16;
// Reads ask for whole multiples of this, the usual size of a C library's
// stream buffer: the library then reads straight into the block, without a
// second call and a copy through its buffer for the part past a multiple.
// The echo is handed on in whole multiples of it too, the size of a page:
// a write that ends inside a page leaves the next one to finish it, which
// the system takes measurably longer over.
constexpr std::size_t io_unit = 4096;
// The bytes one word of the map below tells of.
constexpr std::size_t word_bytes = 64;
static_assert(block_size > 2 * text_size, "a block must hold a piece and a carried-over rest");
static_assert(block_size % word_bytes == 0, "the map's words cover the block");
// Where no NUL or "//" was found; one more than it is no position either.
constexpr std::size_t nowhere = SIZE_MAX - 1;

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
    bool at_end;
    int error;          // errno of the read that failed, or 0
    std::size_t end;    // bytes [0, end) are read
    // The map of the block: bit i of marks[w] is set when byte 64 w + i is
    // one that ends a piece or its text, a '\n' or a NUL, or the first
    // slash of a "//", and for the byte at end, so that a search stops
    // there. One pass of wide compares over the block makes it; then the
    // end of a line is a few instructions away, not a search. Two words
    // more, as the reading looks ahead.
    std::uint64_t marks[block_size / word_bytes + 3];
    // Behind the data: room for the map's last word and whole-step copies.
    char bytes[block_size + 2 * word_bytes];
};

// The compiler's own vectors: it picks the instructions for them, or plain
// ones on a machine that has none.
using bytes16 = unsigned char __attribute__((vector_size(16)));
using words2 = std::uint64_t __attribute__((vector_size(16)));

// The marks of the 64 bytes at at, bit i for byte i. The sixteen-byte
// compares give a byte of all ones for each marked byte; eight of those
// words, each with its own bit kept, share one word in which bit k of byte
// i stands for byte 8 k + i, and a transposition of that 8-by-8 matrix of
// bits puts each in its place. No vector is handed to a function or back:
// where the machine has no vector registers, how that is done has changed
// between versions of g++, which warns of it.
[[gnu::always_inline]] inline std::uint64_t marks_of(const char* at)
{
    const words2 bits[4] = {{0x0101010101010101, 0x0202020202020202},
                            {0x0404040404040404, 0x0808080808080808},
                            {0x1010101010101010, 0x2020202020202020},
                            {0x4040404040404040, 0x8080808080808080}};
    words2 x = {0, 0};
    for (int k = 0; k < 4; ++k) {
        bytes16 v, after;
        std::memcpy(&v, at + 16 * k, sizeof v);
        std::memcpy(&after, at + 16 * k + 1, sizeof after);
        x |= (words2)((v == '\n') | (v == '\0') | ((v == '/') & (after == '/'))) & bits[k];
    }
    std::uint64_t m = x[0] | x[1];
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    // The first byte in memory is the highest: turned, it is the lowest, as
    // on a little-endian machine.
    m = __builtin_bswap64(m);
#endif
    std::uint64_t t = (m ^ (m >> 7)) & 0x00AA00AA00AA00AA;
    m ^= t ^ (t << 7);
    t = (m ^ (m >> 14)) & 0x0000CCCC0000CCCC;
    m ^= t ^ (t << 14);
    t = (m ^ (m >> 28)) & 0x00000000F0F0F0F0;
    m ^= t ^ (t << 28);
    return m;
}

void map_block(source* in)
{
    std::size_t words = in->end / word_bytes + 1;
    for (std::size_t w = 0; w < words; ++w)
        in->marks[w] = marks_of(in->bytes + w * word_bytes);
    // What lies behind the data is not marked, the end itself is.
    std::uint64_t last = std::uint64_t{1} << in->end % word_bytes;
    in->marks[words - 1] = (in->marks[words - 1] & (last - 1)) | last;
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

// Moves the bytes from start on to the front of the block, reads more
// behind them and maps the block anew.
void refill(source* in, std::size_t start)
{
    std::size_t rest = in->end - start;
    std::memmove(in->bytes, in->bytes + start, rest);
    std::size_t room = (block_size - rest) / io_unit * io_unit;
    std::size_t got = in->by_line ? read_line(in->stream, in->bytes + rest, room)
                                  : std::fread(in->bytes + rest, 1, room, in->stream);
    if (std::ferror(in->stream)) {
        in->error = errno;
        in->at_end = true;
    } else if (std::feof(in->stream)) {
        in->at_end = true;
    }
    in->end = rest + got;
    // Neither '\n' nor '/': the tests of the last byte look at it.
    in->bytes[in->end] = '\0';
    map_block(in);
}

// What became of a piece that no '\n' among the marks ends.
enum piece_end { piece_taken, block_refilled, input_ended };

// A piece from *start that no '\n' ends among the piece_limit bytes from
// there, or none before the end of what is read: as fgets(text, 1000,
// stream) takes it, with CR LF read as LF, one of piece_limit bytes, or the
// rest of the input, ending before *stop, the next one beginning at *next;
// or, after a refill, to be sought again from *start, now 0. After a failed
// read, as with fgets, the bytes of an unfinished piece are lost.
piece_end end_unmarked_piece(source* in, std::size_t* start, std::size_t* stop, std::size_t* next)
{
    std::size_t available = in->end - *start;
    if (available > piece_limit) {
        // A '\n' right behind the limit counts in it when a CR precedes it.
        std::size_t limit = *start + piece_limit;
        bool cr_lf = in->bytes[limit] == '\n' && in->bytes[limit - 1] == '\r';
        if (cr_lf)
            in->bytes[limit - 1] = '\n';
        *stop = limit;
        *next = limit + cr_lf;
        return piece_taken;
    }
    if (in->at_end) {
        *stop = *next = in->end;
        return available == piece_limit || (available > 0 && !in->error) ? piece_taken : input_ended;
    }
    refill(in, *start);
    *start = 0;
    return block_refilled;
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

// Tells watcher, when there is one, of a piece.
void tell(piece_watcher watcher, void* context, piece_fate fate, const char* piece, std::size_t length,
          int line)
{
    if (!watcher)
        return;
    piece_seen seen = {fate, piece, length, line};
    watcher(context, &seen);
}

struct echo {
    std::FILE* stream;
    bool by_line;  // a terminal: each line is shown as soon as it is read
    int error;     // errno of the write that failed, or 0
    // Room for a block and for the longest line behind it, written in whole steps.
    char bytes[echo_size + 16 + text_size + 2 * word_bytes];
};

// The number of the last line echoed and its '-', counted up in decimal,
// cheaper than formatting every number anew. Its last two digits are a
// count of their own, written over their places in text from a table: text
// changes every hundredth line only, and nothing read at once after a
// store keeps a line waiting for the one before, nor does a branch taken
// every tenth line mispredict.
struct line_number {
    bytes16 text;
    std::size_t digits;
    // Where the last two digits go; under 100, where the text will go behind
    // the '-', as text holds all the digits.
    std::size_t pair_at;
    unsigned low;   // the last two digits as a number
    unsigned wrap;  // where low makes text change: 100, or 1 under 100
};

// "00", "01", ... "99".
struct digit_pairs {
    char pairs[200];
};
constexpr digit_pairs make_digit_pairs()
{
    digit_pairs d{};
    for (int n = 0; n < 100; ++n) {
        d.pairs[2 * n] = static_cast<char>('0' + n / 10);
        d.pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
    }
    return d;
}
constexpr digit_pairs two_digits = make_digit_pairs();

line_number number_of(const char* text, std::size_t digits)
{
    line_number number;
    std::memcpy(&number.text, text, sizeof number.text);
    number.digits = digits;
    bool small = digits < 3;
    number.pair_at = small ? digits + 1 : digits - 2;
    number.low = small ? 0 : (text[digits - 2] - '0') * 10 + (text[digits - 1] - '0');
    number.wrap = small ? 1 : 100;
    return number;
}

// The number after one whose text must change for it: one that ends in
// "99", or any under 100. From a copy of its text: given no address of the
// number's, the compiler can keep that in registers.
[[gnu::noinline]] line_number carried(char* text, std::size_t digits, bool small)
{
    // Under 100 text holds every digit; past it, the last two are now "00"
    // and what comes before them counts on.
    std::size_t at = small ? digits : digits - 2;
    if (!small)
        text[at] = text[at + 1] = '0';
    while (at > 0 && text[at - 1] == '9')
        text[--at] = '0';
    if (at > 0) {
        ++text[at - 1];
    } else {
        std::memmove(text + 1, text, digits);
        text[0] = '1';
        ++digits;
    }
    text[digits] = '-';
    return number_of(text, digits);
}

// One more.
[[gnu::always_inline]] inline void count_up(line_number* number)
{
    if (++number->low == number->wrap) {
        char text[16];
        std::memcpy(text, &number->text, sizeof text);
        *number = carried(text, number->digits, number->wrap == 1);
    }
}

// Writes the number and its '-' at to; returns where they end.
[[gnu::always_inline]] inline char* put_number(char* to, const line_number* number)
{
    std::memcpy(to, &number->text, sizeof number->text);  // all of it: a fixed size copies fastest
    std::memcpy(to + number->pair_at, two_digits.pairs + 2 * number->low, 2);
    return to + number->digits + 1;
}

// Hands used bytes of the echo to the stream; false, with the reason kept,
// when the stream fails.
bool written(echo* out, std::size_t used)
{
    if (write_through(out->stream, out->bytes, used))
        return true;
    out->error = errno;
    return false;
}

// The same, and through the stream's own buffer.
bool flushed(echo* out, std::size_t used)
{
    if (!written(out, used))
        return false;
    if (std::fflush(out->stream) == 0)
        return true;
    out->error = errno;
    return false;
}

// An entry whose text is empty, from a piece that begins with a NUL, keeps
// a byte other than NUL behind its NUL: the scanner stops at the first entry
// that has neither, which no line filled.
void store(s2* entry, const char* text, std::size_t length, bool cut)
{
    std::memcpy(entry->text, text, length);
    if (cut)
        entry->text[length++] = '\n';
    entry->text[length] = '\0';
    if (length == 0)
        entry->text[1] = '\n';
    entry->length = static_cast<int>(length);
}

// The marks not yet passed: those of word marks[k] in word, and the next
// word's.
struct map_cursor {
    std::size_t k;
    std::uint64_t word;
    std::uint64_t after;
};

map_cursor cursor_at(const source* in, std::size_t from)
{
    std::size_t k = from / word_bytes;
    return {k, in->marks[k] & (~std::uint64_t{0} << from % word_bytes), in->marks[k + 1]};
}

// The first mark not yet passed. Lines end in the word of the last one or
// in the next about as often: a branch on which would be mispredicted for
// many lines, a choice by arithmetic is not.
[[gnu::always_inline]] inline std::size_t next_mark(const source* in, map_cursor* at)
{
    std::uint64_t later = in->marks[at->k + 2];
    std::uint64_t keep = 0 - static_cast<std::uint64_t>(at->word != 0);
    at->k += at->word == 0;
    at->word = (at->word & keep) | (at->after & ~keep);
    at->after = (at->after & keep) | (later & ~keep);
    while (at->word == 0) {
        at->word = at->after;
        at->after = in->marks[++at->k + 1];
    }
    return at->k * word_bytes + __builtin_ctzll(at->word);
}

[[gnu::always_inline]] inline void pass_mark(map_cursor* at)
{
    at->word &= at->word - 1;
}

// What the echo has come to: kept apart from the buffers, so that no store
// into them can be taken to change it.
struct echo_state {
    int count;          // lines accepted
    std::size_t used;   // bytes of the echo not yet handed on
    std::size_t limit;  // past this many they are, at once on a terminal
    line_number number;
};

// Counts, stores and echoes an accepted piece, kept bytes of text and a
// '\n' if a "//" was cut, and tells watcher; inlined twice, once for plain
// lines with cut false, the test of it gone. False when reading must end:
// with out->error set when a write failed, else because no more lines can
// be counted.
[[gnu::always_inline]] inline bool accept(echo* out, echo_state* state, s2* table, const char* piece,
                                          std::size_t length, std::size_t kept, bool cut,
                                          piece_watcher watcher, void* context)
{
    if (state->count == INT_MAX)
        return false;
    ++state->count;
    if (state->count <= table_entries)
        store(&table[state->count - 1], piece, kept, cut);
    if (out->stream) {
        line_number* number = &state->number;
        count_up(number);
        char* to = put_number(out->bytes + state->used, number);
        // In whole steps, which both buffers leave room for: a copy of fixed
        // size takes a few instructions, a call of memcpy many. Copies of 48
        // bytes from the start and to the end cover the text of lines of up
        // to 96 bytes, nearly all, without a branch on the length; steps of
        // 16 fill what lies between in longer ones.
        constexpr std::size_t span = 3 * copy_step;
        std::memcpy(to, piece, span);
        for (std::size_t copied = span; copied + span < kept; copied += copy_step)
            std::memcpy(to + copied, piece + copied, copy_step);
        std::size_t tail = std::max(kept, span) - span;
        std::memcpy(to + tail, piece + tail, span);
        to += kept;
        if (cut)
            *to++ = '\n';
        state->used = to - out->bytes;
        if (state->used > state->limit) {
            if (out->by_line) {
                if (!flushed(out, state->used))
                    return false;
                state->used = 0;
            } else {
                // The rest waits at the front for the next write.
                std::size_t whole = state->used / io_unit * io_unit;
                if (!written(out, whole))
                    return false;
                std::memmove(out->bytes, out->bytes + whole, state->used - whole);
                state->used -= whole;
            }
        }
    }
    tell(watcher, context, piece_accepted, piece, length, state->count);
    return true;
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
    in.at_end = false;
    in.error = 0;
    in.end = 0;
    in.bytes[0] = '\0';
    map_block(&in);
    out.stream = echo_stream;
    out.by_line = by_line;
    out.error = 0;
    char first_number[16] = {};
    int digits = std::snprintf(first_number, sizeof first_number, "%d", *lines);
    first_number[digits] = '-';
    echo_state state = {*lines, 0, by_line ? 0 : echo_size, number_of(first_number, digits)};

    std::size_t start = 0;
    bool held_nul = false;
    unsigned long long dropped_for_space = 0;
    map_cursor at = cursor_at(&in, 0);
    for (;;) {
        std::size_t e = next_mark(&in, &at);
        const char* piece = in.bytes + start;
        if (in.bytes[e] == '\n' && e - start < piece_limit) {
            // A plain line: its first mark is its '\n', within the limit.
            pass_mark(&at);
            // A CR right before the '\n' is read as that '\n' itself; at the
            // start of a piece the '\n' itself is looked at again.
            std::size_t length = e + 1 - start;
            if (in.bytes[e - (e > start)] == '\r') {
                in.bytes[e - 1] = '\n';
                --length;
            }
            start = e + 1;
            // Its second byte is there unless it is empty, and it cannot
            // begin with "//", a mark before the '\n'.
            if ((piece[0] != '\n') & (piece[1] != ' ')) {
                if (!accept(&out, &state, table, piece, length, length, false, watcher, context)) {
                    in.error = out.error ? in.error : EOVERFLOW;
                    break;
                }
            } else {
                piece_fate fate = fate_of(piece, length);
                dropped_for_space += fate == piece_second_space;
                tell(watcher, context, fate, piece, length, 0);
            }
            continue;
        }
        // NULs and "//" on the way to the line's end are noted as it is
        // sought, as far as the limit or the end of what is read.
        std::size_t stop, next, nul = nowhere, comment = nowhere;
        while (e < in.end && e - start < piece_limit && in.bytes[e] != '\n') {
            if (in.bytes[e] == '\0')
                nul = std::min(nul, e);
            else
                comment = std::min(comment, e);
            pass_mark(&at);
            e = next_mark(&in, &at);
        }
        held_nul = held_nul || nul != nowhere;
        if (e < in.end && e - start < piece_limit) {
            pass_mark(&at);
            // A CR right before the '\n' is read as that '\n' itself.
            bool cr = e > start && in.bytes[e - 1] == '\r';
            in.bytes[e - cr] = '\n';
            stop = e + 1 - cr;
            next = e + 1;
        } else {
            piece_end end = end_unmarked_piece(&in, &start, &stop, &next);
            if (end == input_ended)
                break;
            at = cursor_at(&in, end == block_refilled ? start : next);
            if (end == block_refilled)
                continue;
        }
        piece = in.bytes + start;
        std::size_t length = stop - start;
        piece_fate fate = fate_of(piece, length);
        if (fate == piece_accepted) {
            // Like strlen on fgets's buffer, everything from a NUL byte on is
            // gone; a "//" cuts only when both slashes lie in the text.
            std::size_t text_end = std::min(stop, nul);
            bool cut = comment + 1 < text_end;
            if (!accept(&out, &state, table, piece, length, (cut ? comment : text_end) - start, cut,
                        watcher, context)) {
                in.error = out.error ? in.error : EOVERFLOW;
                break;
            }
        } else {
            dropped_for_space += fate == piece_second_space;
            tell(watcher, context, fate, piece, length, 0);
        }
        start = next;
    }
    *lines = state.count;
    if (out.error)
        return {0, out.error, held_nul, dropped_for_space};
    // What was read before the input failed is still echoed, as a loop of
    // fgets would.
    if (echo_stream && !flushed(&out, state.used))
        return {in.error, out.error, held_nul, dropped_for_space};
    return {in.error, 0, held_nul, dropped_for_space};
}

reading_end read_lines(std::FILE* in, std::FILE* out, s2* table, int* lines)
{
    static line_reader reader;  // large: not on a small stack
    reading_end end = read_source(&reader, in, out, table, lines, nullptr, nullptr);
    if (end.read_error)
        report("cannot read", end.read_error);
    if (end.write_error)
        report_write_error(end.write_error);
    if (end.read_error || end.write_error)
        std::exit(1);
    return end;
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
