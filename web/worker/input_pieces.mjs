// The input of one run as the program takes it: the page sends it a piece
// at a time, read while the program works on the pieces before, and the
// program takes what it needs, waiting when a piece is still on its way.
// A piece that could not be read comes as null bytes: the read that meets
// it fails.

// size: the input's size; taken(read) is told, each time a piece is taken,
// how far the input has been taken, so that the page can send the next one;
// spent(at, bytes), if given, is handed each piece once the program has
// taken all of it, to do with as it will.
export function make_input(size, taken, spent = null)
{
    const arrived = new Map();  // pieces not taken yet, by where they start
    let waiting = null;         // where the program waits, and what wakes it
    let piece = new Uint8Array(0);
    let used = 0;               // of piece
    let position = 0;           // in the input
    let failed = false;

    function arrive(at, bytes)
    {
        arrived.set(at, bytes);
        if (waiting && waiting.at === at) {
            const wake = waiting.wake;
            waiting = null;
            wake();
        }
    }

    // At most room bytes from where the program is: fewer where a piece
    // ends, none at the input's end, null where a piece could not be read,
    // or undefined when the next piece has not come yet.
    function take_now(room)
    {
        if (failed)
            return null;
        // What was taken from a piece is used by now.
        if (spent && piece.length && used === piece.length) {
            spent(position - used, piece);
            piece = new Uint8Array(0);
            used = 0;
        }
        if (position >= size)
            return new Uint8Array(0);
        if (used === piece.length) {
            if (!arrived.has(position))
                return undefined;
            const bytes = arrived.get(position);
            arrived.delete(position);
            if (!bytes) {
                failed = true;
                return null;
            }
            piece = bytes;
            used = 0;
            taken(position + piece.length);
        }
        const got = piece.subarray(used, used + Math.min(room, piece.length - used));
        used += got.length;
        position += got.length;
        return got;
    }

    // Settles once the piece the program needs next has come.
    function wait()
    {
        if (arrived.has(position))
            return Promise.resolve();
        return new Promise((wake) => { waiting = {at: position, wake}; });
    }

    return {arrive, take_now, wait};
}
