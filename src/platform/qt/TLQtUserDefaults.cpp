/*
 * Keeps typed settings as tagged text in a QSettings store, with registered defaults held in
 * memory as the fallback. Writes go through encode() and reads through decode(), so the two must
 * agree on each tag and its format. A lookup tries the stored text first, then the registered
 * table.
 */
#include "platform/qt/TLQtUserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>

namespace {

QString key(const std::string& k)
{
    return QString::fromStdString(k);
}

} // namespace

// With an empty path QSettings takes its location from the application and organization names, so
// these must be set before this runs.
TLQtUserDefaults::TLQtUserDefaults(const QString& path)
    : m_settings(path.isEmpty() ? std::make_unique<QSettings>() : std::make_unique<QSettings>(path, QSettings::IniFormat))
{
}

// Defined here because deleting the QSettings needs its full type, which the header only forward
// declares.
TLQtUserDefaults::~TLQtUserDefaults() = default;

// Adds to earlier registrations, a later value replacing an earlier one for the same key. Nothing
// is written to the store.
void TLQtUserDefaults::registerDefaults(const TLDefaultsTable& defaults)
{
    for (const auto& [k, value] : defaults)
        m_registered[k] = value;
}

std::optional<TLDefaultsValue> TLQtUserDefaults::valueForKey(const std::string& k) const
{
    const QVariant stored = m_settings->value(key(k));
    if (stored.isValid()) {
        // Text that does not decode, such as "int:abc", counts as not stored, so the registered
        // default applies.
        if (auto value = decode(stored.toString()))
            return value;
    }
    if (auto it = m_registered.find(k); it != m_registered.end())
        return it->second;
    return std::nullopt;
}

void TLQtUserDefaults::setValue(const std::string& k, const TLDefaultsValue& value)
{
    m_settings->setValue(key(k), encode(value));
}

void TLQtUserDefaults::removeValue(const std::string& k)
{
    m_settings->remove(key(k));
}

void TLQtUserDefaults::synchronize()
{
    m_settings->sync();
}

QString TLQtUserDefaults::encode(const TLDefaultsValue& value)
{
    if (const bool* b = std::get_if<bool>(&value))
        return *b ? QStringLiteral("bool:true") : QStringLiteral("bool:false");
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return QStringLiteral("int:") + QString::number(*i);
    // Seventeen significant digits let a finite double read back as exactly the same value.
    if (const auto* d = std::get_if<double>(&value))
        return QStringLiteral("real:") + QString::number(*d, 'g', 17);
    if (const auto* s = std::get_if<std::string>(&value))
        return QStringLiteral("text:") + QString::fromStdString(*s);
    QJsonArray array;
    for (const auto& s : std::get<std::vector<std::string>>(value))
        array.append(QString::fromStdString(s));
    return QStringLiteral("list:") + QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

std::optional<TLDefaultsValue> TLQtUserDefaults::decode(const QString& text)
{
    std::optional<TLDefaultsValue> result;
    // Only the first colon splits the text, so "text:a:b" gives the tag "text" and the body "a:b".
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return result;
    const QString tag = text.left(colon);
    const QString body = text.mid(colon + 1);
    bool ok = false;
    if (tag == u"bool") {
        if (body == u"true" || body == u"false")
            result.emplace(std::in_place_type<bool>, body == u"true");
    } else if (tag == u"int") {
        const qlonglong i = body.toLongLong(&ok);
        if (ok)
            result.emplace(std::in_place_type<std::int64_t>, i);
    } else if (tag == u"real") {
        const double d = body.toDouble(&ok);
        if (ok)
            result.emplace(std::in_place_type<double>, d);
    } else if (tag == u"text") {
        result.emplace(std::in_place_type<std::string>, body.toStdString());
    } else if (tag == u"list") {
        const QJsonDocument document = QJsonDocument::fromJson(body.toUtf8());
        if (!document.isArray())
            return result;
        std::vector<std::string> list;
        for (const auto& entry : document.array()) {
            // One entry that is not a string rejects the whole list; no partial list is returned.
            if (!entry.isString())
                return result;
            list.push_back(entry.toString().toStdString());
        }
        result.emplace(std::in_place_type<std::vector<std::string>>, std::move(list));
    }
    return result;
}
