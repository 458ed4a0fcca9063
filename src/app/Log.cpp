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
                                            QLatin1String("session"), QLatin1String("sessionid"),
                                            // a payment's order number and agreement id
                                            QLatin1String("outtradeno"), QLatin1String("recordid")};
    for (const QLatin1String ending : endings) {
        if (name.endsWith(ending))
            return true;
    }
    return false;
}
// text with the credential values among its "name=value" pairs joined by "&" masked.
QString maskPairs(const QString &text)
{
    QStringList pairs = text.split(QLatin1Char('&'));
    for (QString &pair : pairs) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq > 0 && isCredentialName(pair.left(eq)))
            pair = pair.left(eq + 1) + maskSecret(pair.mid(eq + 1));
    }
    return pairs.join(QLatin1Char('&'));
}

// The pairs start after the first "?"; where there is none, a fragment is pairs
// throughout ("#token=…"), and the part before a fragment holds none.
QString maskAfterQuestionMark(const QString &text, bool pairsWithoutOne)
{
    const qsizetype question = text.indexOf(QLatin1Char('?'));
    if (question < 0)
        return pairsWithoutOne ? maskPairs(text) : text;
    return text.left(question + 1) + maskPairs(text.mid(question + 1));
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
    // A fragment never reaches the server, but a page may read it as a query
    // ("#/play?key=…"), and the line shows it in the clear: its pairs are masked alike.
    const qsizetype hash = address.indexOf(QLatin1Char('#'));
    const QString beforeFragment = hash < 0 ? address : address.left(hash);
    QString out = maskAfterQuestionMark(beforeFragment, false);
    if (hash >= 0)
        out += QLatin1Char('#') + maskAfterQuestionMark(address.mid(hash + 1), true);
    return out;
}

LogCapture::LogCapture() : m_previous(g_capture)
{
    g_capture = this;
}

LogCapture::~LogCapture()
{
    g_capture = m_previous;
}
