// An input fed to a worker a piece at a time, read while the program runs
// on the pieces before, each piece checked: one file's run and each file
// of a table are fed so.

// What the browser says went wrong in a read, in words that follow "it
// cannot be read: ".
const changed = 'it changed after it was chosen';
const words_of = (error) => String(error && error.message || error).replace(/\.+$/, '');

// Bytes [from, to) of file, as an ArrayBuffer of the caller's own, read by
// read() (by default a slice of file): a promise that fails with the reason
// in words when they cannot be read, or come back fewer, or the file no
// longer reaches them. WebKit reads bytes cut from a file as NULs, so a
// piece that ends in one is held to a text of its last byte, which is empty
// once the file no longer reaches it.
export async function read_piece(file, from, to, read = () => file.slice(from, to).arrayBuffer())
{
    let buffer;
    try {
        buffer = await read();
    } catch (error) {
        throw words_of(error);
    }
    if (buffer.byteLength !== to - from)
        throw changed;
    if (to > from && new Uint8Array(buffer, to - from - 1)[0] === 0) {
        let still_there;
        try {
            still_there = (await file.slice(to - 1, to).text()).length === 1;
        } catch (error) {
            throw words_of(error);
        }
        if (!still_there)
            throw changed;
    }
    return buffer;
}

// Feeds an input of size bytes: read(from, to) gives a piece as read_piece
// does, and give(at, buffer) or fail(at, reason) passes it on, while live().
// The first pieces are small, so that the program starts soon; each is then
// as large as all before it, up to largest, so that the later ones start
// at whole multiples of it. `ahead` go at once; the function returned sends
// one more, to be called each time the program takes one.
export function make_feed({size, read, give, fail, live, first, largest, ahead})
{
    let next = 0;
    const send = () => {
        if (!live() || next >= size)
            return;
        const at = next;
        next += Math.min(largest, Math.max(first, at));
        read(at, Math.min(next, size)).then((buffer) => live() && give(at, buffer),
                                             (reason) => live() && fail(at, reason));
    };
    for (let piece = 0; piece < ahead; ++piece)
        send();
    return send;
}
