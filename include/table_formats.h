// The table written out: aligned text for reading, CSV and JSON as the
// page gives them.
#ifndef CFACTS_TABLE_FORMATS_H
#define CFACTS_TABLE_FORMATS_H

#include <string>

#include "file_check.h"

enum table_format { format_text, format_csv, format_json };

// What comes before the first row, each row, and after the last, added to
// out. first says whether row is the table's first.
void table_start(table_format format, std::string* out);
void table_row(table_format format, const file_row& row, bool first, std::string* out);
void table_end(table_format format, bool any_rows, std::string* out);

#endif
