// Which of the files chosen or dropped are checked: from a folder, only C
// and C++ sources and headers unless every file is asked for; files chosen
// or dropped one by one are all taken. An entry is {file, path, in_folder,
// size}: its size when chosen, as a file that changes after is no longer
// the one chosen.

const source_endings = /\.(c|h|cpp|cc|cxx|hpp)$/i;

export const is_source = (name) => source_endings.test(name);

export function choose_files(entries, every = false)
{
    const taken = entries.filter((entry) => every || !entry.in_folder || is_source(entry.file.name));
    return {taken, left_out: entries.length - taken.length};
}

// The files of an input of several files or of a folder, each named by its
// path in the folder chosen.
export function entries_of_list(files)
{
    return Array.from(files, (file) => ({
        file, path: file.webkitRelativePath || file.name, in_folder: Boolean(file.webkitRelativePath), size: file.size,
    }));
}

// All the entries of a folder dropped, its subfolders' too, by their paths.
async function walk(entry, found)
{
    if (entry.isFile) {
        const file = await new Promise((got, failed) => entry.file(got, failed));
        found.push({file, path: entry.fullPath.replace(/^\//, ''), in_folder: true, size: file.size});
        return;
    }
    const reader = entry.createReader();
    // A folder's entries come a batch at a time, until an empty one.
    for (;;) {
        const batch = await new Promise((got, failed) => reader.readEntries(got, failed));
        if (!batch.length)
            break;
        for (const inner of batch)
            await walk(inner, found);
    }
}

// The files dropped, folders walked; items is the drop's DataTransferItemList.
export async function entries_of_drop(items, files)
{
    const dropped = Array.from(items, (item) => item.webkitGetAsEntry?.()).filter(Boolean);
    if (!dropped.some((entry) => entry.isDirectory))
        return entries_of_list(files);
    const found = [];
    for (const entry of dropped) {
        if (entry.isFile) {
            const file = await new Promise((got, failed) => entry.file(got, failed));
            found.push({file, path: entry.name, in_folder: false, size: file.size});
        } else {
            await walk(entry, found);
        }
    }
    return found;
}
