#pragma once

#include <QString>
#include <QStringList>

// Diagnostic lines go to standard output as plain text, one per call.
void logLine(const QString &line);

// A secret (token, key, signature) as it may appear in a log line: at most its first
// four characters, so two sessions can be told apart without the value leaking.
QString maskSecret(const QString &secret);

// An address as it may appear in a log line: the value of every query key that carries a
// credential ("token", "key", "sign", "uniq_id", names ending in them and the like) or
// names a payment ("out_trade_no", "recordId") masked
// as maskSecret masks it, in the fragment as in the query; everything else as it stands.
QString maskAddress(const QString &address);

// Collects every logLine of its lifetime, for tests that check what was logged.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    const QStringList &lines() const { return m_lines; }
    bool contains(const QString &line) const { return m_lines.contains(line); }
    void clear() { m_lines.clear(); }

private:
    friend void logLine(const QString &line);
    QStringList m_lines;
    LogCapture *m_previous = nullptr;
};
