// The browser build's own memchr against a search a byte at a time, for
// every start and length around its steps and every place of the byte.
#include <cstdio>
#include <cstring>

namespace {

const void* plain_search(const unsigned char* bytes, int c, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        if (bytes[i] == static_cast<unsigned char>(c))
            return bytes + i;
    return nullptr;
}

}  // namespace

int main()
{
    static unsigned char bytes[256];
    const int searched[] = {'\n', 0, 0x80, 0xff, -1};
    int failures = 0;
    for (int wanted : searched) {
        for (std::size_t start = 0; start < 33; ++start) {
            for (std::size_t n = 0; n <= 100; ++n) {
                // Nowhere, at each place, and at two places.
                for (std::size_t at = 0; at <= n + 1; ++at) {
                    std::memset(bytes, 'a', sizeof bytes);
                    if (at < n)
                        bytes[start + at] = static_cast<unsigned char>(wanted);
                    if (at == n + 1 && n > 0)
                        bytes[start + n / 2] = bytes[start + n - 1] = static_cast<unsigned char>(wanted);
                    // Past the end, where only a search that reads too far finds it.
                    bytes[start + n] = static_cast<unsigned char>(wanted);
                    const void* found = std::memchr(bytes + start, wanted, n);
                    if (found != plain_search(bytes + start, wanted, n) && failures++ < 10)
                        std::printf("memchr of %d from %zu over %zu with it at %zu: wrong answer\n",
                                    wanted, start, n, at);
                }
            }
        }
    }
    return failures != 0;
}
