#pragma once

#include <QLatin1StringView>
#include <QString>

// The keys and list positions that lead to the value being decoded. Each level lives on
// the decoder's stack and points at its parent, so a path costs nothing until an error
// needs it written out.
class JsonPath
{
public:
    JsonPath() = default;
    JsonPath(const JsonPath *parent, QLatin1StringView key) : m_parent(parent), m_key(key) {}
    // A member name that is not a literal (inside free-form JSON); must outlive the path.
    JsonPath(const JsonPath *parent, const QString *key) : m_parent(parent), m_dynamicKey(key) {}
    JsonPath(const JsonPath *parent, qsizetype index) : m_parent(parent), m_index(index) {}

    // "data[3].more_url"; the empty text at the top.
    QString toString() const;

private:
    const JsonPath *m_parent = nullptr;
    QLatin1StringView m_key;
    const QString *m_dynamicKey = nullptr;
    qsizetype m_index = -1;
};
