/*
 * Builds the invoicing popup and passes each billing request to the routine held in one
 * process-wide slot. The release handler first decides whether the popup may open and where, the
 * popup then reports the chosen mode through a callback, and the request built from it goes to
 * creaFatturaTER. The slot must be filled before that last step, otherwise the user only gets a
 * message.
 */
#include "Invoicing.h"

#include "base/Prompter.h"

#include <QAction>
#include <QMenu>

namespace orv::contractors::billing {

namespace {

// The function-local static is built on first use, so a routine can be installed at any point of
// start-up. It starts out empty.
RoutineFattura& routineSlot() {
    static RoutineFattura r;
    return r;
}

} // namespace

void setCreaFatturaTER(RoutineFattura routine) { routineSlot() = std::move(routine); }

bool creaFatturaTERInstallata() { return static_cast<bool>(routineSlot()); }

void creaFatturaTER(const RichiestaFattura& richiesta) {
    if (!routineSlot()) {
        Prompter::instance().message(kFatturazioneNonDisponibile);
        return;
    }
    routineSlot()(richiesta);
}

QMenu* pmFatturaTER(QWidget* parent, const std::function<void(const QString& modo)>& crea) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("pmFatturaTER"));
    QAction* title = menu->addAction(QStringLiteral("CREA FATTURA - CHIUDI LAVORAZIONI"));
    title->setObjectName(QStringLiteral("miTitoloFatturaTER"));
    title->setEnabled(false);
    menu->addSeparator();
    const struct {
        const char* name;
        const char* caption;
        QString modo;
    } items[] = {
        {"miCreaFatturaTERComeSelezione", "- Come da Selezione", kModoSelezione},
        {"miCreaFatturaTERVoceUnica", "- Sintetica (Lavorazione Unica)", kModoVoceUnica},
        {"ChiudiLeLavorazioniSenzaFarelaFATTURA1", "- Chiudi Le Lavorazioni  (Senza Fare la FATTURA)", kModoChiudi},
    };
    for (const auto& it : items) {
        QAction* a = menu->addAction(QString::fromUtf8(it.caption));
        a->setObjectName(QString::fromLatin1(it.name));
        const QString modo = it.modo;
        // crea and modo are captured by value because the items array and the caller's reference
        // are gone by the time an item is triggered.
        QObject::connect(a, &QAction::triggered, menu, [crea, modo] {
            if (crea)
                crea(modo);
        });
    }
    return menu;
}

std::optional<QPoint> imgCreFattTERMouseUp(bool multiAz, Qt::MouseButton button, const QPoint& globalPos) {
    // Tested before the button, so a right click gets the message too.
    if (multiAz) {
        Prompter::instance().message(kMultiAzNonDisponibile);
        return std::nullopt;
    }
    if (button != Qt::LeftButton)
        return std::nullopt;
    return globalPos - QPoint(250, 100);
}

} // namespace orv::contractors::billing
