#pragma once

#include "Serialization/TLJsonDocument.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>

// Parses outside JSON text in time and memory bounded by its size. A first
// pass checks every token and shrinks each whitespace run to one blank in
// place, so the library parser never holds a long run or a long broken
// token and its error messages stay short; the error text is made here
// from a short excerpt.
class TLJsonParser
{
public:
    // Consumes text (it is rewritten in place). On failure output is
    // untouched and error holds a one-line reason with the byte offset.
    static bool parse(std::string& text, nlohmann::json& output, std::string& error);
    // The same checks and messages in one pass that builds the read-only
    // document as it goes; on success the text moves into it.
    static bool parse(std::string& text, TLJsonDocument& output, std::string& error);

private:
    // True when text is a sequence of valid tokens; shrinks whitespace.
    static bool checkTokens(std::string& text, std::string& error);
};
