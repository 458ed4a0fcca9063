#include "app/Log.h"

#include <QUrl>

#include <cstdio>

namespace {
LogCapture *g_capture = nullptr;

// Query names whose values are credentials, matched at the end of the name with case,
// "_" and "-" ignored, so "key_token", "playAuthToken" and "api-key" count as well.
bool isCredentialName(const QString &encodedName)
{
    QString name = QUrl::fromPercentEncoding(encodedName.toUtf8()).toLower();
    name.remove(QLatin1Char('_'));
    name.remove(QLatin1Char('-'));
    static const QLatin1String endings[] = {QLatin1String("token"),   QLatin1String("key"),
                                            QLatin1String("sign"),    QLatin1String("signature"),
                                            QLatin1String("secret"),  QLatin1String("password"),
                                            QLatin1String("passwd"),  QLatin1String("uniqid"),
                                            QLatin1String("session"), QLatin1String("sessionid")};
    for (const QLatin1String ending : endings) {
        if (name.endsWith(ending))
            return true;
    }
    return false;
}
} // namespace

void logLine(const QString &line)
{
    if (g_capture)
        g_capture->m_lines.append(line);
    const QByteArray utf8 = line.toUtf8();
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QString maskSecret(const QString &secret)
{
    if (secret.size() <= 4)
        return secret.isEmpty() ? secret : secret.left(secret.size() > 1 ? 1 : 0) + QStringLiteral("***");
    return secret.left(4) + QStringLiteral("***");
}

QString maskAddress(const QString &address)
{
    const qsizetype queryStart = address.indexOf(QLatin1Char('?'));
    if (queryStart < 0)
        return address;
    qsizetype queryEnd = address.indexOf(QLatin1Char('#'), queryStart);
    if (queryEnd < 0)
        queryEnd = address.size();
    QStringList pairs = address.mid(queryStart + 1, queryEnd - queryStart - 1).split(QLatin1Char('&'));
    for (QString &pair : pairs) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq > 0 && isCredentialName(pair.left(eq)))
            pair = pair.left(eq + 1) + maskSecret(pair.mid(eq + 1));
    }
    return address.left(queryStart + 1) + pairs.join(QLatin1Char('&')) + address.mid(queryEnd);
}

LogCapture::LogCapture() : m_previous(g_capture)
{
    g_capture = this;
}

LogCapture::~LogCapture()
{
    g_capture = m_previous;
}
