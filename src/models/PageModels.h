#pragma once

#include "models/JsonReader.h"

#include <QList>
#include <QString>
#include <optional>

// One page of a long list, with the service's page counters.

// A page of items of record type T. A page without a list is a failed load, not the end.
template <typename T> struct Paginate
{
    qint64 total = 0;
    qint64 lastPage = 0;
    qint64 currentPage = 0; // 1 for the first page
    qint64 perPage = 0;
    std::optional<QList<T>> data;

    static Paginate decode(const JsonObjectReader &r)
    {
        Paginate p;
        p.total = r.integer("total");
        p.lastPage = r.integer("last_page");
        p.currentPage = r.integer("current_page");
        p.perPage = r.integer("per_page");
        p.data = r.optList<T>("data");
        return p;
    }
};

// One title of a history, favourites or studio page.
struct MovieListItem
{
    QString hPos;
    qint64 id = 0;
    QString score;
    std::optional<qint64> movieID;  // "movie_id": what the history and favourites open
    std::optional<qint64> isToplam; // 1 for a collection
    QString name;
    QString labels;

    static MovieListItem decode(const JsonObjectReader &r);
    friend bool operator==(const MovieListItem &, const MovieListItem &) = default;
};
size_t qHash(const MovieListItem &item, size_t seed = 0);

// A page of the history, favourites and studio lists; unlike Paginate its list is required.
struct CommonList
{
    qint64 total = 0;
    qint64 lastPage = 0;
    qint64 currentPage = 0;
    qint64 perPage = 0;
    QList<MovieListItem> data;

    static CommonList decode(const JsonObjectReader &r);
};
