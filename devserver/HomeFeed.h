#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

class DevServer;

// The home screen's categories and their paged feeds of rows.
namespace HomeFeed {

struct Category
{
    int id = 0;
    QString text;
    int movieType = 0;
    QString img;   // an image shown in place of the caption, or empty
    QString bg;    // JSON text of the background description
    int pages = 0; // pages with rows; the page after the last is empty
};

const QList<Category> &categories();

// The "data" of "/tvapi/Index/getCats".
QJsonObject catsData();
// The size of the feeds, for measuring how the client scales; a zero field keeps the demo
// catalogue's own value.
struct Shape
{
    int rowsPerPage = 0; // rows of poster layouts only, so every row has tiles to draw
    int tilesPerRow = 0;
    int pages = 0; // pages with rows in every category
};

// The "data" of "/tvapi/Index/getTabData": {"current_page", "data": rows}; an unknown
// category or a page past the last gives an empty row list.
QJsonObject tabData(int categoryId, int page, int lastId, const Shape &shape = {});

void install(DevServer &server);
// Serves the feeds in the given shape from now on.
void setShape(DevServer &server, const Shape &shape);

} // namespace HomeFeed
