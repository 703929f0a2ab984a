// Where the rows of a long text start, found a slice at a time so that the
// page stays responsive: a row is a line, or at most `longest` bytes of a
// longer one, not cut inside a UTF-8 character. The echo's view and the
// explanation's records are indexed this way.
import {byte_at, find_byte} from './store.mjs';

const newline = 10;

// Rows of bytes [0, end) of store.
export function make_row_index(store, end, longest = Infinity)
{
    let starts = new Float64Array(1024);
    let count = 0;
    let line_end = -1;  // the '\n' that ends the row being cut, or end
    let at = 0;

    // Indexes about `budget` more bytes; true once every row is found.
    function step(budget)
    {
        for (const stop = at + budget; at < end && at < stop;) {
            if (count === starts.length) {
                const grown = new Float64Array(2 * count);
                grown.set(starts);
                starts = grown;
            }
            starts[count++] = at;
            if (line_end < at)
                line_end = find_byte(store, newline, at, end);
            let next = line_end + 1;
            // The '\n' is no part of the row: a line of `longest` bytes is one row.
            if (line_end - at > longest) {
                next = at + longest;
                // Back to the first byte of the character cut.
                for (let back = 0; back < 3 && (byte_at(store, next) & 0xc0) === 0x80; ++back)
                    --next;
            }
            at = Math.min(next, end);
        }
        return at >= end;
    }

    return {
        step,
        count: () => count,
        // Where row starts, and where it ends, its '\n' left out.
        span(row) {
            const from = starts[row];
            let to = row + 1 < count ? starts[row + 1] : end;
            if (to > from && byte_at(store, to - 1) === newline)
                --to;
            return [from, to];
        },
    };
}
