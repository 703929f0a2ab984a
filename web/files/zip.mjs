// A zip of files stored as they are, without compression, which every
// system's own tools open: each file's header and bytes, then the list of
// them all. Names are UTF-8, said so by their flag.

const crc_table = Uint32Array.from({length: 256}, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k)
        c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c;
});

// The CRC-32 of bytes, following on from crc, the CRC of the bytes before.
export function crc32(bytes, crc = 0)
{
    let c = ~crc;
    for (let i = 0; i < bytes.length; ++i)
        c = crc_table[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
    return ~c >>> 0;
}

// What a zip of 65,535 files or of 4 GiB cannot hold without the format's
// larger records, which older tools do not read.
export const zip_limits = {files: 0xffff, bytes: 0xffffffff};

const utf8 = new TextEncoder();

// The date and time as a zip holds them.
function dos_time(date)
{
    return {
        time: (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1),
        day: ((Math.max(date.getFullYear(), 1980) - 1980) << 9) | ((date.getMonth() + 1) << 5) | date.getDate(),
    };
}

function record(fields)
{
    const size = fields.reduce((sum, [bytes]) => sum + bytes, 0);
    const view = new DataView(new ArrayBuffer(size));
    let at = 0;
    for (const [bytes, value] of fields) {
        if (bytes === 4)
            view.setUint32(at, value, true);
        else
            view.setUint16(at, value, true);
        at += bytes;
    }
    return new Uint8Array(view.buffer);
}

// The parts of a Blob of the zip of files, each {name, size, crc, data}:
// data a Blob or bytes of size bytes whose CRC-32 is crc; null when the
// zip would be past zip_limits.
export function zip_parts(files, date = new Date())
{
    const {time, day} = dos_time(date);
    const parts = [];
    const listed = [];
    let at = 0;
    for (const {name, size, crc, data} of files) {
        const named = utf8.encode(name);
        const common = [[2, 20], [2, 0x800], [2, 0], [2, time], [2, day], [4, crc], [4, size], [4, size],
                        [2, named.length], [2, 0]];
        parts.push(record([[4, 0x04034b50], ...common]), named, data);
        listed.push(record([[4, 0x02014b50], [2, 20], ...common, [2, 0], [2, 0], [2, 0], [4, 0], [4, at]]), named);
        at += 30 + named.length + size;
    }
    const list_size = listed.reduce((sum, part) => sum + part.length, 0);
    if (files.length > zip_limits.files || at + list_size > zip_limits.bytes)
        return null;
    return [...parts, ...listed,
            record([[4, 0x06054b50], [2, 0], [2, 0], [2, files.length], [2, files.length], [4, list_size], [4, at], [2, 0]])];
}
