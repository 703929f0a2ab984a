// The walk over the paths named: folders in name order, files taken by
// their names.
#include "walk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "file_table.h"

namespace fs = std::filesystem;

namespace {

// Why a file found in a folder cannot be read, or empty when it can be,
// without opening it: a link to a folder is not followed, and a FIFO, a
// device or a socket could block or never end.
std::string reason_not_to_read(const fs::directory_entry& entry)
{
    std::error_code error;
    fs::file_type type = entry.status(error).type();
    if (type == fs::file_type::regular)
        return {};
    if (error)
        return error.message();
    if (type == fs::file_type::directory)
        return std::strerror(EISDIR);
    return "not a regular file";
}

// A path found in folder: joined by "/", as the page joins them and as
// Windows takes them too, whatever separator the folder's name was given with.
std::string joined(const std::string& folder, const fs::path& name)
{
    if (folder.empty())
        return name.string();
    char last = folder.back();
    return folder + (last == '/' || last == fs::path::preferred_separator ? "" : "/") + name.string();
}

// Lists folder into a walk of its own, its entries in byte order of their
// names; false, with file filled, when it cannot be listed.
bool enter(walk* w, const std::string& folder, found_file* file)
{
    std::error_code error;
    open_folder listed{folder, {}, 0};
    fs::directory_iterator listing(folder.empty() ? fs::path(".") : fs::path(folder), error);
    for (; !error && listing != fs::directory_iterator(); listing.increment(error)) {
        fs::path::string_type name = listing->path().filename().native();
        if (!is_hidden_name(name.c_str()))
            listed.entries.push_back({std::move(name), *listing});
    }
    if (error) {
        *file = {folder, error.message()};
        return false;
    }
    std::sort(listed.entries.begin(), listed.entries.end(),
              [](const folder_entry& a, const folder_entry& b) { return a.name < b.name; });
    w->open.push_back(std::move(listed));
    return true;
}

}  // namespace

void start_walk(walk* w, const char* const* paths, int count)
{
    w->paths = paths;
    w->count = count;
    w->next = 0;
    w->current_folder = count == 0;
    w->open.clear();
}

bool next_file(walk* w, found_file* file)
{
    for (;;) {
        if (!w->open.empty()) {
            open_folder& folder = w->open.back();
            if (folder.next == folder.entries.size()) {
                w->open.pop_back();
                continue;
            }
            const folder_entry& found = folder.entries[folder.next++];
            std::string path = joined(folder.path, found.name);
            std::error_code no_type;
            if (!found.entry.is_symlink(no_type) && found.entry.is_directory(no_type)) {
                if (!enter(w, path, file))
                    return true;
            } else if (is_source_name(fs::path(found.name).string().c_str())) {
                *file = {path, reason_not_to_read(found.entry)};
                return true;
            }
        } else if (w->current_folder) {
            w->current_folder = false;
            if (!enter(w, std::string(), file))
                return true;
        } else if (w->next < w->count) {
            const char* path = w->paths[w->next++];
            std::error_code error;
            if (!fs::is_directory(path, error)) {
                *file = {path, {}};
                return true;
            }
            if (!enter(w, path, file))
                return true;
        } else {
            return false;
        }
    }
}
