// The status line shows each step; a screen reader hears a run's start, its
// end and errors, and its progress at most every few seconds.
const announce_progress_every = 5000;

export function make_status(line, announcer)
{
    let last_announced = 0;

    function show(text, {error = false, progress = false} = {})
    {
        line.textContent = text;
        line.classList.toggle('error', error);
        const now = performance.now();
        if (progress && now - last_announced < announce_progress_every)
            return;
        last_announced = now;
        announcer.textContent = text;
    }

    return {
        show,
        error: (text) => show(text, {error: true}),
        // Said to a screen reader without changing the status line.
        announce: (text) => { announcer.textContent = text; },
    };
}
