/*
 * Builds the modal land window: a bold caption over one tab for each entry of tabCaptions(), whose
 * page holds just the centred not-available text.
 */
#include "LandBrowser.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orv::land {

// The constructor adds the pages in this order and then selects by position, so moving an entry
// also changes which tab opens first.
QStringList TfrmMainMenuTerreni::tabCaptions() {
    return {QStringLiteral("Aziende"), QStringLiteral("Appezzamento"), QStringLiteral("Poderi"),
            QStringLiteral("Luogo"), QStringLiteral("Statistiche"), QStringLiteral("PIANO COLTURALE")};
}

QString TfrmMainMenuTerreni::notAvailableText() {
    return QStringLiteral("Questa sezione non è ancora disponibile in questa versione del programma.");
}

TfrmMainMenuTerreni::TfrmMainMenuTerreni(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmMainMenuTerreni"));
    setWindowTitle(QStringLiteral("GESTIONE TERRENI"));
    setModal(true);
    resize(1000, 640);
    auto* lay = new QVBoxLayout(this);
    lbCaption = new QLabel(QStringLiteral("GESTIONE TERRENI"), this);
    lbCaption->setObjectName(QStringLiteral("lbCaption"));
    lbCaption->setAlignment(Qt::AlignCenter);
    QFont f = lbCaption->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 6);
    lbCaption->setFont(f);
    lbCaption->setMinimumHeight(40);
    lay->addWidget(lbCaption);

    pcTerreni = new QTabWidget(this);
    pcTerreni->setObjectName(QStringLiteral("pcTerreni"));
    for (const QString& caption : tabCaptions()) {
        // The page, its layout and its label hang from their Qt parents, so closing code has
        // nothing to delete by hand.
        auto* page = new QWidget(pcTerreni);
        auto* pl = new QVBoxLayout(page);
        auto* note = new QLabel(notAvailableText(), page);
        note->setAlignment(Qt::AlignCenter);
        note->setWordWrap(true);
        pl->addWidget(note);
        pcTerreni->addTab(page, caption);
    }
    // Positions count from 0, so 1 is the second caption.
    pcTerreni->setCurrentIndex(1);   // "Appezzamento"
    // Stretch 1 gives the tabs the height left over when the window grows.
    lay->addWidget(pcTerreni, 1);
}

} // namespace orv::land
