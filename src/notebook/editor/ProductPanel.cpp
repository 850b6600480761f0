// The product panel of the treatment editor: the product or fertiliser,
// its dose from the slider or typed, cost and stock.
#include "notebook/editor/TreatmentEditorLogic.h"

#include "base/Prompter.h"
#include "products/stock/Stock.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FigureLimits.h"

#include <QDateTime>

namespace orv::notebook {

namespace ed = editordata;

namespace {
// Divisors used below: square metres to hectares, and a percentage to a fraction.
const Decimal k10000(10000);
const Decimal k100(100);

// Whole pieces: halves go to the even number.
Decimal roundHalfEven(const Decimal& v) {
    // The raw value is an integer scaled by kFactor, so the fraction is compared exactly and a tie
    // is really a tie.
    const std::int64_t raw = v.raw();
    const std::int64_t f = Decimal::kFactor;
    std::int64_t whole = raw / f;
    std::int64_t rest = raw % f;
    // Integer division truncates towards zero, so a negative value is moved to the whole number
    // below it, with a positive rest. For -2.5, whole goes from -2 to -3 and rest becomes one
    // half.
    if (rest < 0) {
        rest += f;
        --whole;
    }
    // A tie goes up only from an odd whole: 2.5 stays 2, 3.5 becomes 4, and -2.5, held as -3 plus
    // a half, becomes -2.
    if (rest * 2 > f || (rest * 2 == f && (whole % 2 != 0)))
        ++whole;
    return Decimal(static_cast<std::int64_t>(whole));
}

// Spaces around the unit and its case are ignored, so " pz " counts as pieces too.
bool isPieces(const QString& um) { return um.trimmed().compare(QLatin1String("PZ"), Qt::CaseInsensitive) == 0; }
} // namespace

// Also a state marker: posizionaScrolleVerificaQTA_FORM() compares the caption with this text to
// know that it must not clear it.
const QString TreatmentEditorLogic::kMinDoseNone = QStringLiteral("non prevista");
const QString TreatmentEditorLogic::kMinDoseBelow = QStringLiteral("INFERIORE");
const QString TreatmentEditorLogic::kMinDoseIdle = QStringLiteral("...");

// The picture's name carries the outcome of the last check. Any name other than the red and green
// ones gives the neutral caption.
QString TreatmentEditorLogic::checkCaption(const QString& picture) {
    return picture == QLatin1String("108_R.png")   ? QStringLiteral("CONTROLLA (KO)")
           : picture == QLatin1String("108_V.png") ? QStringLiteral("CONTROLLA (OK)")
                                                   : QStringLiteral("CONTROLLA");
}

// The form sizes the check button from this list, so a caption added to checkCaption() must be
// added here as well.
QStringList TreatmentEditorLogic::checkCaptions() {
    return {checkCaption(QStringLiteral("108_N.png")), checkCaption(QStringLiteral("108_V.png")),
            checkCaption(QStringLiteral("108_R.png"))};
}

// Fewer decimals as the value grows: up to 5 three, up to 50 two, up to 99 one, above that none; a
// negative value has three. The panel's texts are read back with stoDecimal(), so this rounding
// enters later sums: a total of 120.4 is carried on as 120.
QString TreatmentEditorLogic::autoDec(const Decimal& value) {
    const Decimal a = value.abs();
    const int n = (value < Decimal() || a <= Decimal(5)) ? 3 : a <= Decimal(50) ? 2 : a <= Decimal(99) ? 1 : 0;
    return value.toItalian(n);
}

// Kind and index must agree, otherwise there is no product. The pointer leads into fitoOffers, so
// it must not be kept across a change of that list.
const ed::FitoOffer* TreatmentEditorLogic::chosenFito() const {
    if (panel.kind != Panel::Kind::Fito || panel.fitoIndex < 0 || panel.fitoIndex >= fitoOffers.size())
        return nullptr;
    return &fitoOffers.at(panel.fitoIndex);
}

const ed::FertiOffer* TreatmentEditorLogic::chosenFerti() const {
    if (panel.kind != Panel::Kind::Ferti || panel.fertiIndex < 0 || panel.fertiIndex >= fertiOffers.size())
        return nullptr;
    return &fertiOffers.at(panel.fertiIndex);
}

// The kind stays None when the id is absent, not positive or not among the offers, and the panel
// then shows no product. A positive id also drops the fertiliser's index, so only one of the two
// lists can hold a choice.
void TreatmentEditorLogic::chooseFito(std::optional<qint64> idFito) {
    panel.fitoIndex = -1;
    panel.kind = Panel::Kind::None;
    if (idFito && *idFito > 0) {
        for (int i = 0; i < fitoOffers.size(); ++i)
            if (fitoOffers.at(i).idFito == *idFito) {
                panel.fitoIndex = i;
                panel.kind = Panel::Kind::Fito;
                break;
            }
        panel.fertiIndex = -1;
    }
    copiaProdottoinVariazioni();
}

// The mirror of chooseFito(): a positive id drops the plant product's index, and an id that is not
// offered leaves the panel empty.
void TreatmentEditorLogic::chooseFerti(std::optional<qint64> idFerti) {
    panel.fertiIndex = -1;
    panel.kind = Panel::Kind::None;
    if (idFerti && *idFerti > 0) {
        for (int i = 0; i < fertiOffers.size(); ++i)
            if (fertiOffers.at(i).id == *idFerti) {
                panel.fertiIndex = i;
                panel.kind = Panel::Kind::Ferti;
                break;
            }
        panel.fitoIndex = -1;
    }
    copiaProdottoinVariazioni();
}

// Fills the panel's texts from the chosen offer, then has stock, quantities and costs worked out
// from those texts. Without a product it sets only the idle captions here; calcola() zeroes the
// figures.
void TreatmentEditorLogic::copiaProdottoinVariazioni() {
    // The outcome of an earlier check belonged to the earlier choice, so the button goes back to
    // neutral.
    panel.checkPicture = QStringLiteral("108_N.png");
    panel.checkHint = QStringLiteral("CONTROLLA il Prodotto");
    panel.bioIcon = panel.sqnpiIcon = false;
    if (const auto* f = chosenFito()) {
        panel.visible = true;
        panel.um = f->um;
        panel.maxHa = autoDec(f->doseMax);
        // Left empty when the product has a minimum dose: the comparison in
        // posizionaScrolleVerificaQTA_FORM() then writes or clears the warning.
        panel.lbMinQtaProd = f->doseMinSet ? QString() : kMinDoseNone;
        panel.bioIcon = f->bio;
        panel.sqnpiIcon = f->sqnpi;
        // The side pests are joined only when they are not blank. The cut at 37 characters matches
        // the width the form reserves for this label.
        panel.lbAvversita = (f->pest + (f->sidePests.trimmed().isEmpty() ? QString() : QStringLiteral(" - ") + f->sidePests))
                                .left(37);
        panel.costUm = autoDec(f->cost);
        panel.minHa = autoDec(f->doseMin);
    } else if (const auto* e = chosenFerti()) {
        panel.visible = true;
        panel.um = e->um;
        panel.maxHa = autoDec(e->doseMax);
        panel.lbMinQtaProd = e->doseMinSet ? QString() : kMinDoseNone;
        panel.bioIcon = e->bio;
        panel.lbAvversita = QStringLiteral("...");
        panel.costUm = autoDec(e->cost);
        panel.minHa = autoDec(e->doseMin);
    } else {
        panel.visible = false;
        panel.lbMinQtaProd = kMinDoseIdle;
        panel.lbAvversita = QStringLiteral("...");
    }
    // The stock must be read before calcola(), which ends by comparing the quantity with
    // panel.available.
    getQtaProdDisponibile();
    calcola();
    // The product's proposal on the ticked surface is held to what a line
    // keeps: past it the user is told at once, by the panel's heading, and
    // "INSERISCI" refuses the same until the quantity is mended.
    if (fgCalcola && (chosenFito() || chosenFerti()))
        if (const QString no = lineTotalsRefusal(stoDecimal(panel.qtaTot), QStringLiteral("QTA TOTALE"));
            !no.isEmpty())
            Prompter::instance().message(no, Prompter::Kind::Warning);
}

// With no product the stock is zero. The unrounded figure stays in panel.available for the
// comparisons, while qtaMag is only its text.
void TreatmentEditorLogic::getQtaProdDisponibile() {
    panel.available = Decimal();
    const auto* f = chosenFito();
    const auto* e = chosenFerti();
    if (f || e)
        panel.available = panelStock(f ? QStringLiteral("FITO") : QStringLiteral("FERTI"), f ? f->idFito : e->id);
    panel.qtaMag = ftos(panel.available);
}

// Goes from the slider to the quantities. With a maximum of 3 per hectare, the slider at 50 and 2
// hectares, the total is 3 and the dose 1.5 per hectare. While fgCalcola is false the quantities
// come from elsewhere and must not be overwritten from the slider.
void TreatmentEditorLogic::calcola() {
    if (!fgCalcola)
        return;
    if (panel.kind == Panel::Kind::None || (!chosenFito() && !chosenFerti())) {
        panel.qtaHa = panel.qtaTot = panel.costUm = panel.costTot = panel.qtaMag = panel.deltaMag = QStringLiteral("0");
        panel.maxHa = panel.minHa = QStringLiteral("0");
        panel.um.clear();
        panel.maxLoadableVisible = false;
        return;
    }
    panel.lbPercProd = QString::number(panel.slider) + QStringLiteral(" %");
    const Decimal max = stoDecimal(panel.maxHa);
    Decimal total = max * Decimal(panel.slider) / k100 * hectares;
    // Pieces are rounded before the dose per hectare is derived, so the dose shown is that of the
    // whole pieces: 2.5 becomes 2, which on one hectare gives 2.
    if (isPieces(panel.um))
        total = roundHalfEven(total);
    panel.qtaTot = autoDec(total);
    // With no surface ticked there is nothing to divide by, so the dose is shown as zero.
    panel.qtaHa = hectares.isZero() ? QStringLiteral("0") : autoDec(total / hectares);
    posizionaScrolleVerificaQTA_FORM();
}

// Brings cost, minimum dose warning and stock difference into line with the quantities in the
// panel. A caller that set the quantities itself clears fgCalcola first, so that the slider
// follows them.
void TreatmentEditorLogic::posizionaScrolleVerificaQTA_FORM() {
    const Decimal qtaHa = stoDecimal(panel.qtaHa);
    const Decimal total = stoDecimal(panel.qtaTot);
    const Decimal max = stoDecimal(panel.maxHa);
    // Here the slider follows the dose: 1.5 with a maximum of 2 gives 75. The flag is raised again
    // at once, so the next move of the slider calculates as usual.
    if (!fgCalcola) {
        const Decimal perc = max.isZero() ? Decimal() : qtaHa * k100 / max;
        panel.slider = int(perc.rounded(0).toInteger());
        panel.lbPercProd = perc.toItalian(2) + QStringLiteral(" %");
        fgCalcola = true;
    }
    panel.costTot = (stoDecimal(panel.costUm) * total).toItalian(2);
    const Decimal min = stoDecimal(panel.minHa);
    // A dose equal to the minimum is accepted; only one below it turns red.
    if (qtaHa < min) {
        panel.minColour = editorcolour::kRed;
        panel.lbMinQtaProd = kMinDoseBelow;
    } else {
        panel.minColour = editorcolour::kLime;
        if (panel.lbMinQtaProd != kMinDoseNone)
            panel.lbMinQtaProd.clear();
    }
    // Both sides are rounded to hundredths before the subtraction, so a smaller shortage is not
    // flagged: 10.001 in stock against 10.004 requested gives 0, not red.
    const Decimal requested = total.rounded(2), available = panel.available.rounded(2);
    const Decimal delta = (available - requested).rounded(2);
    panel.deltaMag = ftos(delta);
    panel.deltaRed = delta < Decimal();
    panel.maxLoadableVisible = panel.available > Decimal() && panel.slider <= 100;
}

// Proposes a slider position from the treatment's month while no product is chosen; a chosen
// product's dose is left alone. May is split after the 14th, so 20 May gives 80, and the months
// from October to February keep the initial 20.
void TreatmentEditorLogic::setVegetazione() {
    if (panel.kind != Panel::Kind::None)
        return;
    const int m = data.month();
    int perc = 20;
    if (m == 3)
        perc = 20;
    else if (m == 4)
        perc = 40;
    else if (m == 5)
        perc = data.day() <= 14 ? 60 : 80;
    else if (m >= 6 && m <= 9)
        perc = 100;
    panel.slider = perc;
    panel.lbPercProd = QString::number(perc) + QStringLiteral(" %");
}

namespace {
// A quantity asked for a column of the treatment's rows, read by the figure
// rule: one that is no figure, or negative, is refused at once naming the
// field; an empty answer is no quantity (told). nullopt: cancelled or refused.
std::optional<Decimal> askedQuantity(const QString& title, const QString& label, const QString& caption,
                                     const char* column, const QString& initial, int decimals) {
    const std::optional<TakenFigure> t =
        askFigureForColumn(title, label, caption, ColumnRef{DbRole::Main, QStringLiteral("TRATTAMENTI"),
                                                            QString::fromLatin1(column)},
                           initial, decimals);
    if (!t)
        return std::nullopt;
    if (t->empty) {
        Prompter::instance().message(QStringLiteral("Quantità NON VALIDA "), Prompter::Kind::Warning);
        return std::nullopt;
    }
    return t->value;
}

// Tested on the raw value, so even the smallest fraction the type can hold makes the quantity not
// whole.
bool isWhole(const Decimal& v) { return v.raw() % Decimal::kFactor == 0; }

// The decimals the line's quantities keep (QTA_HA, QTA_TOT).
constexpr int kQuantityDecimals = 3;

// A typed quantity as its field shows it and the line stores it: every
// decimal its column keeps, none beyond ("123,456", "75,25", "12").
QString typedText(const Decimal& typed) {
    const Decimal v = typed.rounded(kQuantityDecimals);
    int n = 0;
    // Looks for the fewest decimals that lose nothing: 75.25 differs at none and at one, and
    // matches at two. It ends at three at the latest, because v is already rounded to three.
    while (n < kQuantityDecimals && v.rounded(n) != v)
        ++n;
    return v.toItalian(n);
}

const QString kCancelled = QStringLiteral("Modifica ANNULLATO.");

// A quantity typed into one of the two dialogs, when it may be used: a number
// (else told), not zero, not above max (limit ends the message's name of it),
// whole for pieces. nullopt when the dialog was cancelled or it was refused.
std::optional<Decimal> acceptedQuantity(const std::optional<Decimal>& v, const Decimal& max, const QString& limit,
                                        bool pieces) {
    if (!v)
        return std::nullopt;
    if (v->isZero()) {
        Prompter::instance().message(QStringLiteral("Quantità NON VALIDA \r\n") + kCancelled, Prompter::Kind::Warning);
        return std::nullopt;
    }
    // The maximum itself is accepted. When it is zero, as with no surface or no maximum dose, any
    // positive quantity is refused here.
    if (*v > max) {
        Prompter::instance().message(QStringLiteral("La quantità inserita è SUPERIORE \r\nAlla Quantità MASSIMA  "
                                                    "DISTRIBUIBILE") +
                                         limit + QStringLiteral("\r\n") + kCancelled,
                                     Prompter::Kind::Warning);
        return std::nullopt;
    }
    if (pieces && !isWhole(*v)) {
        Prompter::instance().message(QStringLiteral("Per l'Unità di Misura PZ \r\nLa Quantità DEVE essere un INTERO\r\n") +
                                         kCancelled,
                                     Prompter::Kind::Warning);
        return std::nullopt;
    }
    return v;
}
} // namespace

// An empty text means that the line can hold both figures. The quantity is tried first, then its
// cost at the panel's unit price, so the panel must already show the product. The caller shows the
// message.
QString TreatmentEditorLogic::lineTotalsRefusal(const Decimal& total, const QString& caption) const {
    const auto column = [](const char* c) {
        return ColumnRef{DbRole::Main, QStringLiteral("TRATTAMENTI"), QString::fromLatin1(c)};
    };
    if (QString no = figureBeyondColumn(caption, total.rounded(kQuantityDecimals), column("QTA_TOT")); !no.isEmpty())
        return no;
    return figureBeyondColumn(caption, (stoDecimal(panel.costUm) * total).rounded(kQuantityDecimals),
                              column("COSTO_TOTALE"));
}

// Takes a typed dose and derives the total. False means cancelled or refused, with the panel's
// figures untouched, since they are written only after the last refusal.
bool TreatmentEditorLogic::modificaQTA_ETTARO() {
    const auto typed = askedQuantity(QStringLiteral("MODIFICA QUANTITA' ETTARO"),
                                     QStringLiteral("Inserisci la QUANTITA' ETTARO che vuoi Utilizzare."),
                                     QStringLiteral("QUANTITA' ETTARO"), "QTA_HA", panel.qtaHa, kQuantityDecimals);
    const auto v = acceptedQuantity(typed, stoDecimal(panel.maxHa), QStringLiteral(" HA"), isPieces(panel.um));
    if (!v)
        return false;
    // The dose times the surface in hectares: 2 on 15000 square metres gives 3. For pieces, 2 on
    // 12500 gives 2.5, rounded to 2.
    Decimal total = squareMetres / k10000 * *v;
    if (isPieces(panel.um))
        total = roundHalfEven(total);
    // The total (and its cost) worked out on the ticked surface is held to
    // what a line keeps: past it the quantity typed is refused by its own
    // name, and the panel keeps its figures.
    if (const QString no = lineTotalsRefusal(total, QStringLiteral("QUANTITA' ETTARO")); !no.isEmpty()) {
        Prompter::instance().message(no, Prompter::Kind::Warning);
        return false;
    }
    panel.qtaHa = typedText(*v);
    panel.qtaTot = autoDec(total);
    // Cleared before the call, so that the slider is placed from the typed dose.
    fgCalcola = false;
    posizionaScrolleVerificaQTA_FORM();
    return true;
}

// The reverse of modificaQTA_ETTARO(): the total is typed and the dose derived from it.
bool TreatmentEditorLogic::modificaQTA_TOTALE() {
    const auto typed = askedQuantity(QStringLiteral("MODIFICA QUANTITA' TOTALE"),
                                     QStringLiteral("Inserisci la QUANTITA' TOTALE che vuoi Utilizzare."),
                                     QStringLiteral("QUANTITA' TOTALE"), "QTA_TOT", panel.qtaTot, kQuantityDecimals);
    // The most the surface can take at the maximum dose, at the three decimals a quantity keeps:
    // 12345 square metres at 2 per hectare allow 2.469.
    const Decimal maxTotal = (squareMetres * stoDecimal(panel.maxHa) / k10000).rounded(3);
    const auto v = acceptedQuantity(typed, maxTotal, QString(), isPieces(panel.um));
    if (!v)
        return false;
    panel.qtaTot = typedText(*v);
    const Decimal ha = squareMetres / k10000;
    panel.qtaHa = ha.isZero() ? QStringLiteral("0") : (*v / ha).toItalian(3);
    fgCalcola = false;
    posizionaScrolleVerificaQTA_FORM();
    return true;
}

// Proposes the smaller of the stock and what the surface takes at the maximum dose. On 20000
// square metres at 3 per hectare the limit is 6: a stock of 5 proposes 5, a stock of 8 proposes 6
// and leaves 2.
void TreatmentEditorLogic::maxCaricabile() {
    const Decimal maxTotal = squareMetres * stoDecimal(panel.maxHa) / k10000;
    Decimal q;
    if (panel.available > maxTotal) {
        q = maxTotal;
    } else {
        q = panel.available;
    }
    panel.qtaTot = autoDec(q);
    panel.qtaHa = hectares.isZero() ? QStringLiteral("0") : autoDec(q / hectares);
    panel.maxLoadableVisible = false;
    fgCalcola = false;
    posizionaScrolleVerificaQTA_FORM();
    // Replaces the difference just worked out by the call above, which is taken from rounded
    // texts, with what remains of the exact figures.
    panel.deltaMag = panel.available > maxTotal ? (panel.available - maxTotal).toItalian(3) : QStringLiteral("0");
    // Hidden a second time because the call above shows the button again whenever there is stock
    // and the slider is within 100.
    panel.maxLoadableVisible = false;
}

// Filters one typed character; QChar(0) means that it is refused. Codes 8 and 9 are backspace and
// tab, which must pass for the field to stay usable. Pieces take digits only; other units also
// take a comma and a minus, and a point becomes a comma.
QChar TreatmentEditorLogic::quantityKey(QChar key, const QString& um) {
    if (isPieces(um))
        return key.isDigit() || key == QChar(8) || key == QChar(9) ? key : QChar(0);
    if (key == QLatin1Char('.'))
        return QLatin1Char(',');
    if (key.isDigit() || key == QLatin1Char(',') || key == QLatin1Char('-') || key == QChar(8) || key == QChar(9))
        return key;
    return QChar(0);
}

} // namespace orv::notebook
