#pragma once
// The largest estate with every name at full length, for the sweep of what
// the program composes (codes, descriptions, lists): one own company with
// 25 places and 100 farms (four a place) and 500 plots (five a farm, all
// rented from one landlord), a customer and a client company with every
// column the conversions copy at its length, and an insect of the
// reference list at its lengths; for the treatments, a model of the crop,
// a product used on it (its active ingredient at the product's 256) and 40
// operators licensed for treatments. Ids are fixed, so that a test names
// them.
#include "Estate.h"

namespace orv::estate::fulllength {

inline constexpr qint64 kCompany = 7001;        // the own company
inline constexpr qint64 kClientCompany = 7002;  // a company of kind "CLIENTE"
inline constexpr qint64 kFirstPlace = 7101;
inline constexpr int kPlaces = 25;
inline constexpr qint64 kFirstFarm = 7201;
inline constexpr int kFarms = 100;
inline constexpr qint64 kFirstPlot = 8001;
inline constexpr int kPlots = 500;
inline constexpr qint64 kLandlord = 7401;       // the supplier the plots are rented from
inline constexpr qint64 kCustomer = 7402;
inline constexpr qint64 kInsect = 7501;         // in the reference database
inline constexpr qint64 kCrop = 7701;           // the plots' crop (vine)
inline constexpr qint64 kWorkType = 7702;
inline constexpr qint64 kOperator = 7703;       // an operator of the own company
inline constexpr qint64 kModel = 7704;          // a treatment model of the crop
inline constexpr qint64 kProduct = 7705;        // a plant-protection product used on the crop
inline constexpr int kRegistration = 77050;     // its registration number
inline constexpr qint64 kFirstLicensed = 7801;  // operators of the own company licensed for treatments
inline constexpr int kLicensed = 40;

// A text of exactly n characters that starts with the stem (cut to n when
// longer). Up to 16 characters: letters and digits only (a code, a short
// name); longer: words with accented letters, which count as one character.
QString text(const QString& stem, int n);

// The columns of the row each filled with a text at the column's length
// (role's database), each under its own stem.
Row filled(const QString& table, const QString& stem, std::initializer_list<const char*> columns,
           DbRole role = DbRole::Main);

// Writes the estate into the writer's account, dated around today, in one
// transaction of the main database.
void build(Writer& w, const QDate& today);

} // namespace orv::estate::fulllength
