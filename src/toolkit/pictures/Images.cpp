/*
 * Keeps the pictures and attached documents of database records in a local folder tree, mirrors
 * them with the web storage and shows them in labels or viewers. The path of a record's file comes
 * from getFileNameEPathImgDB, which refuses bad name parts by returning an empty path, so callers
 * test for that before touching the disk. Showing goes from local file to storage download to
 * label, while importing writes the local file first and uploads it afterwards. Map downloads also
 * share the innermost living MapDownloadSeries, which decides whether a failure is told again or a
 * download is skipped.
 */
#include "toolkit/pictures/Images.h"

#include "base/Installation.h"
#include "base/Prompter.h"
#include "base/SafePath.h"
#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "toolkit/files/Files.h"
#include "toolkit/net/Net.h"
#include "toolkit/pictures/ShowImage.h"
#include "toolkit/sql/SqlHelpers.h"
#include "toolkit/net/WebStorage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QRegularExpression>

namespace orv {

namespace {

// Points and path separators are outside the allowed set, so an extension can add neither a
// further name part nor a folder: "jpg" passes, "png.part" and an empty text do not.
bool isPlainExtension(const QString& ext) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9]{1,16}$"));
    return re.match(ext).hasMatch();
}

// A null or empty format falls back to "png". A format made of blanks is not empty, so it goes
// through unchanged and is refused later by isPlainExtension, which gives an empty path.
QString extensionText(const QVariant& extension) {
    const QString e = extension.isNull() ? QString() : extension.toString();
    return e.isEmpty() ? QStringLiteral("png") : e;
}

void emptyImage(QLabel* img) {
    if (img) {
        img->clear();
        img->update();
    }
}

// Loads the file into the image; a file that cannot be read leaves it as it was.
void showFile(QLabel* img, const QString& path) {
    // Callers pass their label on unchecked, so a null one has to be accepted here.
    if (!img)
        return;
    QPixmap pm;
    if (pm.load(path))
        img->setPixmap(pm);
    img->update();
}

// The entry of folder named name, compared without case; empty when none.
QString findNoCase(const QString& folder, const QString& name) {
    if (name.isEmpty())
        return {};
    // The exact spelling goes first: it saves listing the folder, and it wins when two entries
    // differ only in case.
    const QString exact = safeJoin(folder, name);
    if (!exact.isEmpty() && QFileInfo(exact).isFile())
        return exact;
    const QStringList entries = QDir(folder).entryList(QDir::Files);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return safeJoin(folder, e);
    return {};
}

// The value is read through its text, so numbers and texts are treated alike and blanks around the
// digits are ignored. A null, empty or non-numeric value gives 0 with ok false, while a real "0"
// gives 0 with ok true; a caller that must tell them apart has to pass ok.
qint64 idOf(const QVariant& v, bool* ok = nullptr) {
    bool good = false;
    const qint64 id = v.toString().trimmed().toLongLong(&good);
    if (ok)
        *ok = good;
    return good ? id : 0;
}

} // namespace

QString imagesDbFolder() { return QDir(Installation::current().workFolder()).filePath(QStringLiteral("Images_DB")); }

// The comparison minds case, so "img1" gives "02" as well.
QString imgSlot(const QString& Img1orImg2) {
    return Img1orImg2 == QLatin1String("IMG1") ? QStringLiteral("00") : QStringLiteral("02");
}

QString imgDbFileName(int AccountID, const QString& TableName, qint64 AziendaID, qint64 RecordID,
                      const QString& extension, const QString& Img1orImg2) {
    QString ext = extension;
    // Both "png" and ".png" are passed by callers; dropping the points makes them the same name.
    ext.remove(QLatin1Char('.'));
    // TableName becomes a folder as well as a part of the file name, so it is checked here, before
    // a path is built from it.
    if (TableName.isEmpty() || ext.isEmpty() || !db::isIdentifier(TableName) || !isPlainExtension(ext))
        return {};
    // Each arg call fills the lowest place marker left, so the calls must keep the order of the
    // name. The width of 6 is a minimum: 17 becomes 000017, while 1234567 stays whole.
    return QStringLiteral("%1.%2.%3.%4.%5.%6")
        .arg(AccountID, 6, 10, QLatin1Char('0'))
        .arg(TableName)
        .arg(AziendaID, 6, 10, QLatin1Char('0'))
        .arg(RecordID, 6, 10, QLatin1Char('0'))
        .arg(imgSlot(Img1orImg2), ext);
}

QString getFileNameEPathImgDB(int AccountID, const QString& TableName, qint64 AziendaID, qint64 RecordID,
                              const QString& extension, const QString& Img1orImg2, bool createFolder) {
    // A refused name returns before TableName is used as a folder, so no folder is created for it.
    const QString name = imgDbFileName(AccountID, TableName, AziendaID, RecordID, extension, Img1orImg2);
    if (name.isEmpty())
        return {};
    const QString folder = QDir(imagesDbFolder()).filePath(TableName);
    if (createFolder)
        QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    // A symbolic link in the folder never leads a picture out of it.
    return isInside(imagesDbFolder(), path) ? path : QString();
}

int removeImgDBFiles(int AccountID, const QString& TableName, qint64 AziendaID, qint64 RecordID,
                     const QString& Img1orImg2) {
    // The extension "x" only serves to get a valid name. Being one character long, it is cut off
    // again by chopped(1), which leaves the common start of the picture's files, final point
    // included.
    const QString sample = imgDbFileName(AccountID, TableName, AziendaID, RecordID, QStringLiteral("x"), Img1orImg2);
    if (sample.isEmpty())
        return 0;
    const QString base = sample.chopped(1);   // "...00."
    const QDir folder(QDir(imagesDbFolder()).filePath(TableName));
    int removed = 0;
    for (const QString& e : folder.entryList(QDir::Files)) {
        // What follows the start must be a plain extension. For a name ending in "00.png.part" the
        // rest is "png.part", which holds a point, so that file is left alone.
        if (!e.startsWith(base, Qt::CaseInsensitive) || !isPlainExtension(e.mid(base.size())))
            continue;
        // Only files really deleted are counted; one that cannot be removed is passed over and the
        // loop goes on.
        if (QFile::remove(folder.filePath(e)))
            ++removed;
    }
    return removed;
}

void loadImgDB(QLabel* CompImg, int AccountID, const QString& TableName, qint64 AziendaID, qint64 RecordID,
               const QVariant& extension, const QString& Img1orImg2) {
    const QString path =
        getFileNameEPathImgDB(AccountID, TableName, AziendaID, RecordID, extensionText(extension), Img1orImg2);
    if (path.isEmpty()) {
        emptyImage(CompImg);
        return;
    }
    // This test comes before the download, so that a picture still held by the web storage is not
    // fetched for a plot whose polygon is gone.
    if (TableName == QLatin1String("APPEZZAMENTO")) {
        // The map picture of a plot exists only while the plot has a drawn polygon.
        Decimal vertices;
        try {
            vertices = getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), QStringLiteral("VERTICE"),
                                           Where().eq(QStringLiteral("APPEZZAMENTO"), RecordID));
        } catch (const DbError&) {
            vertices = Decimal(1);   // unknown: keep what is there
        }
        if (vertices.sign() <= 0) {
            QFile::remove(path);
            emptyImage(CompImg);
            return;
        }
    }
    // A local copy is shown without asking the storage, so a newer stored picture appears only
    // after a refresh such as aggiornaImgLocaliDaStorage.
    if (!QFileInfo(path).isFile())
        getFileFromSTORAGE(storage::storedName(path), path);
    // The disk is tested again instead of relying on the download, so a file that did not arrive
    // empties the label.
    if (QFileInfo(path).isFile())
        showFile(CompImg, path);
    else
        emptyImage(CompImg);
}

// Neither downloads nor counts vertices: a plot's cached picture is shown here even when its
// polygon is gone, until loadImgDB removes it.
void loadImgLOCAL(QLabel* CompImg, const QString& TableName, qint64 AziendaID, qint64 RecordID,
                  const QVariant& extension, const QString& Img1orImg2) {
    const QString path =
        getFileNameEPathImgDB(accountUtente(), TableName, AziendaID, RecordID, extensionText(extension), Img1orImg2);
    if (!path.isEmpty() && QFileInfo(path).isFile())
        showFile(CompImg, path);
    else
        emptyImage(CompImg);
}

bool loadImgNAME(QLabel* CompImg, const QString& filename, const QVariant& IDColtura, const QString& Prefisso) {
    // The lower-case prefix makes the folder choice independent of case. The codes are searched
    // anywhere in it and the first match wins, so a prefix holding both "tc" and "ff" goes to
    // COLTURA.
    const QString prefix = Prefisso.toLower();
    QString sub;
    if (prefix.contains(QStringLiteral("tc")))
        sub = QStringLiteral("COLTURA");
    else if (prefix.contains(QStringLiteral("ff")))
        sub = QStringLiteral("FASI_FENOLOGICHE");
    else if (prefix.contains(QStringLiteral("vg")))
        sub = QStringLiteral("VEGETAZIONE");
    // A prefix with none of the three codes looks in Images_DB itself.
    const QString folder = sub.isEmpty() ? imagesDbFolder() : QDir(imagesDbFolder()).filePath(sub);

    QStringList candidates;
    bool hasId = false;
    const qint64 idColtura = IDColtura.isNull() ? 0 : idOf(IDColtura, &hasId);
    // With a positive id, filename is not used at all, even when neither candidate exists. A null,
    // unreadable, zero or negative id falls back to filename.
    if (hasId && idColtura > 0) {
        candidates << prefix + QLatin1Char('_') + QString::number(idColtura) + QStringLiteral(".png");
        // For prefix "tc", id 12 and reference type 3 the candidates are tc_12.png and then
        // tc_3.png. A database error is swallowed, which leaves the crop type's own picture as the
        // only candidate.
        try {
            const QVariant ref = DBData::instance().scalar(
                DbRole::Main,
                QStringLiteral("SELECT ID_TIPO_COLTURA_COMUNE FROM TIPO_COLTURA WHERE ACCOUNT = :A AND ID = :ID"),
                {{QStringLiteral("A"), accountUtente()}, {QStringLiteral("ID"), idColtura}});
            if (!ref.isNull() && ref.isValid())
                candidates << Prefisso + QLatin1Char('_') + QString::number(ref.toLongLong()) + QStringLiteral(".png");
        } catch (const DbError&) {
        }
    } else {
        candidates << filename;
    }
    for (const QString& c : candidates) {
        // The second candidate keeps the prefix as the caller wrote it and the first has it in
        // lower case; the search without case makes both spellings work.
        const QString path = findNoCase(folder, safeFileName(c, QString()));
        if (!path.isEmpty()) {
            showFile(CompImg, path);
            return false;
        }
    }
    emptyImage(CompImg);
    return false;
}

bool CheckFilesize(const QString& nf, const QString& /*DimInPixel*/) {
    const QString ext = QLatin1Char('.') + QFileInfo(nf).suffix();
    if (ext != QLatin1String(".jpeg") && ext != QLatin1String(".jpg"))
        return true;
    const QFileInfo fi(nf);
    // A missing file is not refused here; CustomMoveFile finds out when it copies and tells the
    // user.
    if (!fi.isFile())
        return true;
    // The division drops the remainder: 300999 bytes give 300 and pass, 301000 give 301 and ask.
    const qint64 kb = fi.size() / 1000;
    if (kb <= 300)
        return true;
    const QString text = QStringLiteral("La dimensione dell'immagine che si vuole caricare è di ") +
                         QString::number(kb) + QStringLiteral(" KB") + QStringLiteral("\r\n") +
                         QStringLiteral("Si consiglia di caricare un immagine di dimensioni inferiori a questa soglia. ") +
                         QStringLiteral("\r\n") + QStringLiteral("Vuoi Annullare il Caricamento? ");
    // The question is whether to cancel the loading, so Yes has to become false.
    return !Prompter::instance().question(text);
}

bool CustomMoveFile(const QString& SourceFile, const QString& DestFile, const QString& DimInPixel) {
    // DimInPixel works only as a switch: CheckFilesize ignores its value. A refusal by the user
    // returns without a further message.
    if (!DimInPixel.isEmpty() && !CheckFilesize(SourceFile, DimInPixel))
        return false;
    // Checked before the copy, so a file too big to upload leaves the stored one untouched.
    if (const QString tooBig = storage::uploadSizeProblem(SourceFile); !tooBig.isEmpty()) {
        Prompter::instance().message(QStringLiteral("Immagine NON Caricata\n") + tooBig, Prompter::Kind::Error);
        return false;
    }
    bool copied = false;
    const QFileInfo src(SourceFile);
    const QFileInfo dst(DestFile);
    if (src.isFile() && !DestFile.isEmpty()) {
        // Canonical paths resolve links, so the same file reached by two paths is recognised. A
        // missing file has an empty canonical path, hence the exists test. The upload below still
        // runs in this case.
        if (dst.exists() && src.canonicalFilePath() == dst.canonicalFilePath()) {
            copied = true;   // the stored file itself was chosen
        } else {
            // Copy beside the target first, so that a failed copy keeps the old file.
            QDir().mkpath(dst.absolutePath());
            const QString part = DestFile + QStringLiteral(".part");
            // QFile::copy does not overwrite, so a ".part" left from an earlier attempt would make
            // this one fail.
            QFile::remove(part);
            if (QFile::copy(SourceFile, part)) {
                // QFile::rename does not overwrite either, so the old file goes just before the
                // new one takes its name.
                QFile::remove(DestFile);
                copied = QFile::rename(part, DestFile);
            }
            // Clears up after a failed copy or rename; after a successful rename there is nothing
            // left under this name.
            QFile::remove(part);
        }
    }
    // Nothing is uploaded unless the copy succeeded. When only the upload fails, the user is told
    // "NON Caricata" although the local file has already been replaced.
    const bool uploaded = copied && loadFileToSTORAGE(DestFile);
    Prompter::instance().message(uploaded ? QStringLiteral("Immagine Caricata") : QStringLiteral("Immagine NON Caricata"));
    return uploaded;
}

namespace {
// The innermost living series, or null when there is none. Returning a reference lets the
// constructor and destructor below change the pointer itself.
MapDownloadSeries*& currentSeries() {
    static MapDownloadSeries* s = nullptr;
    return s;
}
} // namespace

// Each series remembers the one around it and puts it back when it ends, so nested series must end
// in reverse order of creation, as local variables do. An inner series starts with its own empty
// state and does not look at the outer one.
MapDownloadSeries::MapDownloadSeries() : m_outer(currentSeries()) { currentSeries() = this; }
MapDownloadSeries::~MapDownloadSeries() { currentSeries() = m_outer; }

bool loadImgDaMaps(const QString& Table, const QString& IDAzienda, const QString& IDTerreno, bool ShowMsg) {
    MapDownloadSeries* series = currentSeries();
    if (series && series->m_unreachable)
        return false;   // already told
    // Returns false in both cases, so that callers can end with "return fail(...)". Repeats are
    // recognised by the whole text, so a different reason in the same series is still told.
    auto fail = [series](const QString& why) {
        const QString text = QStringLiteral("Importazione Maps NON effettuata.") + QStringLiteral("\r\n") + why;
        // The same failure again in one series: one box is enough.
        if (series && series->m_told.contains(text))
            return false;
        if (series)
            series->m_told << text;
        Prompter::instance().message(text, Prompter::Kind::Error);
        return false;
    };
    bool okUnit = false;
    const qint64 unit = idOf(IDTerreno, &okUnit);
    bool okCompany = false;
    // A blank company is allowed and counts as 0, shown as 000000 in the file name. A company that
    // is given but is not a number is refused below.
    const qint64 company = IDAzienda.trimmed().isEmpty() ? 0 : idOf(IDAzienda, &okCompany);
    if (!okUnit || unit <= 0 || (!IDAzienda.trimmed().isEmpty() && !okCompany))
        return fail(QStringLiteral("Identificativo non valido"));
    const QString url = storage::mapImageUrl(Table, unit);
    const QString path = getFileNameEPathImgDB(accountUtente(), Table, company, unit, QStringLiteral("png"),
                                               QStringLiteral("IMG1"));
    if (url.isEmpty() || path.isEmpty())
        return fail(QStringLiteral("Indirizzo del servizio web non impostato"));
    net::HttpOptions opt;
    opt.userAgent = storage::userAgent();
    const net::HttpResponse r = net::get(url, opt);
    if (!r.ok()) {
        // No answer at all: the next downloads of the series would only say it again.
        if (series && r.status == 0)
            series->m_unreachable = true;
        // An answer with an error status but no error text is told by its number, for example
        // "Risposta HTTP 404".
        return fail(r.error.isEmpty() ? QStringLiteral("Risposta HTTP %1").arg(r.status) : r.error);
    }
    // The answer must be a picture: an empty or broken body is not stored.
    if (QImage::fromData(r.body).isNull())
        return fail(QStringLiteral("La risposta non è un'immagine"));
    QString error;
    if (!storage::saveDownloaded(path, r.body, QDateTime(), &error))
        return fail(error);
    // The saved picture stays in the local store when the upload fails, though the result is
    // false.
    if (!loadFileToSTORAGE(path))
        return false;   // the upload error has been told
    if (ShowMsg)
        Prompter::instance().message(QStringLiteral("Importazione Maps effettuata con successo."));
    return true;
}

void aggiornaImgLocaliDaStorage(QLabel* lbNDI, qint64 ID_Record, const QString& Table, const QString& img1o2,
                                QLabel* imgToRefresh) {
    // Table is put into the SQL text, where a name cannot be a bound value, so it must be a plain
    // identifier before any query is built.
    if (!db::isIdentifier(Table))
        return;
    struct Row {
        qint64 company = 0;
        qint64 record = 0;
        QString ext;
    };
    // All rows are read before the first download: the query is closed by then, and the total for
    // the progress text is known.
    QList<Row> rows;
    // Both names read their rows from LUOGO. They differ in the extension: LUOGO has ".png",
    // FILARI takes the one of MAPPA_PATH. The company stays 0 for both.
    const bool place = Table == QLatin1String("LUOGO") || Table == QLatin1String("FILARI");
    const bool mapped = Table == QLatin1String("APPEZZAMENTO") || Table == QLatin1String("PODERE");
    QString sql;
    if (Table == QLatin1String("AZIENDA"))
        sql = QStringLiteral("SELECT ID, CODICE, FORMATO_FILE FROM AZIENDA WHERE ACCOUNT = :A ORDER BY ID, CODICE, "
                             "FORMATO_FILE");
    else if (mapped)
        sql = QStringLiteral("SELECT AZIENDA, ID FROM %1 WHERE ACCOUNT = :A ORDER BY AZIENDA, ID").arg(Table);
    else if (place)
        sql = QStringLiteral("SELECT MAPPA_PATH, ID FROM LUOGO WHERE ACCOUNT = :A ORDER BY MAPPA_PATH, ID");
    else
        sql = QStringLiteral("SELECT AZIENDA, ID, FORMATO_FILE FROM %1 WHERE ACCOUNT = :A ORDER BY AZIENDA, ID, "
                             "FORMATO_FILE")
                  .arg(Table);
    try {
        QSqlQuery q = DBData::instance().read(DbRole::Main, sql, {{QStringLiteral("A"), accountUtente()}});
        while (q.next()) {
            Row r;
            if (Table == QLatin1String("AZIENDA")) {
                r.company = q.value(0).toLongLong();
                // A company is its own record, so its id fills both numbers: company 5 gives
                // 000005.000005 in the name.
                r.record = r.company;
                r.ext = q.value(2).toString();
            } else if (place) {
                r.record = q.value(1).toLongLong();
                r.ext = Table == QLatin1String("LUOGO") ? QStringLiteral(".png")
                                                         : QFileInfo(q.value(0).toString()).suffix();
            } else {
                r.company = q.value(0).toLongLong();
                r.record = q.value(1).toLongLong();
                r.ext = mapped ? QStringLiteral(".png") : q.value(2).toString();
            }
            rows << r;
        }
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return;
    }
    const int total = int(rows.size());
    for (int i = 0; i < total; ++i) {
        const Row& r = rows.at(i);
        if (lbNDI) {
            lbNDI->setText(CsvExport::progressText(i + 1, total));
            // The loop blocks the window, so pending events are handled here to let the progress
            // text appear. User input is held back so that no other action starts halfway through.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        // A row without a format has no file name to ask for.
        if (r.ext.trimmed().isEmpty())
            continue;
        const QString path = getFileNameEPathImgDB(accountUtente(), Table, r.company, r.record, r.ext, img1o2);
        if (path.isEmpty())
            continue;
        // The download is asked even when the local file exists; this is what makes it a refresh,
        // unlike loadImgDB.
        getFileFromSTORAGE(storage::storedName(path), path);
        // The file on disk decides, so a local copy is shown again even when its download brought
        // nothing.
        if (r.record == ID_Record && QFileInfo(path).isFile())
            showFile(imgToRefresh, path);
    }
    if (lbNDI)
        lbNDI->setText(QStringLiteral("Finito"));
}

void ingrandisciImmagine(QWidget* Form, QLabel* img, const QString& nfImg) {
    ShowImageDialog dlg(Form);
    if (Form)
        dlg.setGeometry(Form->x(), Form->y(), Form->height(), Form->height());
    // Must be set before exec: the dialog loads this file when it is shown, and a click saves a
    // copy of it.
    dlg.nfImg = nfImg;
    if (img && !img->pixmap().isNull())
        dlg.imgPGrande->setPixmap(img->pixmap());
    dlg.exec();
}

void OpenFile(const QVariant& nomeFile, const QString& path, QWidget* Form) {
    if (nomeFile.isNull() || !nomeFile.isValid()) {
        Prompter::instance().message(QStringLiteral("Immagine NON Caricata"));
        return;
    }
    // Lower case matches the names on the web storage.
    const QString name = safeFileName(nomeFile.toString().toLower(), QString());
    const QString local = name.isEmpty() ? QString() : safeJoin(path, name);
    // As in loadImgDB, a local copy is used without asking the storage.
    if (!local.isEmpty() && !QFileInfo(local).isFile())
        getFileFromSTORAGE(name, local);
    if (local.isEmpty() || !QFileInfo(local).isFile()) {
        Prompter::instance().message(QStringLiteral("Documento NON TROVATO"));
        return;
    }
    if (name.contains(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        OpenPDFFile(local);
        return;
    }
    ShowImageDialog dlg(Form);
    // The viewer takes half the form's width plus 20 pixels, so a form 1200 wide gives 620.
    if (Form)
        dlg.setGeometry(Form->x(), Form->y(), Form->width() / 2 + 20, Form->height());
    dlg.nfImg = local;
    dlg.exec();
}

// A missing file is passed over in silence; OpenFile has already told the user by the time it
// calls this.
void OpenPDFFile(const QString& nomeFile) {
    if (QFileInfo(nomeFile).isFile())
        openDocument(nomeFile);
}

void ShowDoc(const QVariant& azienda, const QVariant& id, const QString& FormatoFile) {
    QString format = FormatoFile;
    format.remove(QLatin1Char('.'));
    if (format.trimmed().isEmpty()) {
        Prompter::instance().message(QStringLiteral("Documento NON TROVATO"));
        return;
    }
    // A null or unreadable id becomes 0 and still gives a valid name, so a wrong row normally ends
    // in the "NON TROVATO" message after the download attempt.
    const QString path = getFileNameEPathImgDB(accountUtente(), QStringLiteral("DOCUMENTI"), idOf(azienda), idOf(id),
                                               format.trimmed(), QStringLiteral("IMG1"));
    // Unlike OpenFile, this asks the storage even when a local copy exists; if nothing arrives,
    // that copy is still opened.
    if (!path.isEmpty())
        getFileFromSTORAGE(storage::storedName(path), path);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        Prompter::instance().message(QStringLiteral("Documento NON TROVATO"));
        return;
    }
    if (!openDocument(path))
        Prompter::instance().message(QStringLiteral("Errore Apertura file ") + QStringLiteral("\r\n") + path,
                                     Prompter::Kind::Error);
}

void ShowDoc(const NamedQuery& SQLLookup, const QString& FormatoFile) {
    ShowDoc(SQLLookup.field(QStringLiteral("AZIENDA")), SQLLookup.field(QStringLiteral("ID")), FormatoFile);
}

} // namespace orv
