// cfacts-table: the facts cfacts reports, for many files at once, as a
// table with a row a file.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "file_table.h"
#include "platform.h"
#include "progress.h"
#include "table_formats.h"
#include "table_options.h"
#include "table_run.h"

namespace {

struct table_output {
    table_format format;
    bool first;
    bool any_unread;
    bool rows_on_terminal;  // standard output shares the terminal with the progress line
    progress shown;
    std::string text;
};

// A failed write ends the run at once: the rows after it could not be
// written either. The threads still at work end with the process.
[[noreturn]] void write_failed(table_output* out, int error)
{
    progress_clear(&out->shown);
    std::fprintf(stderr, "cfacts-table: write error: %s\n", std::strerror(error));
    std::_Exit(1);
}

void write_out(table_output* out)
{
    if (std::fwrite(out->text.data(), 1, out->text.size(), stdout) != out->text.size())
        write_failed(out, errno);
    out->text.clear();
}

void write_row(void* context, file_row* row)
{
    table_output* out = static_cast<table_output*>(context);
    if (out->rows_on_terminal)
        progress_clear(&out->shown);
    if (!row->reason.empty()) {
        progress_clear(&out->shown);
        std::fprintf(stderr, "cfacts-table: %s: %s\n", row->path.c_str(), row->reason.c_str());
        out->any_unread = true;
    }
    table_row(out->format, *row, out->first, &out->text);
    out->first = false;
    write_out(out);
}

// What was written is shown within a tenth of a second, not held back
// until the buffer fills.
void tick(void* context, long written, long found)
{
    table_output* out = static_cast<table_output*>(context);
    if (std::fflush(stdout) != 0)
        write_failed(out, errno);
    progress_show(&out->shown, written, found);
}

// The last write may only have reached the buffer; the flush tells.
bool output_written()
{
    bool failed = std::ferror(stdout);
    if (std::fclose(stdout) == 0 && !failed)
        return true;
    std::fprintf(stderr, "cfacts-table: write error: %s\n", std::strerror(errno));
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    table_options options;
    int status = read_options(argc, argv, &options);
    if (status >= 0)
        return output_written() ? status : 1;

    table_output out{options.format, true, false, is_terminal(stdout), {}, {}};
    if (options.format == format_csv)
        write_bytes_as_given(stdout);  // its lines end in CR LF, as written
    if (!out.rows_on_terminal)
        std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    progress_start(&out.shown, stderr);
    table_start(options.format, &out.text);
    write_out(&out);
    table_rows rows{write_row, tick, &out};
    if (!run_table(options.paths.data(), static_cast<int>(options.paths.size()), options.jobs, rows)) {
        std::fprintf(stderr, "cfacts-table: cannot start: %s\n", std::strerror(ENOMEM));
        return 1;
    }
    progress_clear(&out.shown);
    table_end(options.format, !out.first, &out.text);
    write_out(&out);
    return output_written() && !out.any_unread ? 0 : 1;
}
