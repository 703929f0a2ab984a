// The browser build's memchr. Its C library searches a byte at a time,
// and the reader's searches are most of its work: 32 bytes a step here,
// in the compiler's own vectors, which it turns into WebAssembly's vector
// instructions. Built only into the build that has them.
#ifndef __wasm_simd128__
#error "memchr.cpp is for the build with WebAssembly's vector instructions"
#endif

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// The compiler's own vectors: it picks the instructions for them.
using bytes16 = unsigned char __attribute__((vector_size(16)));
using halves = std::uint64_t __attribute__((vector_size(16)));

bool any(bytes16 equal)
{
    halves found = (halves)equal;
    return (found[0] | found[1]) != 0;
}

// The first of sixteen bytes that equal marks, one at least; the browser's
// machine is little-endian, so the lowest bits are the first bytes.
const unsigned char* first(const unsigned char* at, bytes16 equal)
{
    halves found = (halves)equal;
    return found[0] ? at + __builtin_ctzll(found[0]) / 8 : at + 8 + __builtin_ctzll(found[1]) / 8;
}

}  // namespace

extern "C" void* memchr(const void* bytes, int c, std::size_t n)
{
    const unsigned char* at = static_cast<const unsigned char*>(bytes);
    const unsigned char wanted = static_cast<unsigned char>(c);
    for (; n >= 32; n -= 32, at += 32) {
        bytes16 low, high;
        std::memcpy(&low, at, 16);
        std::memcpy(&high, at + 16, 16);
        bytes16 in_low = low == wanted, in_high = high == wanted;
        if (any(in_low | in_high))
            return const_cast<unsigned char*>(any(in_low) ? first(at, in_low) : first(at + 16, in_high));
    }
    for (; n > 0; --n, ++at)
        if (*at == wanted)
            return const_cast<unsigned char*>(at);
    return nullptr;
}
