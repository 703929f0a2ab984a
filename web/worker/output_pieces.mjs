// The output of one run, gathered into pieces and sent on as each fills:
// memory follows the output, and no buffer or message has to be large. The
// first pieces are small, so that a small output costs little.
const first_piece = 1 << 16;
const largest_piece = 1 << 24;

// send(piece) is given each piece when it is full; it may transfer it.
export function make_output(send, {first = first_piece, largest = largest_piece} = {})
{
    let piece = new Uint8Array(first);
    let used = 0;
    let sent = 0;

    function write(bytes)
    {
        for (let done = 0; done < bytes.length;) {
            const take = Math.min(bytes.length - done, piece.length - used);
            piece.set(bytes.subarray(done, done + take), used);
            used += take;
            done += take;
            if (used === piece.length) {
                const full = piece;
                piece = new Uint8Array(Math.min(2 * full.length, largest));
                sent += used;
                used = 0;
                send(full);
            }
        }
    }

    return {
        write,
        // How much has been written, sent or not.
        size: () => sent + used,
        // What is left of the last piece.
        rest: () => piece.slice(0, used),
    };
}
