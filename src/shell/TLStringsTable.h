#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

// The program's texts by "S_" key, from the strings resource compiled into
// the program.
class TLStringsTable {
public:
    static const TLStringsTable& shared();
    // Parses a JSON object of key to text; anything else gives an empty table.
    static TLStringsTable fromJson(const std::string& json);

    std::optional<std::string> find(const std::string& key) const;
    // The text of the key, or the key itself when the table has none.
    std::string lookup(const std::string& key) const;
    std::vector<std::string> keys() const;
    bool empty() const { return m_texts.empty(); }

private:
    std::map<std::string, std::string> m_texts;
};
