// The output of a run, kept in the pieces it came in: no single buffer has
// to hold it all.

export function new_store() { return {pieces: [], starts: [], size: 0}; }

export function add_piece(store, bytes)
{
    if (!bytes.length)
        return;
    store.starts.push(store.size);
    store.pieces.push(bytes);
    store.size += bytes.length;
}

// The index of the piece that holds byte at.
export function piece_of(store, at)
{
    let low = 0;
    let high = store.starts.length - 1;
    while (low < high) {
        const middle = (low + high + 1) >> 1;
        if (store.starts[middle] <= at)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

export function byte_at(store, at)
{
    const piece = piece_of(store, at);
    return store.pieces[piece][at - store.starts[piece]];
}

// Bytes [from, to): a view when one piece holds them all, else a copy.
export function bytes_of(store, from, to)
{
    if (from >= to)
        return new Uint8Array(0);
    let piece = piece_of(store, from);
    const start = store.starts[piece];
    if (to - start <= store.pieces[piece].length)
        return store.pieces[piece].subarray(from - start, to - start);
    const bytes = new Uint8Array(to - from);
    for (let at = from; at < to; ++piece) {
        const local = at - store.starts[piece];
        const taken = store.pieces[piece].subarray(local, local + to - at);
        bytes.set(taken, at - from);
        at += taken.length;
    }
    return bytes;
}

// The first byte at or after from, before end, that equals value; end if none.
export function find_byte(store, value, from, end)
{
    if (from >= end)
        return end;
    for (let piece = piece_of(store, from); piece < store.pieces.length && store.starts[piece] < end; ++piece) {
        const found = store.pieces[piece].indexOf(value, Math.max(0, from - store.starts[piece]));
        if (found >= 0)
            return Math.min(store.starts[piece] + found, end);
    }
    return end;
}

// A size as the page says it.
export function size_text(bytes) { return bytes < 1e6 ? bytes + ' bytes' : (bytes / 1e6).toFixed(1) + ' MB'; }
