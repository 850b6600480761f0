#pragma once
#include <QString>
#include <QVariantMap>
#include <QVector>
#include <optional>

class QWidget;

// The import of a nursery's vineyard survey ("Importa Quindal"): a ";"
// separated text file that replaces the account's register of mother vines
// (BARBATELLE). The whole file is checked first; then the register is
// replaced in one transaction, so that a bad line changes nothing.
namespace orv::quindal {

// The plot a survey label stands for: "A" -> 1012, "(29A)" -> 1013,
// "(1012)" -> 1010 ...; nullopt for a label that is not in the table.
std::optional<int> plotIdForLabel(const QString& label);

struct PlotRef {
    QVariant azienda, podere, luogo;
};

// What the import reads and writes. The program's own works on the main
// database of the current account; tests give their own.
class Catalog {
public:
    virtual ~Catalog() = default;
    // Id of the account's vine crop type; null when the account has none.
    virtual QVariant vineCropType() = 0;
    // Id of the account's variety of that name; nullopt when there is none.
    // Throws DbError when the look-up fails.
    virtual std::optional<qint64> varietyId(const QString& name) = 0;
    // Company, farm and place of the account's plot; nullopt when missing.
    virtual std::optional<PlotRef> plot(qint64 id) = 0;
    // Deletes the account's register and writes rows (column -> value) in
    // one transaction. Throws DbError (nothing changed).
    virtual void replaceAll(const QVector<QVariantMap>& rows) = 0;
};

// The main database of the current account.
class DbCatalog : public Catalog {
public:
    QVariant vineCropType() override;
    std::optional<qint64> varietyId(const QString& name) override;
    std::optional<PlotRef> plot(qint64 id) override;
    void replaceAll(const QVector<QVariantMap>& rows) override;
};

struct Result {
    bool ok = false;
    int imported = 0;
    QVector<QVariantMap> rows;   // what was written
};

// The rows of the file's text, checked (no writing). Messages go to the
// prompter; ok false at the first bad line.
Result checkText(const QString& text, Catalog& cat);
// Reads the file (UTF-8, else the Windows code page of the survey program),
// checks it and replaces the register. Every outcome is told to the user.
Result importFile(const QString& fileName, Catalog& cat);
// The menu entry: asks for the file and imports it.
void ImportaQuindal1Click(QWidget* parent = nullptr);

// The text of a file read as the survey program writes it.
QString decodeSurveyText(const QByteArray& bytes);

} // namespace orv::quindal
