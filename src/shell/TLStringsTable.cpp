/*
 * Loads a key-to-text map from JSON and answers lookups from it. shared() parses the resource at
 * its first call and keeps that table for the rest of the run; without the resource it stays
 * empty. find reports a missing key, while lookup hands the key back, so unknown texts pass
 * through unchanged.
 */
#include "shell/TLStringsTable.h"

#include <QFile>

#include <nlohmann/json.hpp>

const TLStringsTable& TLStringsTable::shared()
{
    static const TLStringsTable table = [] {
        QFile file(QStringLiteral(":/strings/Localizable.json"));
        if (!file.open(QIODevice::ReadOnly))
            return TLStringsTable();
        return fromJson(file.readAll().toStdString());
    }();
    return table;
}

TLStringsTable TLStringsTable::fromJson(const std::string& json)
{
    TLStringsTable table;
    // With exceptions turned off, malformed JSON gives a discarded value, which is no object and
    // so leads to the empty table.
    const auto parsed = nlohmann::json::parse(json, nullptr, false);
    if (!parsed.is_object())
        return table;
    for (const auto& [key, value] : parsed.items()) {
        if (value.is_string())
            table.m_texts[key] = value.get<std::string>();
    }
    return table;
}

std::optional<std::string> TLStringsTable::find(const std::string& key) const
{
    if (auto it = m_texts.find(key); it != m_texts.end())
        return it->second;
    return std::nullopt;
}

std::string TLStringsTable::lookup(const std::string& key) const
{
    return find(key).value_or(key);
}

std::vector<std::string> TLStringsTable::keys() const
{
    std::vector<std::string> keys;
    keys.reserve(m_texts.size());
    for (const auto& entry : m_texts)
        keys.push_back(entry.first);
    return keys;
}
