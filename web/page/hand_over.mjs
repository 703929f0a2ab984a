// The output handed over as a file: whole, as cfacts-output.txt; when the
// browser will not hold it as one file, the report alone, and, where the
// browser can write a file as it goes (Chrome, Edge), the whole output
// saved piece by piece.
import {bytes_of, size_text} from './store.mjs';

// A browser hands over a file made in a page only up to a size of its own,
// which depends on its memory at the time: the output is made into one
// file and read back at its end to see whether the browser holds it all.
// Firefox makes a file of over 4 GiB the wrong size, and one of over 2 GiB empty.
async function whole_file(store)
{
    const blob = new Blob(store.pieces, {type: 'application/octet-stream'});
    if (blob.size !== store.size)
        return null;
    try {
        const last = await blob.slice(Math.max(0, blob.size - 1)).arrayBuffer();
        return last.byteLength === Math.min(1, blob.size) ? blob : null;
    } catch {
        return null;
    }
}

export function hand_over_file(blob, name)
{
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

// The buttons, the note beside them and the status line.
export function make_hand_over({download, report, save, note, status})
{
    let run = null;     // whose output is offered: {store, what, echo_end, live}
    let file = null;    // the output as one file, once the browser holds it
    let making = null;  // the making of it, while it goes on

    const can_save = () => 'showSaveFilePicker' in window;

    // Says only what is true now: whether the browser holds the output as
    // one file at this moment, and what else can be had.
    function refused()
    {
        report.hidden = false;
        save.hidden = !can_save();
        note.hidden = false;
        note.textContent = 'The output, ' + size_text(run.store.size) + ', is larger than this browser will ' +
            'hand over as one download just now: "Download output" tries again. ' + (save.hidden
            ? 'The report can be downloaded alone; a browser that can save a file as it is written, such as Chrome or Edge, can save the whole output.'
            : 'The report can be downloaded alone, and the whole output saved as a file.');
    }

    function make_file(for_run)
    {
        making ??= whole_file(for_run.store).then((made) => {
            if (run !== for_run)
                return null;
            making = null;
            file = made;
            if (!made)
                refused();
            else
                report.hidden = save.hidden = note.hidden = true;
            return made;
        });
        return making;
    }

    download.addEventListener('click', async () => {
        const for_run = run;
        if (!file)
            status.show('Making the output of ' + for_run.what + ' into one file…');
        const made = file || await make_file(for_run);
        if (run !== for_run)
            return;
        if (made) {
            hand_over_file(made, 'cfacts-output.txt');
            status.show('The output of ' + for_run.what + ', ' + size_text(for_run.store.size) + ', is handed over as cfacts-output.txt.');
        } else {
            status.error('The output of ' + for_run.what + ' could not be made into one file just now.');
        }
    });

    report.addEventListener('click', () => {
        const {store, echo_end} = run;
        hand_over_file(new Blob([bytes_of(store, echo_end, store.size)]), 'cfacts-report.txt');
    });

    // A save goes on to its end whatever run follows; only the run shown says how far it is.
    save.addEventListener('click', async () => {
        const for_run = run;
        const {store, what} = for_run;
        const shown = () => run === for_run && for_run.live;
        let writer;
        try {
            const handle = await showSaveFilePicker({suggestedName: 'cfacts-output.txt'});
            writer = await handle.createWritable();
        } catch (error) {
            if (error.name !== 'AbortError' && shown())
                status.error('The output could not be saved: ' + error.message);
            return;
        }
        try {
            for (let piece = 0; piece < store.pieces.length; ++piece) {
                if (shown())
                    status.show('Saving the output of ' + what + ': ' + size_text(store.starts[piece]) + ' of ' +
                                size_text(store.size) + ' written…', {progress: true});
                await writer.write(store.pieces[piece]);
            }
            await writer.close();
            if (shown())
                status.show('The output of ' + what + ' is saved, ' + size_text(store.size) + '.');
        } catch (error) {
            if (shown())
                status.error('The output could not be saved: ' + error.message);
            writer.abort().catch(() => {});
        }
    });

    return {
        // Nothing to offer while a run goes on.
        clear()
        {
            run = file = making = null;
            download.disabled = true;
            report.hidden = save.hidden = note.hidden = true;
        },
        // The output of a run that has ended; made into one file soon, so
        // that a click hands it over without waiting. Making it holds the
        // page up for a moment (0.4 s for 71 MB in WebKitGTK), so it is made
        // once the output has been shown and after, if given, has settled:
        // a promise of the end of other work that needs the page meanwhile.
        offer(ended, after = null)
        {
            run = ended;
            file = making = null;
            download.disabled = false;
            Promise.resolve(after).then(() => setTimeout(() => run === ended && make_file(ended)));
        },
        // What to advise when the output cannot be had another way: the
        // download, unless the browser would not hold it the last time it was made.
        advice: () => note.hidden ? 'download it instead' : !save.hidden ? 'save it as a file instead' : 'download the report alone',
    };
}
