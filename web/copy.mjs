// The output copied to the clipboard as text. The text is made a piece at
// a time, so that the page can say how far it is; a browser holds a text
// only up to a length of its own, and past it the output cannot be copied.
import {size_text} from './store.mjs';

async function text_of(store, progress)
{
    const decoder = new TextDecoder();
    const parts = [];
    for (let piece = 0; piece < store.pieces.length; ++piece) {
        parts.push(decoder.decode(store.pieces[piece], {stream: true}));
        if (piece % 8 === 7) {
            progress(Math.floor(100 * piece / store.pieces.length));
            await new Promise((resume) => setTimeout(resume));
        }
    }
    parts.push(decoder.decode());
    return parts.join('');
}

// A click lets a page reach the clipboard for a while only (5 s in Firefox):
// a text that took longer than this to make may be refused for that alone.
const click_may_have_lapsed = 1000;

// Copies run's output; otherwise() says what to do instead when it cannot.
// Where the clipboard takes a text still being made (Chromium, WebKit), it
// is asked at once, while the click still counts as the person's, and given
// the text when it is made; elsewhere the text is handed over when made. If
// the click has lapsed by then, the text is kept, and the next click copies
// it at once.
export async function copy_output(run, status, otherwise)
{
    const {store, what} = run;
    const copied = () => {
        run.copy_text = undefined;
        status.show('The output of ' + what + ' is copied, as text.');
    };
    const refused = (error) => status.error('The output could not be copied: ' + (error && error.message || error));
    if (run.copy_text !== undefined) {
        try {
            await navigator.clipboard.writeText(run.copy_text);
            copied();
        } catch (error) {
            refused(error);
        }
        return;
    }

    const started = performance.now();
    let settled = false;  // once the clipboard has answered, nothing more is said of the copy
    const say = (text) => settled || status.show(text);
    const text = text_of(store, (percent) => say('Copying the output of ' + what + ': ' + percent + '%…'));
    text.catch(() => {});
    try {
        try {
            if (typeof ClipboardItem !== 'function')
                throw new Error('no ClipboardItem');
            await navigator.clipboard.write([new ClipboardItem(
                {'text/plain': text.then((whole) => new Blob([whole], {type: 'text/plain'}))})]);
        } catch {
            const whole = await text;
            say('Copying the output of ' + what + ': handing it to the clipboard…');
            try {
                await navigator.clipboard.writeText(whole);
            } catch (error) {
                if (error && error.name === 'NotAllowedError' && performance.now() - started > click_may_have_lapsed) {
                    settled = true;
                    run.copy_text = whole;
                    status.show('The output of ' + what + ' is made into text, which took longer than this browser ' +
                                'lets a click reach the clipboard: press "Copy output" again to copy it.');
                    return;
                }
                throw error;
            }
        }
        settled = true;
        copied();
    } catch (error) {
        settled = true;
        if (error instanceof RangeError)
            status.error('The output of ' + what + ', ' + size_text(store.size) + ', is too long for this browser ' +
                         'to copy as one text: ' + otherwise() + '.');
        else
            refused(error);
    }
}
