#pragma once

#include <memory>

#include <QString>

#include "platform/IUserDefaults.h"

class QSettings;

// The user's settings in a QSettings file. Each value is stored as text
// tagged with its type, since the file form keeps no types of its own.
class TLQtUserDefaults : public IUserDefaults {
public:
    // The application's settings file, or the file at `path` when given.
    explicit TLQtUserDefaults(const QString& path = {});
    ~TLQtUserDefaults() override;

    void registerDefaults(const TLDefaultsTable& defaults) override;
    std::optional<TLDefaultsValue> valueForKey(const std::string& key) const override;
    void setValue(const std::string& key, const TLDefaultsValue& value) override;
    void removeValue(const std::string& key) override;
    void synchronize();

    static QString encode(const TLDefaultsValue& value);
    static std::optional<TLDefaultsValue> decode(const QString& text);

private:
    std::unique_ptr<QSettings> m_settings;
    TLDefaultsTable m_registered;
};
