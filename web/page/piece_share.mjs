// The pieces of an input read for one job (the leader), handed on, once it
// has taken them, to a second job that runs on the same input beside it,
// more slowly (the follower), so that the browser reads the file once while
// both run and no piece is copied: the two reading it at once, or a copy of
// each piece made for the second, slowed the first. At most `keep` pieces
// wait for the follower; what it needs that was not kept, it reads itself.

// Pieces are named by where they start, and each job asks for them in order.
export function make_piece_share(keep)
{
    const kept = new Map();     // the leader done with them, the follower not yet asking
    const waiting = new Map();  // asked for by the follower, the leader not yet done with them
    let leader_next = 0;        // the leader is done with every piece that starts before this
    let follower_next = 0;      // the follower has asked for every piece before this
    let leading = true;

    return {
        // The leader is done with the piece at at, bytes, an ArrayBuffer.
        done_with(at, bytes)
        {
            leader_next = at + 1;
            const wake = waiting.get(at);
            if (wake) {
                waiting.delete(at);
                wake(bytes);
            } else if (at >= follower_next && kept.size < keep) {
                kept.set(at, bytes);
            }
        },
        // The leader reads no more; whatever the follower waits for, it reads itself.
        end()
        {
            leading = false;
            for (const wake of waiting.values())
                wake(null);
            waiting.clear();
        },
        // A promise of the piece at at for the follower: its bytes, or null
        // when it must read them itself.
        ask(at)
        {
            follower_next = Math.max(follower_next, at + 1);
            const bytes = kept.get(at);
            if (bytes) {
                kept.delete(at);
                return Promise.resolve(bytes);
            }
            if (!leading || at < leader_next)
                return Promise.resolve(null);
            // The leader, the faster, will be done with it soon.
            return new Promise((wake) => waiting.set(at, wake));
        },
    };
}
