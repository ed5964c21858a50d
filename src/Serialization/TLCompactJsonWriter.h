#pragma once

#include <nlohmann/json.hpp>

#include <string>

// Turns a JSON tree into the document file's canonical text: no whitespace,
// members in byte order of their keys, floats with 15 significant digits,
// non-finite floats as null, and every string made valid UTF-8 (each
// ill-formed sequence becomes U+FFFD) so that the text always parses again.
// Independent of the C locale.
class TLCompactJsonWriter
{
public:
    static std::string write(const nlohmann::json& value);
    static void write(const nlohmann::json& value, std::string& output);

    // One string in quotes with the file's escapes, appended to the output.
    static void writeString(const std::string& text, std::string& output);
    // A double in the 15-digit shortest general form, or null.
    static void writeDouble(double value, std::string& output);
};
