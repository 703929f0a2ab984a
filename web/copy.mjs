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

// Copies run's output; otherwise() says what to do instead when it cannot.
// The clipboard is asked at once, while the click still counts as the
// person's (Firefox forgets it after a few seconds), and given the text
// when it is made.
export async function copy_output({store, what}, status, otherwise)
{
    let too_long = false;
    let settled = false;  // once the clipboard has answered, nothing more is said of the copy
    const say = (text) => settled || status.show(text);
    const text = text_of(store, (percent) => say('Copying the output of ' + what + ': ' + percent + '%…'))
        .catch((error) => {
            too_long = error instanceof RangeError;
            throw error;
        });
    const handing = () => say('Copying the output of ' + what + ': handing it to the clipboard…');
    try {
        if (typeof ClipboardItem === 'function') {
            const blob = text.then((made) => {
                handing();
                return new Blob([made], {type: 'text/plain'});
            });
            // Looked at below, whether or not the clipboard asks for it.
            blob.catch(() => {});
            await navigator.clipboard.write([new ClipboardItem({'text/plain': blob})]);
            await blob;
        } else {
            const made = await text;
            handing();
            await navigator.clipboard.writeText(made);
        }
        settled = true;
        status.show('The output of ' + what + ' is copied, as text.');
    } catch (error) {
        settled = true;
        if (too_long)
            status.error('The output of ' + what + ', ' + size_text(store.size) + ', is too long for this browser ' +
                         'to copy as one text: ' + otherwise() + '.');
        else
            status.error('The output could not be copied: ' + (error && error.message || error));
    }
}
