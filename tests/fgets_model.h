// The line reader as its rules state it, one fgets of 1000 bytes per line on
// the input with CR LF turned into LF first. Tests and the fuzz target hold
// the block reader to it.
#ifndef CFACTS_FGETS_MODEL_H
#define CFACTS_FGETS_MODEL_H

#include <algorithm>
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

// fgets(text, size, stream) on the bytes of input from *at: up to and
// including a '\n', at most size - 1 bytes, then a NUL; false at the end.
inline bool fgets_from(const std::string& input, std::size_t* at, char* text, int size)
{
    if (*at == input.size())
        return false;
    const char* start = input.data() + *at;
    std::size_t room = std::min(static_cast<std::size_t>(size - 1), input.size() - *at);
    const void* newline = std::memchr(start, '\n', room);
    std::size_t length = newline ? static_cast<const char*>(newline) - start + 1 : room;
    std::memcpy(text, start, length);
    text[length] = '\0';
    *at += length;
    return true;
}

inline model_result read_with_fgets(const std::string& input)
{
    std::string text_mode;
    text_mode.reserve(input.size());
    std::size_t start = 0;
    for (std::size_t cr; (cr = input.find("\r\n", start)) != std::string::npos; start = cr + 1)
        text_mode.append(input, start, cr - start);
    text_mode.append(input, start, std::string::npos);

    model_result result;
    std::size_t at = 0;
    char text[text_size];
    while (fgets_from(text_mode, &at, text, text_size)) {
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
    return result;
}

#endif
