// The files a table is made of: those named, and the C files found in the
// folders named, in the order they are to be shown.
#ifndef CFACTS_WALK_H
#define CFACTS_WALK_H

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

// A file to show: its path as found and, when it is known without opening
// it that it cannot be read, why.
struct found_file {
    std::string path;
    std::string reason;
};

// A folder being walked: its entries, in order, and the next one to look at.
struct folder_entry {
    std::filesystem::path::string_type name;
    std::filesystem::directory_entry entry;
};
struct open_folder {
    std::string path;  // as it is shown
    std::vector<folder_entry> entries;
    std::size_t next;
};

struct walk {
    const char* const* paths;
    int count;
    int next;                        // the next of paths to look at
    bool current_folder;             // no paths: the current folder is still to walk
    std::vector<open_folder> open;   // the folders being walked, innermost last
};

// A walk of paths, each of which is taken as it is or, when it is a folder,
// gives its files: those whose names is_source_name takes, in byte order of
// names at every level, names starting with "." left out, links to files
// followed and links to folders not. A folder that cannot be listed is
// given as a file with its reason. With no paths, the current folder is
// walked and its files are named without "./". The names found are joined
// to their folder's by "/".
void start_walk(walk* w, const char* const* paths, int count);

// The next file of the walk, or false when there is none. Only the entries
// of the folders being walked are held: one folder's at each level.
bool next_file(walk* w, found_file* file);

#endif
