// The address helpers of Consts: where a media path lives and which badge a label shows.
#include "app/Consts.h"

#include "app/DictExt.h"
#include "app/ServiceSettings.h"

namespace {
// Paths served by the static (media) host; everything else lives on the API host.
const QLatin1String kMediaPrefixes[] = {QLatin1String("/movie/"), QLatin1String("/tv/"),
                                        QLatin1String("/jiemu/"), QLatin1String("/anime/"),
                                        QLatin1String("/actor/"), QLatin1String("/cdn/")};
} // namespace

QString Consts::fullUrl(const QString &path)
{
    if (path.isEmpty())
        return {};
    if (path.startsWith(QLatin1String("http"), Qt::CaseSensitive))
        return path;
    QString folded = QLatin1Char('/') + path;
    // Four passes fold any run of up to 16 slashes, which is all the service ever sends.
    for (int pass = 0; pass < 4; ++pass)
        folded.replace(QLatin1String("//"), QLatin1String("/"));
    const ServiceSettings &service = ServiceSettings::current();
    for (const QLatin1String prefix : kMediaPrefixes) {
        if (folded.startsWith(prefix, Qt::CaseSensitive))
            return service.staticBase + folded;
    }
    return service.apiBase + folded;
}

QString Consts::getLabel(const QString &key)
{
    if (V || key.isEmpty())
        return {};
    const QJsonObject entry = getDict(LABELS, key);
    if (entry.isEmpty())
        return {};
    return getString(entry, lang == QLatin1String("ug") ? QStringLiteral("src") : QStringLiteral("src_zh"));
}
