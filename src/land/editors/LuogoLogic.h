#pragma once
#include "land/editors/PodereLogic.h"

#include "toolkit/editors/EditorLogic.h"
#include "toolkit/net/MapView.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// The record of one place of the account (LUOGO) as its editor reads, checks
// and writes it: the municipality with its postcode, province, code and
// position, the questions that carry a changed municipality to the farms and
// plots of the place, the position and zoom that follow the place, the
// position pasted from a map application, the map pictures of the place and
// of its farms and plots, and the lists the form shows. Everything it writes
// stays in the editor's unit of work.
namespace orv::land {

inline QString invalidCoordinatesText() { return QStringLiteral("Coordinate NON VALIDE"); }
inline QString placeImageHint() { return QStringLiteral("IMMAGINE  CARICABILE  DOPO AVER INSERITO"); }
inline QString askFarmsText() { return QStringLiteral("Vuoi CAMBIARE le Informazioni anche ai PODERI collegati?"); }
inline QString askPlotsText() {
    return QStringLiteral("Vuoi CAMBIARE le Informazioni anche agli APPEZZAMENTI collegati?");
}

// A latitude and longitude pasted from a map application ("45.1234567,
// 11.98765"), as machine-form texts; none unless the text is two numbers with
// a decimal point, the latitude within ±90 and the longitude within ±180.
std::optional<std::pair<QString, QString>> parsePastedPosition(const QString& text);
// A typed coordinate (decimal comma or point) within ±limit, as machine-form
// text; empty text gives an empty value; none when it is not valid.
std::optional<QString> parseCoordinate(const QString& text, int limit);

struct RowRange {
    QString label;   // "1-12"
    int rows = 0;
};

struct FarmDocument {
    QString tipo, fornitore, scadenza, importo, note, formato;
    qint64 azienda = 0, id = 0;
};

class LuogoLogic : public TableEditorLogic {
public:
    LuogoLogic();

    // A new place: code "LU" + a unique number, zoom 18.
    void applyDefaults();
    bool isStored() const { return !isNew(); }

    // The municipality step: postcode, province, national code and the
    // municipality's position; without a municipality all five are emptied.
    // False (nothing changed) for a name the municipalities list does not hold.
    bool setComune(const QString& nome);
    // Leaving the municipality combo: a stored place whose municipality is no
    // longer oldComune asks about its farms and about its plots, each Yes
    // giving them the place's position, zoom, address, municipality,
    // postcode, national code and province.
    void propagateComune(const QString& oldComune);

    // Typed coordinates: false (and "Coordinate NON VALIDE") when one is not
    // valid; nothing changes then.
    bool setTypedPosition(const QString& lat, const QString& lng);
    // "Estrai Posizione": an empty paste (or the edit's own hint) empties the
    // position; a valid pair sets it and carries it to the farms and plots;
    // anything else is told and changes nothing.
    bool pastePosition(const QString& text);
    // The zoom spins between 15 and 20 (an empty zoom from 18); a change is
    // carried to the farms and plots.
    bool zoomUp();
    bool zoomDown();
    // Every farm and plot of the place takes the place's position and zoom,
    // when they changed since they were last carried.
    void propagatePosition();

    // "AGGIORNA  IMMAGINI": the position carried, then the pictures of the
    // plots ("CARICO IMG k DI n APPEZZAMENTI"), the farms ("... PODERI") and
    // the place ("CARICO LUOGO"), ending "CARICO IMG COMPLETATO".
    void downloadPictures(const MapView::Progress& progress);

    // The custom map picked from a file: its target in the picture store
    // (empty, and told, for a place not yet stored); MAPPA_PATH takes the
    // target's name in lower case, the file is copied and uploaded once the
    // unit has committed.
    QString setCustomMap(const QString& sourceFile);
    static QString unstoredMapText() {
        return QStringLiteral("Manca l'Azienda di Riferimento o ID \r\nCaricamento IMG non possibile");
    }

    QList<QStringList> plotRows() const;
    FarmPlotSummary plotSummary() const;
    // The attachments of the place's farms.
    QList<FarmDocument> farmDocuments() const;
    // The row ranges of the place's plots that have a row count, by first row.
    QList<RowRange> rowRanges() const;

    // The place that carries its values on the farms and plots: the id once
    // stored.
    qint64 placeId() const { return isNew() ? 0 : id().toLongLong(); }

protected:
    std::optional<QVariantMap> readRecord(const QVariant& id) override;

private:
    QString m_carriedLat, m_carriedLng, m_carriedZoom;
};

} // namespace orv::land
