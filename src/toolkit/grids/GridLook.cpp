/*
 * Decides how grid cells look, paints them and prepares their editors. The painter that ColorGrid
 * installs takes the grid's registered rule once, then passes each painted row's values through
 * cellLook, whose steps run in a fixed order, a later colour replacing an earlier one. Icons come
 * from gridIcon, which keeps pixmaps in a static cache. Editors are tied to the limits of the
 * query's column, and setEditorData and setModelData carry figures between model and editor.
 * Highlighting of equal values is separate: loadColorsGrid fills one shared state, which
 * getGridColor and HighlightDelegate read at paint time.
 */
#include "toolkit/grids/GridLook.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/FigurePrompt.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/grids/ColorNames.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/grids/GridValues.h"
#include "base/Clock.h"
#include "base/Decimal.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/StoredFigure.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "toolkit/grids/ColorNames.h"
#include "toolkit/Conversions.h"
#include "toolkit/files/Files.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/sql/ListHelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTableView>
#include <QTextEdit>
#include <algorithm>
#include <stdexcept>

namespace orv {

using namespace gridvalues;

// ---- ColorGrid --------------------------------------------------------------------------

namespace {

// An empty COLORE gives an invalid colour, which cellLook takes as "keep what is there".
QColor landColor(const RowValues& row) {
    const QString c = text(row(QStringLiteral("COLORE")));
    return c.isEmpty() ? QColor() : colorFromName(c);
}

// The marked field's generic colour.
QColor markColor(MarkMode mode, const QVariant& v, const QDate& today) {
    // Null reddens a field that is filled and NotNull greens one that is filled; in both modes a
    // field without a value gets no colour.
    const bool hasValue = !v.isNull() && v.isValid();
    switch (mode) {
    case MarkMode::Null: return hasValue ? kRed : QColor();
    case MarkMode::NotNull: return hasValue ? kGreen : QColor();
    // The comparison is strict: with today at 10 March, a deadline of 9 March is red while one of
    // 10 March is not yet. A value that gives no valid date has no colour.
    case MarkMode::Deadline: {
        const QDate d = toDate(v);
        return d.isValid() && d < today ? kRed : QColor();
    }
    // FALSE in any letter case, or 0, is red; TRUE and every other text stay uncoloured.
    case MarkMode::Boolean: {
        const QString b = text(v).trimmed();
        return b.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0 || b == QLatin1String("0") ? kRed : QColor();
    }
    case MarkMode::None: break;
    }
    return {};
}

} // namespace

// Runs numbered steps from the general to the particular. Each may overwrite the font colour of
// those before it, so their order is their priority: a row colour beats the company and land
// colours, and the grid's own cell rule has the last word. Moving a step changes which colour
// wins.
CellLook cellLook(const GridLookParams& p, const GridRule* rule, const QString& title, const QString& field,
                  const RowValues& row, const QDate& today, bool gridHasLandColumn) {
    CellLook look;
    const bool hasField = !field.isEmpty();
    // An invalid colour means "no opinion" and leaves the colour of an earlier step in place, so a
    // step can pass on whatever its lookup returns.
    auto set = [&](const QColor& c) {
        if (c.isValid())
            look.font = c;
    };

    // 1. Company colour.
    static const QStringList companyTitles{QStringLiteral("Azienda"), QStringLiteral("Az. Che"),
                                           QStringLiteral("Descrizione Azienda"), QStringLiteral("Az. Dove")};
    // The stored name clWindowText is shown as white here instead of being looked up; an empty
    // colour changes nothing.
    if (companyTitles.contains(title) && hasField) {
        const QString c = text(row(QStringLiteral("COLORE")));
        if (!c.isEmpty())
            set(c == QLatin1String("clWindowText") ? kWhite : colorFromName(c));
    }
    // 2. Company kind.
    if (title == QLatin1String("Tipo Azienda")) {
        const QString k = text(row(QStringLiteral("TIPO_AZIENDA")));
        if (!k.isEmpty())
            set((k == QLatin1String("PROPRIA") || k == QLatin1String("TERZISTA")) ? kYellow
                : k == QLatin1String("CLIENTE")                                     ? kLime
                                                                                    : kAqua);
    }
    // 3. Land colour.
    static const QStringList landTitles{QStringLiteral("Luogo"), QStringLiteral("Podere"),
                                        QStringLiteral("Proprietario"), QStringLiteral("Appezzamento")};
    if (landTitles.contains(title) && hasField)
        set(landColor(row));
    // 4. The grid's row colour, under every column.
    const QColor rowColor = rule && rule->rowColor ? rule->rowColor(row, today, p) : QColor();
    set(rowColor);
    // 5. Stock.
    if (title == QLatin1String("Giacenza")) {
        // Zero counts as stock in order: -0.5 is red, 0 and 3 are lime. A null quantity keeps the
        // colour found so far.
        const QVariant g = row(QStringLiteral("GIACENZA"));
        if (!g.isNull() && g.isValid())
            set(db::figure(g).sign() < 0 ? kRed : kLime);
    }
    // 6. Marked field.
    if (!p.markedField.isEmpty() && hasField) {
        // The generic mark is worked out first and handed over in the cell, so that a grid's own
        // marked rule can return it, replace it, or return an invalid colour to leave the earlier
        // steps' colour standing.
        GridCell cell{p, title, field, row, today, markColor(p.mark, row(p.markedField), today)};
        set(rule && rule->marked ? rule->marked(cell) : cell.genericMark);
        // Plant-protection products: a revoked or expired authorisation.
        if (p.table == QLatin1String("FITOFARMACI")) {
            // Red when the revocation date is past, or when the expiry is past or missing
            // altogether; an authorisation expiring today is still good. This comes after the
            // mark, so it overrides it, and it applies on every column that has a field while a
            // marked field is set.
            const QDate revoca = toDate(row(QStringLiteral("DATA_REVOCA")));
            const QDate scad = toDate(row(QStringLiteral("SCADENZA_AUTORIZZAZIONE")));
            if ((revoca.isValid() && revoca < today) || !scad.isValid() || scad < today)
                set(kRed);
        }
    }
    // 7. Icon columns.
    auto upperText = [&](const char* f) { return text(row(QLatin1String(f))).trimmed().toUpper(); };
    // From here an icon replaces the text: iconOnly makes paint clear the caption, and an icon of
    // -1 leaves the cell blank. ChkL shows 6 where TUTTI_APZ contains PARZIALE and 7 otherwise;
    // every other title starting with Chk shows 0.
    if (title.startsWith(QLatin1String("Chk"))) {
        look.iconOnly = true;
        look.icon = title == QLatin1String("ChkL") ? (upperText("TUTTI_APZ").contains(QLatin1String("PARZIALE")) ? 6 : 7)
                                                   : 0;
    } else if (title == QLatin1String("Cli")) {
        look.iconOnly = true;
        // This match is exact, without the trimming and upper-casing that upperText gives the
        // flags below.
        look.icon = text(row(QStringLiteral("HA_CLIENTE"))) == QLatin1String("CLI") ? 17 : -1;
    } else if (title == QLatin1String("Bio") || title == QLatin1String("BIO")) {
        look.iconOnly = true;
        look.icon = upperText("BIO_CONSENTITO") == QLatin1String("TRUE") ? 2 : 3;
    } else if (title == QLatin1String("SQNPI")) {
        look.iconOnly = true;
        look.icon = upperText("SQNPI_CONSENTITO") == QLatin1String("TRUE") ? 8 : -1;
    } else if (title == QLatin1String(" BIO")) {
        // The companies' own organic and integrated flags.
        look.iconOnly = true;
        // The leading blank in the title is significant: " BIO" reads the field BIO, while "BIO"
        // and "Bio" read BIO_CONSENTITO. Trimming titles would send these columns to the wrong
        // field.
        look.icon = upperText("BIO") == QLatin1String("TRUE") ? 2 : 3;
    } else if (title == QLatin1String(" SQNPI")) {
        look.iconOnly = true;
        look.icon = upperText("SQNPI") == QLatin1String("TRUE") ? 8 : -1;
    } else if (title == QLatin1String("Doc")) {
        look.iconOnly = true;
        // A grid's rule may choose the document icon from the row; without one the icon is 4.
        look.icon = rule && rule->docIcon ? rule->docIcon(row) : 4;
    }
    // 8. Change origin.
    if (title == QLatin1String("Mda"))
        set(text(row(QStringLiteral("MODIFICATO"))) == QLatin1String("AUT") ? kLime : kOrange);
    // 9. Work link.
    if (title == QLatin1String("TAG"))
        set(row(QStringLiteral("DATA_LAVORAZIONE")).isNull() ? kLime : kOrange);
    // 10. Report colour.
    if (title == QLatin1String("Segnalazione")) {
        // The stored name may come with or without its prefix, so it is brought to the form
        // colorFromName is given elsewhere.
        const QVariant c = row(QStringLiteral("COLORE"));
        if (!c.isNull() && c.isValid()) {
            QString name = c.toString().trimmed();
            if (name.compare(QLatin1String("brown"), Qt::CaseInsensitive) == 0)
                name = QStringLiteral("$13458B");
            else if (name.compare(QLatin1String("orange"), Qt::CaseInsensitive) == 0)
                name = QStringLiteral("$008CFF");
            // "Red" becomes "clRed", while "clRed" and a "$" value pass unchanged. Brown and
            // orange were turned into "$" values above, so they get no prefix.
            if (!name.startsWith(QLatin1Char('$')) && !name.startsWith(QLatin1String("cl")))
                name = QStringLiteral("cl") + name;
            set(colorFromName(name));
        }
    }
    // 11. Use code.
    if (title == QLatin1String("UC") && hasField) {
        // A null code leaves the colour alone, whereas a code outside the four known ones still
        // gets a colour from the last branch.
        const QVariant u = row(QStringLiteral("UTILIZZO"));
        if (!u.isNull() && u.isValid()) {
            const QString code = u.toString().trimmed();
            if (code == QLatin1String("PR"))
                set(QColor(127, 255, 0));
            else if (code == QLatin1String("CA"))
                set(kOrange);
            else if (code == QLatin1String("UL"))
                set(kRed);
            else if (code == QLatin1String("DV"))
                set(kSilver);
            else {
                // An unknown code falls back in turn to the row colour, the land colour if the
                // grid shows a land column, and black. It is assigned directly, so the cell ends
                // with a valid colour that replaces any earlier one.
                const QColor own = rowColor.isValid() ? rowColor : gridHasLandColumn ? landColor(row) : QColor();
                look.font = own.isValid() ? own : kBlack;
            }
        }
    }
    // 12. The grid's own column rules.
    if (rule && rule->cell) {
        // The cell carries no generic mark at this point. The rule gets the look itself by
        // reference, so it can change the icon as well as the colour, and nothing after it
        // corrects the result.
        const GridCell cell{p, title, field, row, today, QColor()};
        rule->cell(cell, look);
    }
    return look;
}

// Tries the cache, then the shipped file, then a drawn glyph. The caches are plain statics without
// a lock and QPixmap belongs to the GUI thread, so call it from there.
QPixmap gridIcon(int index) {
    static QHash<int, QPixmap> cache;
    static QString cachedFolder;
    // -1 is the "no icon" value of cellLook.
    if (index < 0)
        return {};
    // The shared list's pictures are shipped as Lista_NN.png beside the
    // program's icons; one that is not is drawn below.
    const QString file = iconFolderFile(QStringLiteral("Lista_%1.png").arg(index, 2, 10, QLatin1Char('0')));
    // The cache is keyed by index alone, so it holds for one icon folder at a time. When the
    // folder changes the pictures are dropped, or index 7 would go on showing the old folder's
    // Lista_07.png.
    const QString folder = QFileInfo(file).path();
    if (folder != cachedFolder) {
        cache.clear();
        cachedFolder = folder;
    }
    auto it = cache.find(index);
    if (it != cache.end())
        return *it;
    if (QFileInfo::exists(file)) {
        // A file that exists but cannot be read as a picture gives a null pixmap and falls through
        // to the drawn glyph. Keeping the proportions may leave a shipped picture smaller than 20
        // pixels on one side.
        const QPixmap shipped = QPixmap(file).scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (!shipped.isNull()) {
            cache.insert(index, shipped);
            return shipped;
        }
    }
    // Simple drawn pictures: a coloured disc with a letter.
    struct Glyph {
        QColor color;
        QChar letter;
    };
    // A blank letter, as for index 0, leaves a plain disc.
    static const QHash<int, Glyph> glyphs{
        {0, {QColor(128, 128, 128), QLatin1Char(' ')}}, {1, {QColor(235, 235, 235), QLatin1Char('A')}},
        {2, {QColor(0, 160, 0), QLatin1Char('B')}},
        {10, {QColor(220, 30, 30), QLatin1Char('D')}}, {11, {QColor(230, 200, 0), QLatin1Char('N')}},
        {12, {QColor(40, 120, 220), QLatin1Char('G')}},
        {3, {QColor(160, 160, 160), QLatin1Char('C')}}, {4, {QColor(220, 50, 50), QLatin1Char('D')}},
        {6, {QColor(255, 170, 0), QLatin1Char('P')}},  {7, {QColor(0, 170, 80), QLatin1Char('T')}},
        {8, {QColor(0, 120, 200), QLatin1Char('S')}},  {9, {QColor(90, 90, 200), QLatin1Char('F')}},
        {17, {QColor(200, 120, 0), QLatin1Char('C')}}, {19, {QColor(255, 215, 0), QLatin1Char('N')}},
    };
    // An index without a picture shows nothing, as a cell without a mark.
    if (!glyphs.contains(index))
        return {};
    const Glyph g = glyphs.value(index);
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(g.color);
    p.setPen(Qt::NoPen);
    // The plot states (1, 10, 11, 12) and the note mark (19) are squares,
    // the other marks discs.
    if (index == 1 || index == 10 || index == 11 || index == 12 || index == 19)
        p.drawRoundedRect(QRectF(1, 1, 18, 18), 3, 3);
    else
        p.drawEllipse(QRectF(1, 1, 18, 18));
    // A pale fill takes a black letter, the others a white one: the grey of index 1 has lightness
    // 235 and gets black, the yellow of index 19 has (255 + 0) / 2 = 127 and gets white.
    p.setPen(g.color.lightness() > 180 ? Qt::black : Qt::white);
    QFont f = p.font();
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, 20, 20), Qt::AlignCenter, QString(g.letter));
    p.end();
    // A drawn picture is cached like a shipped one, so a file added later to the same folder is
    // not picked up while the cache lasts.
    cache.insert(index, pm);
    return pm;
}

namespace {
// The caption of a cell's column as its heading shows it (on one line), or
// its column's name in words where the heading is blank.
QString cellCaption(const QModelIndex& index) {
    if (!index.isValid() || !index.model())
        return {};
    // simplified() folds the line breaks of a tall heading into single spaces, so the caption fits
    // in a message.
    QString title = index.model()->headerData(index.column(), Qt::Horizontal).toString().simplified();
    if (title.isEmpty())
        if (auto* model = qobject_cast<const DBGridModel*>(index.model()))
            title = db::columnWords(model->column(index.column()).field);
    return title;
}
} // namespace

// Starts from the editor Qt picks for the value's type and adds the limits the model reports
// through its own roles. For a figure column it may swap that editor for a line edit, so use the
// pointer returned here and not the one first created.
QWidget* ColorGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    limitText(editor, index.data(DBGridModel::kTextLimitRole).toInt());
    // Every refusal of a cell names its column by the heading the user sees.
    const QString title = cellCaption(index);
    if (!title.isEmpty())
        setTextCaption(editor, title);
    if (index.data(DBGridModel::kNoMarkupRole).toBool())
        refuseMarkup(editor);
    // A cell of a figure column takes the one rule of figure fields, named
    // by its column's heading: a whole number's cell too, whose spin box
    // would drop a letter without a word.
    auto* model = qobject_cast<const DBGridModel*>(index.model());
    // The column's rules can be looked up only for a query that names its table; the other cells
    // keep the editor as prepared so far.
    if (model && editor && model->query() && !model->query()->def().table.isEmpty()) {
        const GridColumn col = model->column(index.column());
        const ColumnRef ref{model->query()->def().role, model->query()->def().table, col.field};
        // A count of decimals of zero or more marks a figure column; zero is a whole number, so
        // the test must not be "> 0".
        if (!col.field.isEmpty() && columnDecimals(ref) >= 0) {
            auto* line = qobject_cast<QLineEdit*>(editor);
            if (!line) {
                // The view never sees the first editor, so it can be deleted at once, and its
                // replacement takes the same parent.
                delete editor;
                line = new QLineEdit(parent);
                line->setFrame(false);
                editor = line;
            }
            bindFigureToColumn(line, ref, col.title.isEmpty() ? db::columnWords(col.field) : col.title);
        }
    }
    return editor;
}

// Cells that are not figures, null values and values that do not read as a decimal go to Qt's own
// filling. Otherwise the text is written with a decimal comma.
void ColorGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* line = qobject_cast<QLineEdit*>(editor);
    const int decimals = heldFigureDecimals(line);
    const QVariant v = index.data(Qt::EditRole);
    if (decimals < 0 || v.isNull()) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    // A stored figure comes in machine form ("1.250" is 1,25): the cell
    // shows it as the user types it, so that a point left in it stays
    // what the field always reads it as.
    bool ok = false;
    const Decimal d = Decimal::fromVariant(v, &ok);
    if (!ok) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    // The decimals shown are those of the column, capped at what Decimal can hold, and zeros at
    // the end are dropped: with three decimals, 2.500 is offered as "2,5".
    line->setText(Decimal::withoutTrailingZeros(d.toItalian(std::min(decimals, int(Decimal::kScale)), false),
                                                QLatin1Char(',')));
}

// The counterpart of setEditorData: a figure leaves the editor through figureFieldText, so the
// Italian form is not handed to the model as raw text. The model may still refuse it, and then the
// cell keeps its old value.
void ColorGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (heldFigureDecimals(line) < 0) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    model->setData(index, figureFieldText(line), Qt::EditRole);
}

ColorGridDelegate::ColorGridDelegate(GridLookParams params, QObject* parent)
    : QStyledItemDelegate(parent), m_params(std::move(params)) {
    // The name is read from m_params because params has been moved from. The rule is copied, so a
    // painter already made does not follow a later change in the registry.
    if (const GridRule* r = AreaRegistry::current().gridRule(m_params.gridName)) {
        m_rule = *r;
        m_hasRule = true;
    }
}

// Answers an empty look unless the index belongs directly to a DBGridModel; another proxy placed
// between view and model would lose all colours and icons. Today's date is read at each call, so
// deadlines turn at midnight with the next repaint.
CellLook ColorGridDelegate::lookAt(const QModelIndex& index) const {
    auto* model = qobject_cast<const DBGridModel*>(index.model());
    if (!model || !index.isValid())
        return {};
    const GridColumn col = model->column(index.column());
    return cellLook(m_params, m_hasRule ? &m_rule : nullptr, col.title, col.field, model->rowValues(index.row()),
                    Clock::today(), model->hasLandColumn());
}

// The look is applied to a copy of the option, the style draws the cell, and the icon goes on last
// so that the cell's background does not cover it.
void ColorGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const CellLook look = lookAt(index);
    if (look.font.isValid()) {
        // A rule's colour (a company's, say) stays readable on the grid's
        // background, light or dark, whatever the style.
        const QColor base = opt.backgroundBrush.style() != Qt::NoBrush ? opt.backgroundBrush.color()
                            : opt.features.testFlag(QStyleOptionViewItem::Alternate)
                                ? opt.palette.color(QPalette::AlternateBase)
                                : opt.palette.color(QPalette::Base);
        opt.palette.setColor(QPalette::Text, readableOn(look.font, base));
        // A selected cell is drawn on the highlight colour, so the rule's colour is adjusted a
        // second time against that background.
        opt.palette.setColor(QPalette::HighlightedText,
                             readableOn(look.font, opt.palette.color(QPalette::Highlight), 5.0));
    }
    if (look.iconOnly)
        opt.text.clear();
    // A flag column shows a tick, not the stored word.
    if (opt.text == QLatin1String("TRUE") || opt.text == QLatin1String("FALSE")) {
        // FALSE becomes an empty cell, so the ticks stand out. This follows the clearing of icon
        // cells, whose text is already empty here.
        opt.text = opt.text == QLatin1String("TRUE") ? QStringLiteral("\u2713") : QString();
        opt.displayAlignment = Qt::AlignCenter;
    }
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    if (look.icon >= 0) {
        // The icon is a square as high as the row at the cell's left edge: in a row of 26 pixels
        // the 20 pixel picture is stretched to 26 by 26.
        const int h = option.rect.height();
        painter->drawPixmap(QRect(option.rect.left(), option.rect.top(), h, h), gridIcon(look.icon));
    }
}

// The grid must have its objectName before this call, because the painter looks up its rule by
// that name while being built. A view does not own its delegate, hence the grid as parent; calling
// again installs a new painter and leaves the old one alive until the grid goes.
ColorGridDelegate* ColorGrid(QTableView* DBG, const QString& FNameDeadline, const QString& NullOrDeadlineOrBool,
                             const QString& tbName) {
    auto* d = new ColorGridDelegate(
        GridLookParams{DBG->objectName(), tbName, FNameDeadline, markModeOf(NullOrDeadlineOrBool)}, DBG);
    DBG->setItemDelegate(d);
    return d;
}

// ---- Highlighting ---------------------------------------------------------------------------

GridHighlight& GridHighlight::instance() {
    static GridHighlight h;
    return h;
}

// Gathers the distinct values that are not empty, sorted, with a colour at the same position: B,
// A, "", B gives A, B and two colours. nClick is the count before this click: 0 and 1 switch on
// with new colours and return 1 and 2; from 2 upwards it switches off and returns 0.
int loadColorsGrid(const QStringList& values, int nClick) {
    GridHighlight& h = GridHighlight::instance();
    QStringList distinct;
    for (const QString& v : values)
        if (!v.isEmpty() && !distinct.contains(v))
            distinct << v;
    distinct.sort();
    h.slGridColor = distinct;
    h.AColors.resize(distinct.size());
    if (nClick >= 2) {
        h.evidenziaInGrid = false;
        return 0;
    }
    for (QColor& c : h.AColors)
        c = getcolor();
    h.evidenziaInGrid = true;
    return nClick + 1;
}

int loadColorsGrid(QTableView* dbg, const QString& fieldToCheck, const QString&, int nClick) {
    QStringList values;
    QAbstractItemModel* m = dbg ? dbg->model() : nullptr;
    // Rows not fetched yet would be missing from the values and stay without a colour, so the
    // whole query is read first.
    if (auto* g = qobject_cast<DBGridModel*>(m); g && g->query())
        g->query()->fetchAll();
    for (int r = 0; m && r < m->rowCount(); ++r)
        values << text(modelValue(m, r, fieldToCheck));
    const int next = loadColorsGrid(values, nClick);
    if (auto* g = qobject_cast<DBGridModel*>(m)) {
        // Brings the query and the view back to the first row together, so that the current record
        // and the selected cell agree.
        g->setCurrentRecord(0);
        if (g->rowCount() > 0)
            dbg->setCurrentIndex(g->index(0, 0));
    }
    // The model's data has not changed, so no signal asks for a repaint; without this the new
    // colours would appear only when something else redraws the grid.
    if (dbg)
        dbg->viewport()->update();
    return next;
}

// White on dark is the answer when highlighting is off, the value is null, or it is not among the
// loaded ones.
HighlightLook getGridColor(const QVariant& value) {
    HighlightLook look{kWhite, QColor(41, 44, 49)};
    const GridHighlight& h = GridHighlight::instance();
    if (h.evidenziaInGrid && !value.isNull() && value.isValid()) {
        const int i = h.slGridColor.indexOf(value.toString());
        // Checks the position against the colours too, as the two lists are separate members that
        // must stay in step.
        if (i >= 0 && i < h.AColors.size()) {
            look.font = kBlack;
            look.background = h.AColors[i];
        }
    }
    return look;
}

HighlightDelegate::HighlightDelegate(QString fieldToCheck, QObject* parent)
    : QStyledItemDelegate(parent), m_field(std::move(fieldToCheck)) {}

// The colour comes from the row's m_field and not from the painted cell, so every cell of a row
// looks alike. The brush set here also covers the alternate row shade.
void HighlightDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const HighlightLook look = getGridColor(modelValue(index.model(), index.row(), m_field));
    opt.palette.setColor(QPalette::Text, look.font);
    opt.backgroundBrush = look.background;
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
}

// Fills in the cell step alone, so the row colour, mark and document icon keep their generic
// behaviour. Being the last step, a valid colour wins over all the others and an invalid one
// leaves them. colourOf must hold a function, since it is called without a test.
GridRule fontColourRule(std::function<QColor(const QString& field, const RowValues& row)> colourOf) {
    GridRule r;
    r.cell = [colourOf = std::move(colourOf)](const GridCell& c, CellLook& look) {
        const QColor colour = colourOf(c.field, c.row);
        if (colour.isValid())
            look.font = colour;
    };
    return r;
}

} // namespace orv
