// What makes two addresses one origin: the scheme, the host and the port, an address
// without a port having its scheme's own. Header only: the web views' library, which does
// not link the core, uses it too.
#pragma once

#include <QString>
#include <QUrl>

namespace UrlOrigin {

inline int defaultPort(const QString &scheme)
{
    return scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
}

// The port url goes to, written or not.
inline int portOf(const QUrl &url)
{
    return url.port(defaultPort(url.scheme()));
}

inline bool same(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && portOf(a) == portOf(b);
}

} // namespace UrlOrigin
