/*
 * Builds the history, favourites and studio page records from a JSON reader, one field per reply
 * key. It hashes MovieListItem over every field that its defaulted equality compares, in
 * declaration order.
 */
#include "models/PageModels.h"

#include "models/ModelHash.h"

MovieListItem MovieListItem::decode(const JsonObjectReader &r)
{
    MovieListItem m;
    m.hPos = r.text("h_pos");
    m.id = r.integer("id");
    m.score = r.text("score");
    m.movieID = r.optInteger("movie_id");
    m.isToplam = r.optInteger("is_toplam");
    m.name = r.text("name");
    m.labels = r.text("labels");
    return m;
}

// An absent movieID feeds only a false mark, while a present 0 feeds true and then 0, so the two
// hash apart just as equality tells them apart.
size_t qHash(const MovieListItem &m, size_t seed)
{
    return (ModelHasher(seed) << m.hPos << m.id << m.score << m.movieID << m.isToplam << m.name << m.labels)
        .result();
}

CommonList CommonList::decode(const JsonObjectReader &r)
{
    CommonList c;
    c.total = r.integer("total");
    c.lastPage = r.integer("last_page");
    c.currentPage = r.integer("current_page");
    c.perPage = r.integer("per_page");
    c.data = r.list<MovieListItem>("data");
    return c;
}
