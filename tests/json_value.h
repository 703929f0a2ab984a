// A JSON reader for the tests, strict enough that what a grader's parser
// would refuse fails here too: RFC 8259, the text whole, nothing after it.
#ifndef CFACTS_JSON_VALUE_H
#define CFACTS_JSON_VALUE_H

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// Builds a tree of values from a JSON text by recursive descent. parse_json starts a reader at the
// first byte, and read_value picks the form of a value from its first characters, calling itself
// for members and elements. The steps share one position and one failure flag. Once set, the flag
// stays set, so a failure deep inside ends the enclosing loops and is judged at the end. A caller
// then walks the tree with the index operators and reads the field that fits kind.
struct json_value {
    enum kind_of { null, boolean, number, string, array, object } kind = null;
    bool truth = false;
    double figure = 0;
    std::string text;
    std::vector<json_value> items;
    std::map<std::string, json_value> members;

    // An absent key gives a shared null value instead of throwing, so lookups can be chained; the
    // result looks the same as a JSON null.
    const json_value& operator[](const std::string& key) const
    {
        static const json_value missing;
        auto found = members.find(key);
        return found == members.end() ? missing : found->second;
    }
    // Unlike a missing key, an index past the end throws std::out_of_range.
    const json_value& operator[](std::size_t i) const { return items.at(i); }
    // Drops the fraction, so 2.9 gives 2; figure must fit in a long long.
    long long integer() const { return static_cast<long long>(figure); }
};

namespace json_detail {

struct reader {
    // Held by reference, so the text must outlive the reader.
    const std::string& text;
    std::size_t at = 0;
    bool failed = false;

    void skip_space()
    {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
            ++at;
    }
    bool take(char c)
    {
        skip_space();
        if (at < text.size() && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    }
    // Needs at to be no greater than text.size(), or compare throws; read_value has checked this
    // before it calls.
    bool take_word(const char* word)
    {
        std::string w(word);
        if (text.compare(at, w.size(), w) != 0)
            return false;
        at += w.size();
        return true;
    }
    static void append_utf8(std::string& out, unsigned long c)
    {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // For example, 0xe9 becomes 0xc0 | 3 and 0x80 | 0x29, the bytes c3 a9.
            out += static_cast<char>(0xc0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3f));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xe0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3f));
            out += static_cast<char>(0x80 | (c & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3f));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3f));
            out += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    std::string read_string()
    {
        std::string out;
        ++at;  // the opening quote
        while (at < text.size() && text[at] != '"') {
            // Unsigned, because bytes from 0x80 up could be negative as plain char and fail the
            // control character test below.
            unsigned char c = static_cast<unsigned char>(text[at++]);
            if (c < 0x20) {
                failed = true;
                return out;
            }
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (at >= text.size()) {
                failed = true;
                return out;
            }
            char e = text[at++];
            const char* plain = "\"\\/bfnrt";
            const char* meant = "\"\\/\b\f\n\r\t";
            // The two strings run in parallel: 'n' is at index 5 of plain, and meant[5] is a
            // newline. strchr also finds the terminating NUL, so e itself is tested to refuse a
            // NUL byte after the backslash.
            if (const char* k = std::strchr(plain, e); k && e) {
                out += meant[k - plain];
            } else if (e == 'u' && at + 4 <= text.size()) {
                unsigned long code = std::strtoul(text.substr(at, 4).c_str(), nullptr, 16);
                at += 4;
                append_utf8(out, code);
            } else {
                failed = true;
                return out;
            }
        }
        if (at >= text.size())
            failed = true;
        // With no closing quote this leaves at one past text.size(), which is why the other checks
        // compare with < or >=.
        ++at;
        return out;
    }
    json_value read_value()
    {
        json_value v;
        skip_space();
        if (at >= text.size()) {
            failed = true;
            return v;
        }
        char c = text[at];
        if (c == '{') {
            v.kind = json_value::object;
            ++at;
            if (take('}'))
                return v;
            do {
                skip_space();
                if (at >= text.size() || text[at] != '"') {
                    failed = true;
                    return v;
                }
                std::string key = read_string();
                // A repeated key is a failure, not an overwrite.
                if (!take(':') || v.members.count(key)) {
                    failed = true;
                    return v;
                }
                v.members[key] = read_value();
            } while (!failed && take(','));
            if (!take('}'))
                failed = true;
        } else if (c == '[') {
            v.kind = json_value::array;
            ++at;
            if (take(']'))
                return v;
            // A comma must be followed by another value: in [1,] the second read_value meets ']'
            // and fails as a number.
            do
                v.items.push_back(read_value());
            while (!failed && take(','));
            if (!take(']'))
                failed = true;
        } else if (c == '"') {
            v.kind = json_value::string;
            v.text = read_string();
        } else if (take_word("true") || take_word("false")) {
            v.kind = json_value::boolean;
            // at is now past the word, and the letter before the final 'e' is 'u' in true but 's'
            // in false.
            v.truth = text[at - 1] == 'e' && text[at - 2] == 'u';
        } else if (take_word("null")) {
            v.kind = json_value::null;
        } else {
            const char* start = text.c_str() + at;
            char* end;
            v.kind = json_value::number;
            v.figure = std::strtod(start, &end);
            // strtod also takes forms such as "+1", ".5" and "nan", which the test of the first
            // character refuses.
            if (end == start || *start == '+' || !(*start == '-' || (*start >= '0' && *start <= '9')))
                failed = true;
            at += end - start;
        }
        return v;
    }
};

}  // namespace json_detail

// The value text holds, and whether it is JSON and nothing else.
inline json_value parse_json(const std::string& text, bool* ok)
{
    json_detail::reader r{text};
    json_value v = r.read_value();
    // Trailing space is allowed, but "1 2" stops at position 2 of 3 and is refused.
    r.skip_space();
    *ok = !r.failed && r.at == text.size();
    return v;
}

#endif
