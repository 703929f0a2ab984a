// The line reader as its rules state it, one fgets of 1000 bytes per line on
// the input with CR LF turned into LF first. Tests and the fuzz target hold
// the block reader to it.
#ifndef CFACTS_FGETS_MODEL_H
#define CFACTS_FGETS_MODEL_H

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cfacts.h"

struct model_result {
    std::string echo;
    std::vector<std::string> stored;  // text of the first table_entries accepted lines
    int lines = 0;
};

inline model_result read_with_fgets(const std::string& input)
{
    std::string text_mode;
    text_mode.reserve(input.size());
    std::size_t start = 0;
    for (std::size_t cr; (cr = input.find("\r\n", start)) != std::string::npos; start = cr + 1)
        text_mode.append(input, start, cr - start);
    text_mode.append(input, start, std::string::npos);

    model_result result;
    if (text_mode.empty())
        return result;
    std::FILE* in = fmemopen(&text_mode[0], text_mode.size(), "r");
    char text[text_size];
    while (std::fgets(text, text_size, in)) {
        if (text[1] == ' ' || text[0] == '\n' || (text[0] == '/' && text[1] == '/'))
            continue;
        ++result.lines;
        if (char* comment = std::strstr(text, "//")) {
            comment[0] = '\n';
            comment[1] = '\0';
        }
        char number[16];
        std::snprintf(number, sizeof number, "%d", result.lines);
        result.echo += number;
        result.echo += '-';
        result.echo += text;
        if (result.lines <= table_entries)
            result.stored.emplace_back(text);
    }
    std::fclose(in);
    return result;
}

#endif
