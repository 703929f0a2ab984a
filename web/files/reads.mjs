// Reads the chosen files that fit in one piece, whole, many at once: in
// Chromium each read of a chosen file is a round trip through the
// browser's process that costs more than a small file's run, and one blob
// made of many files is read in one. A batch that cannot be read whole is
// read again file by file, so that only a file that cannot be read says so.
import {read_piece} from '../page/feed.mjs';

// The batch that starts at entries[first] ends before the index returned:
// at most batch_files files of at most largest bytes each, and batch_bytes
// in all unless its first file alone is more; it is empty when that file is
// larger than largest.
export function batch_end(entries, first, largest, batch_files, batch_bytes)
{
    let end = first;
    let bytes = 0;
    while (end < entries.length && end - first < batch_files && entries[end].size <= largest &&
           (end === first || bytes + entries[end].size <= batch_bytes))
        bytes += entries[end++].size;
    return end;
}

// entries are the files with their sizes when chosen; read(id) gives a
// promise of the bytes of entries[id] (whose size is at most largest), an
// ArrayBuffer that is the caller's own, checked as page/feed.mjs checks a
// piece: it fails with the reason in words when the file cannot be read.
// Files are meant to be asked for in order, more or less: each ask reads a
// batch ahead.
export function batch_reader(entries, largest, {batch_files = 128, batch_bytes = largest} = {})
{
    const reads = new Map();  // by file, its bytes to come
    let planned = 0;          // every file before this one has its read

    const read_alone = (id) => read_piece(entries[id].file, 0, entries[id].size, () => entries[id].file.arrayBuffer());
    const plan_batch = () => {
        const first = planned;
        planned = batch_end(entries, first, largest, batch_files, batch_bytes);
        if (planned === first) {
            ++planned;  // read by its pieces, not here
            return;
        }
        const members = entries.slice(first, planned);
        const bytes = members.reduce((sum, entry) => sum + entry.size, 0);
        const whole = new Blob(members.map((entry) => entry.file)).arrayBuffer()
            .then((buffer) => buffer.byteLength === bytes ? buffer : null, () => null);
        let at = 0;
        members.forEach((entry, k) => {
            const [from, to] = [at, at += entry.size];
            if (entry.size > 0)  // an empty file is never read
                reads.set(first + k, whole.then((buffer) => buffer
                    ? read_piece(entry.file, 0, entry.size, () => buffer.slice(from, to)) : read_alone(first + k)));
        });
    };

    return (id) => {
        while (planned < entries.length && planned <= id + batch_files)
            plan_batch();
        const read = reads.get(id) ?? read_alone(id);
        reads.delete(id);
        return read;
    };
}
