// Which of the files chosen or dropped are checked: from a folder, those
// the program's walk of a folder takes, unless every file is asked for;
// files chosen or dropped one by one are all taken. An entry is {file,
// path, in_folder, size}: its size when chosen, as a file that changes
// after is no longer the one chosen.

// The entries whose fate the program is to be asked: those of folders.
export const found_in_folders = (entries) => entries.filter((entry) => entry.in_folder);

// fates are the program's, for found_in_folders(entries) in their order:
// 'taken', 'not_source' or 'hidden'. left_out counts the others by fate.
export function choose_files(entries, fates, every = false)
{
    const left_out = {not_source: 0, hidden: 0};
    let at = 0;
    const taken = entries.filter((entry) => {
        const fate = entry.in_folder ? fates[at++] : 'taken';
        if (every || fate === 'taken')
            return true;
        ++left_out[fate];
        return false;
    });
    return {taken, left_out};
}

const by_name = (a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0);

// Paths in the order of a walk that takes each folder's names in order,
// as a folder dropped is walked.
function by_path(a, b)
{
    const x = a.split('/');
    const y = b.split('/');
    const at = x.findIndex((name, k) => name !== y[k]);
    return at < 0 ? 0 : by_name({name: x[at]}, {name: y[at] ?? ''});
}

// The files of an input of several files or of a folder, each named by its
// path in the folder chosen; a folder's in name order, as a drop's.
export function entries_of_list(files)
{
    const entries = Array.from(files, (file) => ({
        file, path: file.webkitRelativePath || file.name, in_folder: Boolean(file.webkitRelativePath), size: file.size,
    }));
    return entries.every((entry) => entry.in_folder) ? entries.sort((a, b) => by_path(a.path, b.path)) : entries;
}

// What each item of a drop holds, taken while the drop lasts, as it must
// be: an entry, and, where the browser has them, a promise of a handle,
// or of null if it cannot give one.
export function drop_contents(items)
{
    return Array.from(items || [], (item) => ({
        entry: item.webkitGetAsEntry?.() ?? null,
        handle: item.kind === 'file' && item.getAsFileSystemHandle
            ? item.getAsFileSystemHandle().catch(() => null) : Promise.resolve(null),
    })).filter(({entry}) => entry);
}

export const holds_folder = (contents) => contents.some(({entry}) => entry.isDirectory);

// All the files of a folder dropped, its subfolders' too, each in name
// order, by their paths: through handles.
async function walk_handle(handle, path, found)
{
    if (handle.kind === 'file') {
        const file = await handle.getFile();
        found.push({file, path, in_folder: true, size: file.size});
        return;
    }
    const inner = [];
    for await (const held of handle.values())
        inner.push(held);
    for (const held of inner.sort(by_name))
        await walk_handle(held, path + '/' + held.name, found);
}

// The same through entries.
async function walk(entry, found)
{
    if (entry.isFile) {
        const file = await new Promise((got, failed) => entry.file(got, failed));
        found.push({file, path: entry.fullPath.replace(/^\//, ''), in_folder: true, size: file.size});
        return;
    }
    const reader = entry.createReader();
    // A folder's entries come a batch at a time, until an empty one.
    const inner = [];
    for (;;) {
        const batch = await new Promise((got, failed) => reader.readEntries(got, failed));
        if (!batch.length)
            break;
        inner.push(...batch);
    }
    for (const held of inner.sort(by_name))
        await walk(held, found);
}

// The files dropped, folders walked: {entries, partial}. contents are
// drop_contents of the drop's items, files its files. In a page opened
// from a file Chromium cannot read a dropped folder's entries, only its
// handles, which leave out some names; partial then says so.
export async function entries_of_drop(contents, files)
{
    if (!holds_folder(contents))
        return {entries: entries_of_list(files), partial: false};
    const found = [];
    let partial = false;
    for (const {entry, handle} of contents) {
        if (entry.isFile) {
            const file = await new Promise((got, failed) => entry.file(got, failed));
            found.push({file, path: entry.name, in_folder: false, size: file.size});
            continue;
        }
        const inner = [];
        try {
            await walk(entry, inner);
        } catch (error) {
            const held = await handle;
            if (!held)
                throw error;
            inner.length = 0;
            await walk_handle(held, entry.name, inner);
            partial = true;
        }
        found.push(...inner);
    }
    return {entries: found, partial};
}
