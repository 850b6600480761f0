// Writing a product line of the treatment: one row per farm with ticked
// plots, the quantity, copper, cost and row metres split by surface.
#include "notebook/editor/TreatmentEditorLogic.h"
#include "base/Latin1.h"
#include "notebook/editor/TreatmentRows.h"

#include "base/Prompter.h"
#include "events/TreatmentEvents.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"
#include "data/Db.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QMap>

namespace orv::notebook {

namespace ed = editordata;

namespace {

// Writes one product of a treatment as one database row per farm, dividing quantity, cost and row
// metres by treated surface. The product comes from the panel or from the current line, and its
// figures are gathered in LineValues so that the later steps need not know the source. Limits are
// checked and surfaces added up before the write; then the product's earlier rows are deleted and
// the new ones inserted in a single unit. Each farm but the last gets a rounded share and the last
// takes what is left, so the rows add up exactly to the totals.
QVariant textOrNullTreatmentLineWriter(const QString& t) { return t.trimmed().isEmpty() ? QVariant() : QVariant(t); }

// Ids 3 and 7 become "3,7". An empty list gives an empty string, which is why the operator and
// equipment columns test for emptiness first and store null.
QString joinIdsTreatmentLineWriter(const QList<qint64>& ids) {
    QStringList out;
    for (qint64 id : ids)
        out << QString::number(id);
    return out.join(QLatin1Char(','));
}

// What a line writes, whatever its source.
struct LineValues {
    // Decides which of the two product columns carries the id, both when the old rows are deleted
    // and when the new ones are inserted.
    bool ferti = false;
    qint64 id = 0;
    QString name, pest, ingredients, um;
    // Stays null for fertilisers, whose rows get no registration column.
    QVariant registration;
    // cu100 is the copper in 100 g or 100 ml of product; perc is the dose given as a percentage,
    // and costTot and qtaTot cover all farms together before the split.
    Decimal doseMin, doseMax, price, qtaHa, qtaTot, costTot, perc, cu100;
};

} // namespace

// Gives amount x part / whole rounded to 0.001, halves away from zero, and zero when whole is
// zero. raw() counts in units of 0.0001. For 10 x 1 / 3: num is 100000 x 10000, den is 30000 x 10,
// q is 3333 with remainder 100000, under half of 300000, so the result is 3.333.
Decimal TreatmentEditorLogic::shareOf(const Decimal& amount, const Decimal& part, const Decimal& whole) {
    if (whole.isZero())
        return Decimal();
    // In units of 0.001: amount x part / whole x 1000, exactly.
    const __int128 num = static_cast<__int128>(amount.raw()) * part.raw();
    // The factor 10 drops the fourth decimal before rounding; the return multiplies it back. The
    // 128-bit type is needed because the product of two raw values can exceed 64 bits.
    const __int128 den = static_cast<__int128>(whole.raw()) * 10;
    __int128 q = num / den;
    const __int128 r = num % den;
    const __int128 ar = r < 0 ? -r : r, ad = den < 0 ? -den : den;
    // The direction comes from the signs of num and den, not of q, because a small negative result
    // truncates to a q of 0 and would lose its sign.
    if (2 * ar >= ad)
        q += ((num < 0) != (den < 0)) ? -1 : 1;
    return Decimal::fromRaw(static_cast<std::int64_t>(q * 10));
}

// Three lower-case names joined by a bar; id 12 gives "12_ha_atr.pdf|12_atr_ha.pdf|12_qta_lu.pdf".
// inserisciModifica splits the text and relies on this order for its three PDF columns.
QString TreatmentEditorLogic::getBuildnameDosaggiPDF(const QDate& /*data*/, qint64 idTipoTratta) {
    const QString p = QString::number(idTipoTratta) + QLatin1Char('_');
    return (p + QStringLiteral("HA_ATR.pdf") + QLatin1Char('|') + p + QStringLiteral("ATR_HA.pdf") + QLatin1Char('|') +
            p + QStringLiteral("QTA_LU.pdf"))
        .toLower();
}

// The last execution day at a place, or the treatment date when there is none. When m_passDays is
// set, the days of all places are fetched at the first call and reused; otherwise each call asks
// for a single place.
QDate TreatmentEditorLogic::getDataTrattamento(qint64 idLuogo) const {
    if (m_passDays) {
        if (!m_passDays->read) {
            m_passDays->days = events::lastExecutionDays(IDTratta);
            // A flag of its own rather than a test for an empty map, so that a treatment without
            // any execution day is not queried again for every farm.
            m_passDays->read = true;
        }
        return m_passDays->days.value(idLuogo, data);
    }
    const auto day = events::lastExecutionDay(IDTratta, idLuogo);
    return day ? *day : data;
}

// Returns true once the rows are written. False means an unusable source, a refused value or a
// failed write; the missing product, the zero app quantity and an unknown modo are refused without
// a message. controlliRes holds up to three check results separated by semicolons.
bool TreatmentEditorLogic::inserisciModifica(const QString& modo, const QString& controlliRes) {
    // FORM reads the panel; the other modes read the line at currentLine. SQL and APP VERIFICA
    // recompute totals from the dose per hectare, while APP INSERIMENTO starts from the quantity
    // already unloaded and works back to the dose.
    const bool form = modo == QLatin1String("FORM");
    const bool appInsert = modo == QLatin1String("APP INSERIMENTO");
    const bool appVerify = modo == QLatin1String("APP VERIFICA");
    const bool sqlMode = modo == QLatin1String("SQL") || appVerify;
    // A name or note longer than its column is refused, never cut.
    if (const QString no = textRefusal(); !no.isEmpty()) {
        Prompter::instance().message(no, Prompter::Kind::Warning);
        return false;
    }

    // 1. The product and its quantities.
    LineValues v;
    if (form) {
        if (const auto* f = chosenFito()) {
            v.id = f->idFito;
            v.name = f->description;
            v.pest = f->pest;
            v.ingredients = f->ingredients;
            v.registration = f->registration;
            // The figure per 100 ml is preferred if set and above zero, then the one per 100 g if
            // set, otherwise zero. A per-100-ml value set to 0 therefore still falls back to the
            // per-100-g one.
            v.cu100 = f->cuMlSet && f->cuPer100ml > Decimal() ? f->cuPer100ml : f->cuGSet ? f->cuPer100g : Decimal();
        } else if (const auto* e = chosenFerti()) {
            v.ferti = true;
            v.id = e->id;
            v.name = e->description;
            v.pest = latin1(rows::kFertiliserPest);
            v.ingredients = QStringLiteral("N-P-K ") + e->npk;
            if (!e->micro.isNull() && !e->micro.isEmpty())
                v.ingredients += QStringLiteral("  Altro  ") + e->micro;
            v.cu100 = e->cuMlSet && e->cuPer100ml > Decimal() ? e->cuPer100ml : e->cuGSet ? e->cuPer100g : Decimal();
        } else {
            return false;
        }
        v.um = panel.um;
        v.doseMin = stoDecimal(panel.minHa);
        v.doseMax = stoDecimal(panel.maxHa);
        v.qtaTot = stoDecimal(panel.qtaTot);
        v.qtaHa = stoDecimal(panel.qtaHa);
        v.price = stoDecimal(panel.costUm);
        v.costTot = stoDecimal(panel.costTot);
        // The label carries its unit, so " %" is cut off before the text is converted.
        v.perc = stoDecimal(QString(panel.lbPercProd).remove(QStringLiteral(" %")));
    } else {
        if (currentLine < 0 || currentLine >= lines.size())
            return false;
        const ed::LineRow& l = lines.at(currentLine);
        v.ferti = l.kind == QLatin1String("FERTI");
        v.id = l.productId;
        v.name = l.name;
        v.pest = l.pest.toString();
        v.ingredients = l.ingredients.toString();
        v.um = l.um;
        v.doseMin = l.doseMin;
        v.doseMax = l.doseMax;
        v.price = l.costUm;
        if (!v.ferti)
            v.registration = l.registration;
        // A stored line brings no copper figure here, so it is looked up by product.
        v.cu100 = ed::copperPer100(v.ferti, v.id);
        if (sqlMode) {
            // The dose per hectare is the fixed figure: 2.5 on 4 hectares gives a total of 10, and
            // a price of 3 gives a cost of 30. The percentage is kept from the line.
            v.qtaHa = l.qtaHa;
            v.qtaTot = (v.qtaHa * hectares).rounded(3);
            v.costTot = (v.price * v.qtaTot).rounded(3);
            v.perc = l.perc;
        } else if (appInsert) {
            v.qtaTot = events::unloadedQuantity(IDTratta, v.ferti ? events::UnloadProduct::Ferti
                                                                  : events::UnloadProduct::Fito,
                                                v.id, l.name);
            // Nothing was unloaded for this product, so there is no line to write; the earlier
            // rows are left alone because the deletion comes later.
            if (v.qtaTot.isZero())
                return false;
            // The reverse of the branch above: 10 unloaded on 4 hectares gives 2.5 per hectare,
            // and against a maximum dose of 5 that is 50 percent.
            v.qtaHa = (v.qtaTot / hectares).rounded(3);
            v.costTot = (v.qtaTot * v.price).rounded(3);
            v.perc = (v.qtaHa * Decimal(100) / v.doseMax).rounded(2);
        } else {
            return false;
        }
    }
    // Totals are brought to three decimals, the same precision as shareOf, so the remainder left
    // to the last farm has no finer digits than the other shares.
    v.qtaTot = v.qtaTot.rounded(3);
    v.costTot = v.costTot.rounded(3);
    // A quantity or cost a line cannot keep is refused by the panel's
    // heading, before anything is written.
    for (const auto& [caption, value, column] :
         {std::tuple{QStringLiteral("QTA HA"), v.qtaHa, "QTA_HA"}, std::tuple{QStringLiteral("QTA TOTALE"), v.qtaTot, "QTA_TOT"},
          std::tuple{QStringLiteral("€   TOTALI"), v.costTot, "COSTO_TOTALE"}})
        if (const QString no = figureBeyondColumn(caption, value,
                                                  ColumnRef{DbRole::Main, QStringLiteral("TRATTAMENTI"),
                                                            QString::fromLatin1(column)});
            !no.isEmpty()) {
            Prompter::instance().message(no, Prompter::Kind::Warning);
            return false;
        }
    // Ten times the figure per 100 g or ml is the figure per 1000: a quantity of 3 with cu100 at
    // 20 gives 3 x 20 x 10 = 600.
    const Decimal copperTot = (v.qtaTot * v.cu100 * Decimal(10)).rounded(3);

    // 2. The grouping code.
    if (raggruppa == QLatin1String(rows::kNoGroupingCode))
        creaCodRaggruppamento();

    // 3. The farms of the ticked plots and their surfaces.
    const QList<qint64> ticked = appezza.checkedIds();
    const QList<ed::PlotRow> plotRows = ed::plotRows(ticked);
    QList<qint64> farms;
    QMap<qint64, QList<ed::PlotRow>> byFarm;
    for (const auto& r : plotRows) {
        if (!farms.contains(r.farm))
            farms << r.farm;
        byFarm[r.farm] << r;
    }
    // Sorting by id fixes which farm takes the rounding remainder: the one with the highest id
    // among those with a surface. Without it this would hang on the order in which the plots were
    // read.
    std::sort(farms.begin(), farms.end());
    QMap<qint64, Decimal> farmArea;
    Decimal totalArea;
    for (qint64 f : farms) {
        Decimal a;
        for (const auto& r : byFarm.value(f)) {
            // With a crop selected, a plot with another crop, or with none, adds no surface.
            if (coltura && (!r.crop || *r.crop != *coltura))
                continue;
            // For a plot with 2.0 planted and 0.3 of buffer, BUFFER counts 0.3, NO BUFFER 1.7 and
            // any other kind the full 2.0.
            a += surfaceKind == QLatin1String("BUFFER")      ? r.buffer
                 : surfaceKind == QLatin1String("NO BUFFER") ? r.planted - r.buffer
                                                             : r.planted;
        }
        farmArea[f] = a;
        totalArea += a;
    }
    // A farm whose selected surface is 0 gets no row; the last one with a
    // surface takes the remainder.
    QList<qint64> written;
    for (qint64 f : farms)
        if (farmArea.value(f) > Decimal())
            written << f;
    const QMap<qint64, ed::FarmInfo> info = ed::farmInfo(written);
    const QMap<qint64, int> active = ed::activePlotCounts(written, data, coltura);

    // 4. Equipment, operators.
    const QList<qint64> equipment = programmato() ? ed::calibrationIds(IDTratta) : attrezzature.checkedIds();
    const QList<qint64> ops = operatori.checkedIds();
    const QString opNames = operatori.checkedTexts().join(QLatin1Char(','));

    // 5. The table.
    const bool planned = programmato() || appVerify;
    // A recorded treatment rewritten without a change of date or land keeps
    // the days its rows stand under (the app's day per place, a day set in
    // the register); a new import writes the app's days.
    const bool keepDays = !planned && !appInsert && !dateOrLandChanged();
    // Read here because the rows that hold these days are deleted below. Just one of the two
    // product ids is passed, the other being null. The map stays empty when the days are not to be
    // kept, so the override in the loop then finds nothing.
    const QMap<qint64, ed::StoredDays> stored =
        keepDays ? ed::storedDays(IDTratta, v.ferti ? QVariant() : QVariant(v.id), v.ferti ? QVariant(v.id) : QVariant())
                 : QMap<qint64, ed::StoredDays>();
    const QStringList flags = controlliRes.split(QLatin1Char(';'));
    // A missing part counts as empty: "A; B" yields "A", "B" and an empty third flag instead of an
    // index out of range.
    auto flag = [&](int i) { return i < flags.size() ? flags.at(i).trimmed() : QString(); };

    // The names a row copies (product, operators, company, places, plots,
    // pest, ingredients, unit) go whole: one that its column cannot hold
    // refuses the line, naming the row and the field, and the line's unit
    // leaves nothing written.
    try {
        // The deletion and the inserts share the unit, so a failure at a later farm also undoes
        // the removal of the old rows.
        runInUnit([&] {
            // 6. The line's earlier rows, whatever farms they were on.
            deleteWhere(latin1(planned ? rows::kPlanned : rows::kTreatments),
                        Where()
                            .eq(latin1(rows::col::ID_TRATTAMENTO), IDTratta)
                            .eq(latin1(v.ferti ? rows::col::FERTILIZZANTE : rows::col::FITOFARMACO), v.id));
            // What the farms before the last have received so far; the last farm's amounts are the
            // totals less these sums.
            Decimal qtySum, copperSum, costSum, rowsSum;
            const int n = int(written.size());
            for (int k = 0; k < n; ++k) {
                const qint64 farm = written.at(k);
                const bool last = k == n - 1;
                (app() ? lbVerificaProdSCA : lbInfo) = QStringLiteral("%1 di %2").arg(k + 1).arg(n);
                // Called once per farm after the "k of n" text is set, so a listener can show it;
                // it may be unset.
                if (onProgress)
                    onProgress();
                const ed::FarmInfo fi = info.value(farm);
                const QList<ed::PlotRow>& plots = byFarm[farm];
                QList<qint64> plotIds;
                QStringList plotNames;
                for (const auto& r : plots) {
                    plotIds << r.id;
                    plotNames << r.name;
                }
                const int activeCount = active.value(farm);
                QString plotsLabel;
                // When as many plots are ticked as are active on the farm, a fixed short text
                // replaces the names; otherwise the plots are listed one per line under the farm's
                // name in capitals.
                if (activeCount == plots.size()) {
                    plotsLabel = QStringLiteral(" TUTTI APZ");
                } else {
                    QString names = plotNames.join(QStringLiteral("\r\n"));
                    plotsLabel = QStringLiteral("PER ") + fi.name.toUpper() + QStringLiteral(" SOLO APZ (\r\n") + names +
                                 QLatin1Char(')');
                }
                const Decimal area = farmArea.value(farm);
                Decimal qty, copper, cost, rowLen;
                // A quantity of 10 over three equal farms gives 3.333, 3.333 and 3.334. A single
                // farm is also the last one and takes the full totals.
                if (last) {
                    qty = v.qtaTot - qtySum;
                    copper = copperTot - copperSum;
                    cost = v.costTot - costSum;
                    // The row metres are rounded first, since the shares subtracted from them have
                    // three decimals.
                    rowLen = rowMetres.rounded(3) - rowsSum;
                } else {
                    qty = shareOf(v.qtaTot, area, totalArea);
                    // Copper follows from this farm's rounded quantity rather than from its
                    // surface, so the two columns agree within the row.
                    copper = (qty * v.cu100 * Decimal(10)).rounded(3);
                    cost = shareOf(v.costTot, area, totalArea);
                    rowLen = shareOf(rowMetres, area, totalArea);
                    qtySum += qty;
                    copperSum += copper;
                    costSum += cost;
                    rowsSum += rowLen;
                }
                // Planned rows, and treatments with a single date, stand under the treatment date;
                // the others take the last execution day of the farm's place.
                QDate rowDate = (!planned && !dataUnica) ? getDataTrattamento(fi.place) : data;
                QDate qdcDate = rowDate;
                // Stored days are keyed by farm and override the date just chosen. The two dates
                // are restored separately because they can differ.
                if (const auto kept = stored.constFind(farm); kept != stored.cend()) {
                    rowDate = kept->data;
                    qdcDate = kept->dataQdc;
                }

                QList<QPair<QString, QVariant>> c;
                auto put = [&c](const char* col, const QVariant& value) { c << qMakePair(latin1(col), value); };
                const QString rowsTable = latin1(planned ? rows::kPlanned : rows::kTreatments);
                const QString record = fi.name + QStringLiteral(" - ") + v.name;
                // Passes the text through unchanged or throws. The exception leaves the unit and
                // reaches the handler below, whose message then names the farm, the product and
                // the field.
                auto whole = [&](const QString& text, const char* col, const char* field) {
                    if (const QString no = overlongForColumn(QString::fromUtf8(field), text,
                                                             ColumnRef{DbRole::Main, rowsTable, latin1(col)});
                        !no.isEmpty())
                        throw DbError(record + QStringLiteral(": ") + no);
                    return text;
                };
                put(rows::col::ID_TRATTAMENTO, IDTratta);
                put(rows::col::DATA, rowDate);
                put(rows::col::MESE, monthCode(rowDate));
                put(rows::col::NOME, nome);
                put(rows::col::NOME_PRODOTTO, whole(v.name, rows::col::NOME_PRODOTTO, "Prodotto"));
                put(rows::col::TIPO_SUPERFICIE, surfaceKind);
                // This column is filled just for planned treatments.
                if (programmato())
                    put(rows::col::ATTIVO, attivoApp ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
                put(rows::col::TP_T_RAGGRUPPAMENTO, raggruppa);
                put(rows::col::TIPO_TRATTAMENTO, modello ? QVariant(*modello) : QVariant());
                put(rows::col::OPERATORI_IDS, ops.isEmpty() ? QVariant() : QVariant(joinIdsTreatmentLineWriter(ops)));
                put(rows::col::NOME_OPERATORE, ops.isEmpty() ? QVariant() : QVariant(whole(opNames, rows::col::NOME_OPERATORE, "Operatori")));
                put(rows::col::ATTREZZATURA_IDS, equipment.isEmpty() ? QVariant() : QVariant(joinIdsTreatmentLineWriter(equipment)));
                put(rows::col::AZIENDA_CHE_ESEGUE, aziendaCheEsegue ? QVariant(*aziendaCheEsegue) : QVariant());
                put(rows::col::AZIENDA_ID, fi.company);
                put(rows::col::AZIENDA, whole(fi.companyShort, rows::col::AZIENDA, "Azienda"));
                put(rows::col::LUOGHI_IDS, QString::number(fi.place));
                put(rows::col::PODERI_IDS, QString::number(farm));
                put(rows::col::APPEZZAMENTI_IDS, joinIdsTreatmentLineWriter(plotIds));
                put(rows::col::TUTTI_APZ, plotsOfFarm(int(plots.size()), activeCount));
                put(rows::col::NOME_LUOGHI, whole(fi.placeShort, rows::col::NOME_LUOGHI, "Luogo"));
                put(rows::col::NOME_APPEZZAMENTI, whole(plotsLabel, rows::col::NOME_APPEZZAMENTI, "Appezzamenti"));
                put(rows::col::FITO_FERTI, latin1(v.ferti ? rows::kFerti : rows::kFito));
                if (effettuato() || appInsert) {
                    put(rows::col::DATA_QDC, qdcDate);
                    put(rows::col::CONDIZIONI_CLIMA, textOrNullTreatmentLineWriter(condizioni));
                    // If no unloading company is set, the one that carries out the treatment is
                    // taken; with neither, the column is null.
                    const auto unloader = aziendaCheScarica ? aziendaCheScarica : aziendaCheEsegue;
                    put(rows::col::AZIENDA_CHE_SCARICA, unloader ? QVariant(*unloader) : QVariant());
                }
                // One product column gets the id and the other an explicit null. The deletion
                // above filters on the same column, which is how a later rewrite finds these rows.
                if (v.ferti) {
                    put(rows::col::FERTILIZZANTE, v.id);
                    put(rows::col::FITOFARMACO, QVariant());
                } else {
                    put(rows::col::FITOFARMACO, v.id);
                    put(rows::col::FERTILIZZANTE, QVariant());
                    put(rows::col::FITO_NREG, v.registration);
                }
                put(rows::col::AVVERSITA, whole(v.pest, rows::col::AVVERSITA, "Avversità"));
                put(rows::col::PRINCIPIO_ATTIVO, whole(v.ingredients, rows::col::PRINCIPIO_ATTIVO, "Principio attivo"));
                put(rows::col::UM, whole(v.um, rows::col::UM, "UM"));
                put(rows::col::QTA_TOT, qty.toVariant());
                put(rows::col::GR_RAME, copper.toVariant());
                // Dose, dose limits, price and percentage are the same in every farm's row;
                // quantity, copper, cost, surface and row length are the farm's own part.
                put(rows::col::QTA_HA, v.qtaHa.rounded(3).toVariant());
                put(rows::col::DOSE_HA_MIN, v.doseMin.toVariant());
                put(rows::col::DOSE_HA_MAX, v.doseMax.toVariant());
                put(rows::col::SUPERFICIE, area.toVariant());
                put(rows::col::PERC_FITO_EROGATA, v.perc.rounded(2).toVariant());
                put(rows::col::ACQUA_HA_EROGATA, QVariant());
                put("VELOCITA", QVariant());
                put("VEGETAZIONE", QVariant());
                put(rows::col::TIPO_COLTURA, coltura ? QVariant(*coltura) : QVariant());
                put(rows::col::NOTE, textOrNullTreatmentLineWriter(note));
                put(rows::col::NOTE2, textOrNullTreatmentLineWriter(noteQdc));
                put(rows::col::COSTO_TOTALE, cost.toVariant());
                put(rows::col::COSTO_FITO_UM, v.price.toVariant());
                put(rows::col::LUNGHEZZA_FILARI, rowLen.toVariant());
                if (programmato()) {
                    // The positions 0, 1 and 2 match the order in which getBuildnameDosaggiPDF
                    // joins the names.
                    const QStringList pdf = getBuildnameDosaggiPDF(data, IDTratta).split(QLatin1Char('|'));
                    put(rows::col::PDF_HA_ATR, pdf.value(0));
                    put(rows::col::PDF_ATR_HA, pdf.value(1));
                    put(rows::col::PDF_QTA_LUOGO, pdf.value(2));
                }
                put(rows::col::QTA_CHK, flag(0));
                put(rows::col::MAGAZZINO_CHK, flag(1));
                put(rows::col::CONTROLLI_CHK, flag(2));
                // The same planned value chose the table for the deletion and for the length
                // checks, so all three must keep using it.
                ed::insertTreatmentRow(planned, c);
            }
        });
    } catch (const std::exception& e) {
        Prompter::instance().message(QStringLiteral("Errore nell'Inserimento Trattamenti Programmati:\r\n") +
                                         QString::fromUtf8(e.what()),
                                     Prompter::Kind::Error);
        return false;
    }
    // The other modes already worked on the current line; after FORM the list is refreshed and the
    // selection is moved to the product just written.
    if (form) {
        lbInfo = v.name + QStringLiteral(" - ") + data.toString(QStringLiteral("dd/MM/yyyy"));
        FiltraGiaInseriti();
        // The loop runs on after a match, so the last line with this name becomes current; with no
        // match currentLine keeps its value.
        for (int i = 0; i < lines.size(); ++i)
            if (lines.at(i).name == v.name)
                currentLine = i;
    }
    return true;
}

} // namespace orv::notebook
