#include "app/Log.h"

#include <cstdio>

namespace {
LogCapture *g_capture = nullptr;
}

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

LogCapture::LogCapture() : m_previous(g_capture)
{
    g_capture = this;
}

LogCapture::~LogCapture()
{
    g_capture = m_previous;
}
