// The fake service's paths each screen's tests script and count, written once per screen.
// They are written out here rather than taken from the client or the fake, so a test
// still notices when either one asks the wrong path. A test file takes its screen's set
// with `using namespace TestSupport::...Paths;`.
#pragma once

#include <QString>

namespace TestSupport {

namespace SignInPaths {
inline const QString kQrPath = QStringLiteral("/tvapi/loginController/get_qrcode");
inline const QString kCheckPath = QStringLiteral("/tvapi/loginController/checkQrLogin");
inline const QString kSendPath = QStringLiteral("/api/login/sendSms");
inline const QString kLoginPath = QStringLiteral("/api/Login/smsLogin");
} // namespace SignInPaths

namespace VipPaths {
inline const QString kPriceList = QStringLiteral("/tvapi/index/vipPriceListV2");
inline const QString kMakePayQr = QStringLiteral("/tvapi/usercontroller/makePayQr");
inline const QString kCheckOrder = QStringLiteral("/tvapi/UserController/checkOrder");
inline const QString kCheckQianYue = QStringLiteral("/api/UserCenter/checkQianYue");
inline const QString kCheckPaying = QStringLiteral("/api/UserCenter/checkPayingOrder");
inline const QString kRefresh = QStringLiteral("/tvapi/UserController/refreshInfo");
} // namespace VipPaths

namespace AccountPaths {
inline const QString kDeletePath = QStringLiteral("/api/UserCenter/deleteAccount");
} // namespace AccountPaths

namespace HistoryPaths {
inline const QString kRecentPath = QStringLiteral("/tvapi/UserMovieControl/recentListMoreV2");
inline const QString kCollectPath = QStringLiteral("/tvapi/UserMovieControl/getFavoriteListMoreV2");
} // namespace HistoryPaths

// The favourite and subscribe marks, which both the title and the studio pages set.
namespace MarkPaths {
inline const QString kFavouritePath = QStringLiteral("/tvapi/UserMovieControl/addFavoriteList");
inline const QString kSubscribePath = QStringLiteral("/tvapi/UserMovieControl/subscribe");
} // namespace MarkPaths

namespace DetailPaths {
using namespace MarkPaths;
inline const QString kDetailPath = QStringLiteral("/tvapi/MovieController/getDetailV4");
inline const QString kCollectionPath = QStringLiteral("/tvapi/MovieController/getCollection");
} // namespace DetailPaths

namespace StudioPaths {
using namespace MarkPaths;
inline const QString kDetailPath = QStringLiteral("/tvapi/Studios/getDetail");
inline const QString kMoviesPath = QStringLiteral("/tvapi/Studios/getMovies");
} // namespace StudioPaths

namespace SearchPaths {
inline const QString kInfoPath = QStringLiteral("/tvapi/Index/searchInfo");
inline const QString kSearchPath = QStringLiteral("/tvapi/Index/searchV2");
} // namespace SearchPaths

namespace FilterPaths {
inline const QString kOptionsPath = QStringLiteral("/tvapi/MovieController/getFIlterData");
inline const QString kListPath = QStringLiteral("/tvapi/MovieController/filterMovie");
} // namespace FilterPaths

namespace RankPaths {
inline const QString kByDay = QStringLiteral("/tvapi/RankController/getMovieByDay");
inline const QString kRecommend = QStringLiteral("/tvapi/RankController/getRecommend");
inline const QString kRanked = QStringLiteral("/tvapi/RankController/getRanked");
} // namespace RankPaths

namespace PlayerPaths {
inline const QString kInfoPath = QStringLiteral("/tvapi/MovieController/getUrlInfoV2");
inline const QString kUrlPath = QStringLiteral("/api/MovieController/getUrlV2");
inline const QString kProgressPath = QStringLiteral("/api/v1/playing/");
} // namespace PlayerPaths

} // namespace TestSupport
