// Long work is done in slices, with the page answering between them: a
// message comes back at once, where a timer set again and again waits at
// least 4 ms.

// on_error is told what a slice throws.
export function make_soon(on_error)
{
    const channel = new MessageChannel();
    const queued = [];
    channel.port1.onmessage = () => {
        const fn = queued.shift();
        try {
            fn();
        } catch (error) {
            on_error(error);
        }
    };
    // Closed with the page; in Node.js a port left open would keep the process alive.
    channel.port1.unref?.();
    return (fn) => {
        queued.push(fn);
        channel.port2.postMessage(null);
    };
}

// Runs step(budget) in slices of about `slice_ms` until it returns true,
// unless live() turns false first; then done().
export function in_slices(soon, {step, live, done, budget = 1 << 20, slice_ms = 12})
{
    const slice = () => {
        if (!live())
            return;
        for (const until = performance.now() + slice_ms; performance.now() < until;) {
            if (step(budget)) {
                done();
                return;
            }
        }
        soon(slice);
    };
    slice();
}
