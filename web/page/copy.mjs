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
            progress(Math.floor(100 * (store.starts[piece] + store.pieces[piece].length) / store.size));
            await new Promise((resume) => setTimeout(resume));
        }
    }
    parts.push(decoder.decode());
    return parts.join('');
}

// Past the longest text it holds, Chromium and WebKit throw a RangeError,
// Firefox an InternalError ("allocation size overflow").
const too_long = (error) => error instanceof RangeError || (error && error.name === 'InternalError');

// A click lets a page reach the clipboard for a while only (5 s in Firefox):
// a text that took longer than this to make may be refused for that alone.
const click_may_have_lapsed = 1000;

// Copies run's output, while run.live; otherwise() says what to do instead
// when it cannot. Where the clipboard takes a text still being made
// (Chromium, WebKit), it is asked at once, while the click still counts as
// the person's, and given the text when it is made; elsewhere the text is
// handed over when made. If the clipboard refuses it then, the text is
// kept, and the next click copies it at once.
export async function copy_output(run, status, otherwise)
{
    const {store, what} = run;
    const say = (text, how) => run.live && status.show(text, how);
    const refused = (error) => run.live && status.error('The output could not be copied: ' + (error && error.message || error));
    if (!navigator.clipboard) {
        // Where the page is a secure context (opened from disk, from this
        // computer or over https), the browser has chosen to give it none.
        status.error((globalThis.isSecureContext
            ? 'This browser does not let this page use the clipboard: '
            : 'This page cannot reach the clipboard here, as a browser lets a page do so only when it is opened ' +
              'from disk, from this computer or over https: ') + otherwise() + '.');
        return;
    }
    if (run.copying)
        return;
    run.copying = true;
    try {
        if (run.copy_text !== undefined) {
            await navigator.clipboard.writeText(run.copy_text);
        } else if (!await copy_as_made(run, say)) {
            return;
        }
        run.copy_text = undefined;
        say('The output of ' + what + ' is copied, as text.');
    } catch (error) {
        if (!too_long(error))
            refused(error);
        else if (run.live)
            status.error('The output of ' + what + ', ' + size_text(store.size) + ', is too long for this browser ' +
                         'to copy as one text: ' + otherwise() + '.');
    } finally {
        run.copying = false;
    }
}

// True once copied; false when the text is kept for the next click.
async function copy_as_made(run, say)
{
    const {store, what} = run;
    const started = performance.now();
    let answered = false;  // once the clipboard has answered, nothing more is said of the making
    const making = (text) => answered || say(text, {progress: true});
    const text = text_of(store, (percent) => making('Copying the output of ' + what + ': ' + percent + '%…'));
    text.catch(() => {});
    try {
        if (typeof ClipboardItem !== 'function')
            throw new Error('no ClipboardItem');
        await navigator.clipboard.write([new ClipboardItem(
            {'text/plain': text.then((whole) => new Blob([whole], {type: 'text/plain'}))})]);
        answered = true;
        return true;
    } catch {
        // Refused, or a clipboard that takes no text still being made (Firefox): once it is made.
    }
    const whole = await text;
    making('Copying the output of ' + what + ': handing it to the clipboard…');
    try {
        await navigator.clipboard.writeText(whole);
        answered = true;
        return true;
    } catch (error) {
        answered = true;
        if (!(error && error.name === 'NotAllowedError' && performance.now() - started > click_may_have_lapsed))
            throw error;
        run.copy_text = whole;
        say('The clipboard refused the output of ' + what + ' (' + error.message + '). Making it into text took ' +
            'longer than a browser may let a click reach the clipboard, so the text is kept: press "Copy output" ' +
            'again to copy it.');
        return false;
    }
}
