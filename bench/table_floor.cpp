// Does only what the line table's layout makes cfacts do at start-up:
// stores the number of short lines given into a table like cfacts's and
// reads the length of every entry of the window up to the first that no
// line filled, as the scanner does. Its start-up against /bin/true is the
// least that cfacts's could be.
#include <cstdlib>
#include <cstring>

#include "cfacts.h"

int main(int argc, char** argv)
{
    static s2 table_itself[table_entries];
    s2* volatile opaque = table_itself;  // so that neither loop is optimised away
    s2* table = opaque;
    int stored = argc > 1 ? std::atoi(argv[1]) : 0;
    for (int i = 0; i < stored && i < table_entries; ++i) {
        std::memcpy(table[i].text, "\tint i = 0;\n", 13);
        table[i].length = 12;
    }
    int total = 0;
    for (int i = 0; i < window_entries && (table[i].length != 0 || table[i].text[1] != '\0'); ++i)
        total += table[i].length;
    return total < 0;
}
