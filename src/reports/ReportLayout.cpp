/*
 * Turns a print layout written as JSON into a ReportLayout and writes it back, checking everything
 * on the way in so that a broken layout is refused before any page is laid out. loadFile checks
 * the file and hands its bytes to fromJson, which goes down through page, font, bands, groups and
 * lists, each band reading its elements and compiling their expressions. The readers report
 * trouble by throwing a Fault that says where it is; fromJson catches it and throws a LayoutError
 * with the file's name. Checks across bands run last, once all groups and heights are known.
 * toJson goes the other way from the kept source texts, leaving out many values that equal the
 * reader's defaults, so the two directions must change together.
 */
#include "ReportLayout.h"
#include "toolkit/files/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace orv::reports {

namespace {

// A fault found while reading: the message without the file name.
struct Fault {
    QString text;
};

// Marked noreturn so that a caller such as compile() can end on it without returning a value. The
// Fault is caught in fromJson alone, so the readers below must run inside its try block; anywhere
// else it would escape as a type that callers of ReportLayout do not know.
[[noreturn]] void fault(const QString& text) { throw Fault{text}; }

// Reads an optional number: absent or null gives def, which is not itself checked against the
// limits. Both limits are allowed values. With the default range 0 to 2000, "x": -5 is a fault,
// while "x": 0 and "x": 2000 pass.
double number(const QJsonObject& o, const char* key, double def, const QString& where, double min = 0,
              double max = 2000) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return def;
    if (!v.isDouble())
        fault(QStringLiteral("%1: \"%2\" deve essere un numero").arg(where, QLatin1String(key)));
    const double d = v.toDouble();
    if (d < min || d > max)
        fault(QStringLiteral("%1: \"%2\" fuori dai limiti (%3)").arg(where, QLatin1String(key)).arg(d));
    return d;
}

// The default stands in for an absent or null key, not for an empty string: "align": "" comes back
// as "" and is then refused by readElement as an unknown alignment.
QString text(const QJsonObject& o, const char* key, const QString& where, const QString& def = {}) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return def;
    if (!v.isString())
        fault(QStringLiteral("%1: \"%2\" deve essere un testo").arg(where, QLatin1String(key)));
    return v.toString();
}

bool flag(const QJsonObject& o, const char* key, bool def, const QString& where) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return def;
    if (!v.isBool())
        fault(QStringLiteral("%1: \"%2\" deve essere true o false").arg(where, QLatin1String(key)));
    return v.toBool();
}

// An empty string counts as no colour and gives def. Callers pass an invalid QColor() as def where
// "no colour" must stay distinguishable, and the writers test isValid() to leave such a key out.
QColor colour(const QJsonObject& o, const char* key, const QColor& def, const QString& where) {
    const QString t = text(o, key, where);
    if (t.isEmpty())
        return def;
    const QColor c = QColor::fromString(t);
    if (!c.isValid())
        fault(QStringLiteral("%1: colore non valido \"%2\"").arg(where, t));
    return c;
}

// Adds the place to a syntax error, so that the message names the element or group holding the
// expression and not just what the parser disliked.
Expression compile(const QString& src, const QString& where) {
    try {
        return Expression::parse(src);
    } catch (const ExpressionError& e) {
        fault(QStringLiteral("%1: %2").arg(where, e.text()));
    }
}

// Refuses unknown keys so that a misspelt one, say "widht", is reported instead of silently
// leaving the default in force. A new key has to be added to the caller's list as well as read and
// written. "comment" is allowed in several places but is not stored, so toJson does not write it
// back.
void checkKeys(const QJsonObject& o, const QStringList& allowed, const QString& where) {
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!allowed.contains(it.key()))
            fault(QStringLiteral("%1: voce sconosciuta \"%2\"").arg(where, it.key()));
}

// The position of a name here is the numeric value of its Element::Type: readElement casts the
// index to the enum and writeElement uses the enum as index. Reordering either side alone would
// change the type of existing elements.
const QStringList kTypes = {QStringLiteral("text"), QStringLiteral("field"),   QStringLiteral("expression"),
                            QStringLiteral("total"), QStringLiteral("line"),   QStringLiteral("rect"),
                            QStringLiteral("picture")};

// Reads the keys the same way whatever the type, and only then checks in the switch what the type
// cannot do without. So a wrong value is a fault even where the type has no use for it, such as an
// unknown "func" on a text. An empty folder means the layout has no place on disk, and pictures
// are then not loaded.
Element readElement(const QJsonObject& o, const QString& where, const QString& folder) {
    checkKeys(o,
              {QStringLiteral("type"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("w"), QStringLiteral("h"),
               QStringLiteral("text"), QStringLiteral("field"), QStringLiteral("expr"), QStringLiteral("format"),
               QStringLiteral("func"), QStringLiteral("scope"), QStringLiteral("group"), QStringLiteral("font"),
               QStringLiteral("align"), QStringLiteral("valign"), QStringLiteral("color"), QStringLiteral("background"),
               QStringLiteral("border"), QStringLiteral("pen"), QStringLiteral("fill"), QStringLiteral("wrap"),
               QStringLiteral("grow"), QStringLiteral("file"), QStringLiteral("keepAspect"), QStringLiteral("visible"),
               QStringLiteral("comment")},
              where);
    Element e;
    const QString type = text(o, "type", where);
    const int t = kTypes.indexOf(type);
    // A missing "type" arrives here as an empty string, is not found in kTypes (-1) and is a fault
    // too.
    if (t < 0)
        fault(QStringLiteral("%1: tipo di elemento sconosciuto \"%2\"").arg(where, type));
    e.type = static_cast<Element::Type>(t);
    e.x = number(o, "x", 0, where);
    e.y = number(o, "y", 0, where);
    // A line may run left or up from its starting point, so its extents can be negative: x 50 with
    // w -20 ends at 30. The other types need a size of zero or more.
    const double minSize = (e.type == Element::Type::Line) ? -2000 : 0;
    e.w = number(o, "w", 0, where, minSize);
    e.h = number(o, "h", 0, where, minSize);
    e.text = text(o, "text", where);
    e.field = text(o, "field", where);
    e.exprText = text(o, "expr", where);
    e.format = text(o, "format", where);
    e.group = text(o, "group", where);
    e.file = text(o, "file", where);
    e.visibleText = text(o, "visible", where);
    e.wrap = flag(o, "wrap", false, where);
    e.grow = flag(o, "grow", false, where);
    // Growing implies wrapping, whatever "wrap" says. An element with just "grow": true is
    // therefore written back with both keys.
    if (e.grow)
        e.wrap = true;
    e.keepAspect = flag(o, "keepAspect", true, where);
    e.border = number(o, "border", 0, where, 0, 10);
    e.pen = number(o, "pen", 0.2, where, 0, 10);
    e.color = colour(o, "color", Qt::black, where);
    e.background = colour(o, "background", QColor(), where);
    e.fill = colour(o, "fill", QColor(), where);

    // Read for every type, but written by writeElement for totals only. The order of funcs must
    // follow Element::Func, because the index is cast to the enum, and must match the array of
    // names in writeElement.
    const QString func = text(o, "func", where, QStringLiteral("sum")).toLower();
    static const QStringList funcs = {QStringLiteral("sum"), QStringLiteral("count"), QStringLiteral("avg"),
                                      QStringLiteral("min"), QStringLiteral("max")};
    if (!funcs.contains(func))
        fault(QStringLiteral("%1: funzione di totale sconosciuta \"%2\"").arg(where, func));
    e.func = static_cast<Element::Func>(funcs.indexOf(func));
    const QString scope = text(o, "scope", where).toLower();
    // No scope is kept as Default and not resolved here, which lets writeElement leave the key out
    // again.
    if (scope.isEmpty())
        e.scope = Element::Scope::Default;
    else if (scope == QLatin1String("group"))
        e.scope = Element::Scope::Group;
    else if (scope == QLatin1String("report"))
        e.scope = Element::Scope::Report;
    else if (scope == QLatin1String("page"))
        e.scope = Element::Scope::Page;
    else
        fault(QStringLiteral("%1: ambito di totale sconosciuto \"%2\"").arg(where, scope));

    // The two directions are read apart and joined in e.align below. Their starting values, left
    // and vertically centred, are the ones alignName and valignName fall back to and writeElement
    // omits.
    Qt::Alignment h = Qt::AlignLeft, v = Qt::AlignVCenter;
    const QString align = text(o, "align", where, QStringLiteral("left")).toLower();
    if (align == QLatin1String("center"))
        h = Qt::AlignHCenter;
    else if (align == QLatin1String("right"))
        h = Qt::AlignRight;
    else if (align != QLatin1String("left"))
        fault(QStringLiteral("%1: allineamento sconosciuto \"%2\"").arg(where, align));
    const QString valign = text(o, "valign", where, QStringLiteral("center")).toLower();
    if (valign == QLatin1String("top"))
        v = Qt::AlignTop;
    else if (valign == QLatin1String("bottom"))
        v = Qt::AlignBottom;
    else if (valign != QLatin1String("center"))
        fault(QStringLiteral("%1: allineamento verticale sconosciuto \"%2\"").arg(where, valign));
    e.align = h | v;

    // The font may be left out altogether, but when the key is there it must be an object; even
    // null is refused.
    const QJsonValue fv = o.value(QLatin1String("font"));
    if (fv.isObject()) {
        const QJsonObject f = fv.toObject();
        checkKeys(f, {QStringLiteral("family"), QStringLiteral("size"), QStringLiteral("bold"), QStringLiteral("italic")},
                  where + QStringLiteral(" (font)"));
        e.font.family = text(f, "family", where);
        // Size 0 stands for "not set": writeElement leaves it out.
        e.font.size = number(f, "size", 0, where, 0, 200);
        // Bold and italic are set only when the key is there, which keeps "not given" apart from
        // an explicit false. Calling flag() without this test would turn every absent key into
        // false, and writeElement would then write it.
        if (f.contains(QLatin1String("bold")))
            e.font.bold = flag(f, "bold", false, where);
        if (f.contains(QLatin1String("italic")))
            e.font.italic = flag(f, "italic", false, where);
    } else if (!fv.isUndefined()) {
        fault(QStringLiteral("%1: \"font\" deve essere un oggetto").arg(where));
    }

    switch (e.type) {
    case Element::Type::Field:
        if (e.field.isEmpty())
            fault(QStringLiteral("%1: manca \"field\"").arg(where));
        // A field is evaluated as an expression of one name: "field": "CODE" compiles "[CODE]".
        // eachText builds the same text, so both must keep the brackets.
        e.expr = compile(QLatin1Char('[') + e.field + QLatin1Char(']'), where);
        break;
    case Element::Type::Expression:
        if (e.exprText.trimmed().isEmpty())
            fault(QStringLiteral("%1: manca \"expr\"").arg(where));
        e.expr = compile(e.exprText, where);
        break;
    case Element::Type::Total:
        // A count is the one total that may go without an expression; its empty text is still
        // compiled below. The other functions need something to work on.
        if (e.exprText.trimmed().isEmpty() && e.func != Element::Func::Count)
            fault(QStringLiteral("%1: manca \"expr\"").arg(where));
        e.expr = compile(e.exprText, where);
        break;
    case Element::Type::Picture:
        // With "file" the image is loaded now, once for the whole layout. With "field" alone
        // nothing is loaded here and e.image stays as it was.
        if (e.file.isEmpty() && e.field.isEmpty())
            fault(QStringLiteral("%1: un'immagine vuole \"file\" o \"field\"").arg(where));
        if (!e.file.isEmpty()) {
            // Pictures are looked for beside the layout, never elsewhere.
            const QString name = QFileInfo(e.file).fileName();
            // Only a bare file name equals its own fileName(): "logo.png" passes, while
            // "img/logo.png" gives "logo.png" and is refused.
            if (name != e.file)
                fault(QStringLiteral("%1: l'immagine \"%2\" deve stare nella cartella delle stampe").arg(where, e.file));
            // The result of load() is not tested: a picture that cannot be read leaves e.image
            // null and the layout still loads.
            if (!folder.isEmpty())
                e.image.load(QDir(folder).filePath(name));
        }
        break;
    default:
        break;
    }
    // Compiled for every type, also when the text is empty, so that e.visible always comes from
    // the parser.
    e.visible = compile(e.visibleText, where);
    return e;
}

// An absent or null band comes back as a default Band, without the present mark. An empty object
// {} is different: it gives a present band of height 0, which toJson writes again.
Band readBand(const QJsonValue& v, const QString& where, const QString& folder) {
    Band b;
    if (v.isUndefined() || v.isNull())
        return b;
    if (!v.isObject())
        fault(QStringLiteral("%1: la banda deve essere un oggetto").arg(where));
    const QJsonObject o = v.toObject();
    checkKeys(o, {QStringLiteral("height"), QStringLiteral("alternateColor"), QStringLiteral("visible"),
                  QStringLiteral("elements"), QStringLiteral("comment")},
              where);
    b.present = true;
    b.height = number(o, "height", 0, where, 0, 500);
    b.alternateColor = colour(o, "alternateColor", QColor(), where);
    b.visibleText = text(o, "visible", where);
    b.visible = compile(b.visibleText, where);
    const QJsonValue ev = o.value(QLatin1String("elements"));
    // "elements" may be missing, and toArray() then gives an empty list. Any other kind of value,
    // null included, is a fault here; toArray() would otherwise turn it into an empty band without
    // a word.
    if (!ev.isUndefined() && !ev.isArray())
        fault(QStringLiteral("%1: \"elements\" deve essere un elenco").arg(where));
    const QJsonArray arr = ev.toArray();
    for (int i = 0; i < arr.size(); ++i) {
        // Counted from 1 for the person editing the layout: the third element of the detail band
        // is "banda detail, elemento 3".
        const QString ew = QStringLiteral("%1, elemento %2").arg(where).arg(i + 1);
        if (!arr[i].isObject())
            fault(QStringLiteral("%1: l'elemento deve essere un oggetto").arg(ew));
        b.elements.push_back(readElement(arr[i].toObject(), ew, folder));
    }
    return b;
}

int lineOfOffset(const QByteArray& text, int offset) {
    return static_cast<int>(text.left(offset).count('\n')) + 1;
}

QString alignName(Qt::Alignment a) {
    if (a & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (a & Qt::AlignRight)
        return QStringLiteral("right");
    return QStringLiteral("left");
}

QString valignName(Qt::Alignment a) {
    if (a & Qt::AlignTop)
        return QStringLiteral("top");
    if (a & Qt::AlignBottom)
        return QStringLiteral("bottom");
    return QStringLiteral("center");
}

// The reverse of readElement, leaving out most values that equal its defaults. The defaults tested
// here (black, pen 0.2, keepAspect true, left, centred) must stay the same as there: if one side
// changes alone, an element saved and loaded again comes back different.
QJsonObject writeElement(const Element& e) {
    QJsonObject o;
    o[QStringLiteral("type")] = kTypes.at(static_cast<int>(e.type));
    o[QStringLiteral("x")] = e.x;
    o[QStringLiteral("y")] = e.y;
    o[QStringLiteral("w")] = e.w;
    o[QStringLiteral("h")] = e.h;
    if (!e.text.isEmpty())
        o[QStringLiteral("text")] = e.text;
    if (!e.field.isEmpty())
        o[QStringLiteral("field")] = e.field;
    if (!e.exprText.isEmpty())
        o[QStringLiteral("expr")] = e.exprText;
    if (!e.format.isEmpty())
        o[QStringLiteral("format")] = e.format;
    if (e.type == Element::Type::Total) {
        // Both arrays are indexed by the enum's value, so their order is that of Element::Func and
        // Element::Scope. The empty first scope stands for Default and is never written.
        static const char* funcs[] = {"sum", "count", "avg", "min", "max"};
        o[QStringLiteral("func")] = QLatin1String(funcs[static_cast<int>(e.func)]);
        static const char* scopes[] = {"", "group", "report", "page"};
        if (e.scope != Element::Scope::Default)
            o[QStringLiteral("scope")] = QLatin1String(scopes[static_cast<int>(e.scope)]);
        if (!e.group.isEmpty())
            o[QStringLiteral("group")] = e.group;
    }
    // For bold and italic this asks whether they were given, not whether they are true, so an
    // explicit "bold": false also makes a font object and survives being saved.
    if (!e.font.family.isEmpty() || e.font.size > 0 || e.font.bold || e.font.italic) {
        QJsonObject f;
        if (!e.font.family.isEmpty())
            f[QStringLiteral("family")] = e.font.family;
        if (e.font.size > 0)
            f[QStringLiteral("size")] = e.font.size;
        if (e.font.bold)
            f[QStringLiteral("bold")] = *e.font.bold;
        if (e.font.italic)
            f[QStringLiteral("italic")] = *e.font.italic;
        o[QStringLiteral("font")] = f;
    }
    // Alignment, wrap and grow are written just for the types listed here; set on a line or a
    // picture, they are read but dropped on saving. A new type that draws text has to be added
    // here.
    const bool drawsText = e.type == Element::Type::Text || e.type == Element::Type::Field ||
                           e.type == Element::Type::Expression || e.type == Element::Type::Total;
    if (drawsText) {
        if (alignName(e.align) != QLatin1String("left"))
            o[QStringLiteral("align")] = alignName(e.align);
        if (valignName(e.align) != QLatin1String("center"))
            o[QStringLiteral("valign")] = valignName(e.align);
        if (e.color != QColor(Qt::black))
            o[QStringLiteral("color")] = e.color.name();
        if (e.wrap)
            o[QStringLiteral("wrap")] = true;
        if (e.grow)
            o[QStringLiteral("grow")] = true;
    } else if (e.color != QColor(Qt::black)) {
        o[QStringLiteral("color")] = e.color.name();
    }
    if (e.background.isValid())
        o[QStringLiteral("background")] = e.background.name();
    if (e.border > 0)
        o[QStringLiteral("border")] = e.border;
    // The exact comparison works because the default comes from the same literal 0.2 in
    // readElement, and 0.2 in a file is read as that same double.
    if ((e.type == Element::Type::Line || e.type == Element::Type::Rect) && e.pen != 0.2)
        o[QStringLiteral("pen")] = e.pen;
    if (e.fill.isValid())
        o[QStringLiteral("fill")] = e.fill.name();
    if (!e.file.isEmpty())
        o[QStringLiteral("file")] = e.file;
    if (e.type == Element::Type::Picture && !e.keepAspect)
        o[QStringLiteral("keepAspect")] = false;
    if (!e.visibleText.isEmpty())
        o[QStringLiteral("visible")] = e.visibleText;
    return o;
}

QJsonValue writeBand(const Band& b) {
    // Null reads back through readBand as an absent band. The callers in toJson test present
    // first, so the key is normally left out altogether.
    if (!b.present)
        return QJsonValue();
    QJsonObject o;
    o[QStringLiteral("height")] = b.height;
    if (b.alternateColor.isValid())
        o[QStringLiteral("alternateColor")] = b.alternateColor.name();
    if (!b.visibleText.isEmpty())
        o[QStringLiteral("visible")] = b.visibleText;
    QJsonArray arr;
    // The array keeps the order of b.elements, and with it the element numbers used in fault
    // messages.
    for (const Element& e : b.elements)
        arr.append(writeElement(e));
    o[QStringLiteral("elements")] = arr;
    return o;
}

} // namespace

// Gives the folder as an absolute path with the system's own separators, so that a relative path
// still tells the user where the layout was looked for.
QString ReportLayout::missingMessage(const QString& path) {
    return QStringLiteral("Modello di stampa non trovato: \"%1\".\r\nCartella: %2")
        .arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
}

// Shared by loadFile and fromJson, so that every refusal of a layout's content reads the same;
// detail is the text of a Fault or of a JSON error.
QString ReportLayout::brokenMessage(const QString& path, const QString& detail) {
    return QStringLiteral("Il modello di stampa \"%1\" non è valido:\r\n%2").arg(QFileInfo(path).fileName(), detail);
}

namespace {
// What the JSON reader found wrong, in Italian.
QString jsonErrorText(QJsonParseError::ParseError e) {
    switch (e) {
    case QJsonParseError::UnterminatedObject:
        return QStringLiteral("un oggetto non chiuso");
    case QJsonParseError::MissingNameSeparator:
        return QStringLiteral("manca \":\" dopo un nome");
    case QJsonParseError::UnterminatedArray:
        return QStringLiteral("un elenco non chiuso");
    case QJsonParseError::MissingValueSeparator:
        return QStringLiteral("manca \",\" tra due valori");
    case QJsonParseError::IllegalValue:
        return QStringLiteral("un valore non valido");
    case QJsonParseError::TerminationByNumber:
        return QStringLiteral("il testo finisce dentro un numero");
    case QJsonParseError::IllegalNumber:
        return QStringLiteral("un numero non valido");
    case QJsonParseError::IllegalEscapeSequence:
    case QJsonParseError::IllegalUTF8String:
        return QStringLiteral("un testo con caratteri non validi");
    case QJsonParseError::UnterminatedString:
        return QStringLiteral("un testo non chiuso");
    case QJsonParseError::MissingObject:
        return QStringLiteral("manca l'oggetto principale");
    case QJsonParseError::DeepNesting:
        return QStringLiteral("troppi livelli annidati");
    case QJsonParseError::DocumentTooLarge:
        return QStringLiteral("il file è troppo grande");
    case QJsonParseError::GarbageAtEnd:
        return QStringLiteral("testo di troppo dopo la fine");
    // fromJson asks only after an error, so this case is here to complete the list; it shares the
    // general text below with any code not named above.
    case QJsonParseError::NoError:
        break;
    }
    return QStringLiteral("errore di lettura");
}
} // namespace

ReportLayout ReportLayout::loadFile(const QString& path) {
    QFile f(path);
    // Tested before opening so that a missing layout gets its own message with the folder. A path
    // that leads to a folder counts as missing too.
    if (!QFileInfo(path).isFile())
        throw LayoutError(missingMessage(path));
    if (!f.open(QIODevice::ReadOnly))
        throw LayoutError(QStringLiteral("Impossibile leggere il modello di stampa \"%1\": %2")
                              .arg(QFileInfo(path).fileName(), fileErrorReason(f)));
    // The size is checked before readAll() so that a huge file chosen by mistake is not pulled
    // into memory. Exactly 16 MiB (16777216 bytes) still passes.
    if (f.size() > 16 * 1024 * 1024)
        throw LayoutError(brokenMessage(path, QStringLiteral("il file è troppo grande")));
    // The absolute path is what fromJson derives the picture folder from, which keeps it
    // independent of the working directory from here on.
    return fromJson(f.readAll(), QFileInfo(path).absoluteFilePath());
}

// fileName serves for messages and to find pictures; it is not opened here. Either a complete
// layout is returned or a LayoutError is thrown, so the caller never sees one half read.
ReportLayout ReportLayout::fromJson(const QByteArray& json, const QString& fileName) {
    QJsonParseError pe{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    const QString shown = fileName.isEmpty() ? QStringLiteral("(senza nome)") : fileName;
    if (pe.error != QJsonParseError::NoError)
        throw LayoutError(brokenMessage(shown, QStringLiteral("%1 alla riga %2")
                                                   .arg(jsonErrorText(pe.error))
                                                   .arg(lineOfOffset(json, pe.offset))));
    if (!doc.isObject())
        throw LayoutError(brokenMessage(shown, QStringLiteral("il file non contiene un modello di stampa")));
    const QJsonObject o = doc.object();
    ReportLayout l;
    l.fileName = fileName;
    // Left empty without a file name: the absolute path of an empty name would otherwise point
    // pictures at some unrelated folder.
    const QString folder = fileName.isEmpty() ? QString() : QFileInfo(fileName).absolutePath();
    try {
        checkKeys(o,
                  {QStringLiteral("format"), QStringLiteral("version"), QStringLiteral("name"), QStringLiteral("pipeline"),
                   QStringLiteral("page"), QStringLiteral("font"), QStringLiteral("bands"), QStringLiteral("groups"),
                   QStringLiteral("lists"), QStringLiteral("comment")},
                  QStringLiteral("modello"));
        // Some other JSON file is turned away here, before any of its values are read. A missing
        // "format" gives an empty string and fails in the same way.
        if (o.value(QLatin1String("format")).toString() != QLatin1String(kFormat))
            fault(QStringLiteral("manca \"format\": \"%1\"").arg(QLatin1String(kFormat)));
        // A layout without "version" counts as version 1, the one toJson writes.
        const int version = o.value(QLatin1String("version")).toInt(1);
        if (version != 1)
            fault(QStringLiteral("versione %1 non gestita").arg(version));
        l.name = text(o, "name", QStringLiteral("modello"));
        l.pipeline = text(o, "pipeline", QStringLiteral("modello"));

        // An absent "page" gives an empty object, and the defaults below then apply: A4, portrait,
        // and the margins ReportLayout starts with.
        const QJsonObject page = o.value(QLatin1String("page")).toObject();
        checkKeys(page, {QStringLiteral("size"), QStringLiteral("orientation"), QStringLiteral("margins")},
                  QStringLiteral("pagina"));
        const QString size = text(page, "size", QStringLiteral("pagina"), QStringLiteral("A4")).toUpper();
        if (size == QLatin1String("A4"))
            l.pageSize = QPageSize::A4;
        else if (size == QLatin1String("A3"))
            l.pageSize = QPageSize::A3;
        else if (size == QLatin1String("A5"))
            l.pageSize = QPageSize::A5;
        else
            fault(QStringLiteral("pagina: formato sconosciuto \"%1\"").arg(size));
        const QString orient = text(page, "orientation", QStringLiteral("pagina"), QStringLiteral("portrait")).toLower();
        if (orient == QLatin1String("landscape"))
            l.orientation = QPageLayout::Landscape;
        else if (orient == QLatin1String("portrait"))
            l.orientation = QPageLayout::Portrait;
        else
            fault(QStringLiteral("pagina: orientamento sconosciuto \"%1\"").arg(orient));
        const QJsonValue mv = page.value(QLatin1String("margins"));
        if (!mv.isUndefined()) {
            const QJsonArray m = mv.toArray();
            if (!mv.isArray() || m.size() != 4)
                fault(QStringLiteral("pagina: \"margins\" vuole quattro numeri (sinistro, alto, destro, basso)"));
            for (const QJsonValue& x : m)
                if (!x.isDouble() || x.toDouble() < 0 || x.toDouble() > 100)
                    fault(QStringLiteral("pagina: margine non valido"));
            // The order is left, top, right, bottom, the same as in QMarginsF and in toJson. The
            // array must have all four, each from 0 to 100 mm.
            l.margins = QMarginsF(m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble());
        }

        const QJsonObject font = o.value(QLatin1String("font")).toObject();
        // The layout's own starting values are passed as defaults, so a missing key leaves them
        // untouched.
        l.fontFamily = text(font, "family", QStringLiteral("font"), l.fontFamily);
        l.fontSize = number(font, "size", l.fontSize, QStringLiteral("font"), 1, 200);

        const QJsonObject bands = o.value(QLatin1String("bands")).toObject();
        checkKeys(bands,
                  {QStringLiteral("title"), QStringLiteral("pageHeader"), QStringLiteral("detail"), QStringLiteral("summary"),
                   QStringLiteral("pageFooter")},
                  QStringLiteral("bande"));
        l.title = readBand(bands.value(QLatin1String("title")), QStringLiteral("banda title"), folder);
        l.pageHeader = readBand(bands.value(QLatin1String("pageHeader")), QStringLiteral("banda pageHeader"), folder);
        l.detail = readBand(bands.value(QLatin1String("detail")), QStringLiteral("banda detail"), folder);
        l.summary = readBand(bands.value(QLatin1String("summary")), QStringLiteral("banda summary"), folder);
        l.pageFooter = readBand(bands.value(QLatin1String("pageFooter")), QStringLiteral("banda pageFooter"), folder);

        const QJsonValue gv = o.value(QLatin1String("groups"));
        if (!gv.isUndefined() && !gv.isArray())
            fault(QStringLiteral("\"groups\" deve essere un elenco"));
        const QJsonArray groups = gv.toArray();
        for (int i = 0; i < groups.size(); ++i) {
            const QJsonObject g = groups[i].toObject();
            const QString gw = QStringLiteral("gruppo %1").arg(i + 1);
            checkKeys(g,
                      {QStringLiteral("name"), QStringLiteral("key"), QStringLiteral("newPage"), QStringLiteral("header"),
                       QStringLiteral("footer"), QStringLiteral("comment")},
                      gw);
            Group gr;
            // A group without a name is called after its position, and that name takes part in the
            // check for repeats. If the first group is named "gruppo2" and the second has no name,
            // the second becomes "gruppo2" as well and is refused.
            gr.name = text(g, "name", gw, QStringLiteral("gruppo%1").arg(i + 1));
            gr.keyText = text(g, "key", gw);
            // An entry that is not an object became an empty one above, so it ends here as a group
            // without a key.
            if (gr.keyText.trimmed().isEmpty())
                fault(QStringLiteral("%1: manca \"key\"").arg(gw));
            gr.key = compile(gr.keyText, gw);
            gr.newPage = flag(g, "newPage", false, gw);
            gr.header = readBand(g.value(QLatin1String("header")), gw + QStringLiteral(" header"), folder);
            gr.footer = readBand(g.value(QLatin1String("footer")), gw + QStringLiteral(" footer"), folder);
            // Totals refer to a group by its name, so two groups of the same name would leave it
            // open which one is meant.
            for (const Group& other : l.groups)
                if (other.name == gr.name)
                    fault(QStringLiteral("%1: nome \"%2\" ripetuto").arg(gw, gr.name));
            l.groups.push_back(gr);
        }

        const QJsonValue lv = o.value(QLatin1String("lists"));
        if (!lv.isUndefined() && !lv.isArray())
            fault(QStringLiteral("\"lists\" deve essere un elenco"));
        const QJsonArray lists = lv.toArray();
        for (int i = 0; i < lists.size(); ++i) {
            const QJsonObject g = lists[i].toObject();
            const QString lw = QStringLiteral("elenco %1").arg(i + 1);
            checkKeys(g,
                      {QStringLiteral("pipeline"), QStringLiteral("header"), QStringLiteral("detail"),
                       QStringLiteral("footer"), QStringLiteral("groupKey"), QStringLiteral("groupFooter"),
                       QStringLiteral("comment")},
                      lw);
            ListSection ls;
            ls.pipeline = text(g, "pipeline", lw);
            if (ls.pipeline.trimmed().isEmpty())
                fault(QStringLiteral("%1: manca \"pipeline\"").arg(lw));
            ls.header = readBand(g.value(QLatin1String("header")), lw + QStringLiteral(" header"), folder);
            ls.detail = readBand(g.value(QLatin1String("detail")), lw + QStringLiteral(" detail"), folder);
            ls.footer = readBand(g.value(QLatin1String("footer")), lw + QStringLiteral(" footer"), folder);
            ls.groupKeyText = text(g, "groupKey", lw);
            // Grouping inside a list is optional: without a key text ls.groupKey keeps its
            // default, and the groupFooter band is read all the same.
            if (!ls.groupKeyText.trimmed().isEmpty())
                ls.groupKey = compile(ls.groupKeyText, lw);
            ls.groupFooter = readBand(g.value(QLatin1String("groupFooter")), lw + QStringLiteral(" groupFooter"), folder);
            l.lists.push_back(ls);
        }

        // Every band must fit on a page with the page header and footer.
        const QRectF area = l.printableMM();
        // The page header and footer take their height from the printable area. On A4 portrait
        // with margins of 10 mm that area is 277 mm high; a header of 30 and a footer of 15 leave
        // 232, so a detail band of 232 passes and one of 233 is a fault.
        const double fixed = l.pageHeader.height + l.pageFooter.height;
        auto checkBand = [&](const Band& b, const QString& what) {
            if (b.present && b.height + fixed > area.height())
                fault(QStringLiteral("la banda %1 è più alta della pagina").arg(what));
        };
        checkBand(l.title, QStringLiteral("title"));
        checkBand(l.detail, QStringLiteral("detail"));
        checkBand(l.summary, QStringLiteral("summary"));
        for (const Group& g : l.groups) {
            checkBand(g.header, g.name + QStringLiteral(" header"));
            checkBand(g.footer, g.name + QStringLiteral(" footer"));
        }
        // Equality is refused as well, since it leaves no height for rows. This also catches
        // margins larger than the paper: A5 landscape is 148 mm high, and 100 mm above and below
        // make the area -52.
        if (fixed >= area.height())
            fault(QStringLiteral("intestazione e piè di pagina non lasciano spazio ai dati"));
        // Totals in a group band belong to that group unless they name another.
        for (Group& g : l.groups) {
            // Must come after all groups are read, because a total may name a group defined later
            // than its own. It only checks the name and changes nothing in the element.
            for (Band* b : {&g.header, &g.footer})
                for (Element& e : b->elements)
                    if (e.type == Element::Type::Total && !e.group.isEmpty()) {
                        bool found = false;
                        for (const Group& x : l.groups)
                            found = found || x.name == e.group;
                        if (!found)
                            fault(QStringLiteral("gruppo %1: il totale si riferisce al gruppo sconosciuto \"%2\"")
                                      .arg(g.name, e.group));
                    }
        }
    } catch (const Fault& f) {
        // Gives the fault its file name and turns it into the type that callers catch.
        throw LayoutError(brokenMessage(shown, f.text));
    }
    return l;
}

// Writes the source texts of keys and expressions, not the compiled forms, so code that edits a
// layout must keep the texts up to date. QJsonObject sorts its keys, so the order of the
// assignments here does not affect the file.
QByteArray ReportLayout::toJson() const {
    QJsonObject o;
    o[QStringLiteral("format")] = QLatin1String(kFormat);
    o[QStringLiteral("version")] = 1;
    if (!name.isEmpty())
        o[QStringLiteral("name")] = name;
    if (!pipeline.isEmpty())
        o[QStringLiteral("pipeline")] = pipeline;
    QJsonObject page;
    // fromJson lets in just A3, A5 and A4, so whatever is not one of the first two is written as
    // A4.
    page[QStringLiteral("size")] = pageSize == QPageSize::A3   ? QStringLiteral("A3")
                                   : pageSize == QPageSize::A5 ? QStringLiteral("A5")
                                                               : QStringLiteral("A4");
    page[QStringLiteral("orientation")] =
        orientation == QPageLayout::Landscape ? QStringLiteral("landscape") : QStringLiteral("portrait");
    page[QStringLiteral("margins")] = QJsonArray{margins.left(), margins.top(), margins.right(), margins.bottom()};
    o[QStringLiteral("page")] = page;
    o[QStringLiteral("font")] = QJsonObject{{QStringLiteral("family"), fontFamily}, {QStringLiteral("size"), fontSize}};
    QJsonObject bands;
    const std::pair<const char*, const Band*> all[] = {
        {"title", &title}, {"pageHeader", &pageHeader}, {"detail", &detail}, {"summary", &summary}, {"pageFooter", &pageFooter}};
    // Absent bands get no key at all, which keeps them apart from a present band that is empty.
    for (const auto& [key, band] : all)
        if (band->present)
            bands[QLatin1String(key)] = writeBand(*band);
    o[QStringLiteral("bands")] = bands;
    if (!groups.isEmpty()) {
        QJsonArray arr;
        for (const Group& g : groups) {
            QJsonObject go;
            go[QStringLiteral("name")] = g.name;
            go[QStringLiteral("key")] = g.keyText;
            if (g.newPage)
                go[QStringLiteral("newPage")] = true;
            if (g.header.present)
                go[QStringLiteral("header")] = writeBand(g.header);
            if (g.footer.present)
                go[QStringLiteral("footer")] = writeBand(g.footer);
            arr.append(go);
        }
        o[QStringLiteral("groups")] = arr;
    }
    if (!lists.isEmpty()) {
        QJsonArray arr;
        for (const ListSection& ls : lists) {
            QJsonObject lo;
            lo[QStringLiteral("pipeline")] = ls.pipeline;
            if (ls.header.present)
                lo[QStringLiteral("header")] = writeBand(ls.header);
            if (ls.detail.present)
                lo[QStringLiteral("detail")] = writeBand(ls.detail);
            if (ls.footer.present)
                lo[QStringLiteral("footer")] = writeBand(ls.footer);
            if (!ls.groupKeyText.isEmpty())
                lo[QStringLiteral("groupKey")] = ls.groupKeyText;
            if (ls.groupFooter.present)
                lo[QStringLiteral("groupFooter")] = writeBand(ls.groupFooter);
            arr.append(lo);
        }
        o[QStringLiteral("lists")] = arr;
    }
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

// Calls visit with each expression text, its format, whether it is a total, and the pipeline of
// the list it stands in (empty outside lists). Texts are passed on even when empty, so the visitor
// must cope with that. Literal "text" values are not visited.
void ReportLayout::eachText(const std::function<void(const QString&, const QString&, bool, const QString&)>& visit)
    const {
    auto band = [&](const Band& b, const QString& list) {
        visit(b.visibleText, {}, false, list);
        for (const Element& e : b.elements) {
            // A picture contributes just its visible expression; its "field" is not reported. A
            // field element is passed in the form it was compiled in, "[CODE]" for CODE.
            if (e.type != Element::Type::Picture)
                visit(e.type == Element::Type::Field ? QLatin1Char('[') + e.field + QLatin1Char(']') : e.exprText,
                      e.format, e.type == Element::Type::Total, list);
            visit(e.visibleText, {}, false, list);
        }
    };
    for (const Band* b : {&title, &pageHeader, &detail, &summary, &pageFooter})
        band(*b, {});
    for (const Group& g : groups) {
        visit(g.keyText, {}, false, {});
        band(g.header, {});
        band(g.footer, {});
    }
    for (const ListSection& s : lists) {
        // A list's key and bands are visited with its own pipeline, so the visitor can tell names
        // read from the list's rows from those of the main pipeline.
        visit(s.groupKeyText, {}, false, s.pipeline);
        for (const Band* b : {&s.header, &s.detail, &s.footer, &s.groupFooter})
            band(*b, s.pipeline);
    }
}

// Landscape swaps the sides: A4 is 210 x 297 mm in portrait and 297 x 210 in landscape. Margins
// are not swapped; they apply to the page as it is turned.
QSizeF ReportLayout::pageSizeMM() const {
    const QSizeF s = QPageSize(pageSize).size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? s.transposed() : s;
}

// In mm from the paper's corner: A4 portrait with margins of 10 all round gives a rectangle at
// (10, 10), 190 wide and 277 high. The height turns negative when the margins exceed the paper,
// and the check in fromJson relies on that.
QRectF ReportLayout::printableMM() const {
    const QSizeF s = pageSizeMM();
    return QRectF(margins.left(), margins.top(), s.width() - margins.left() - margins.right(),
                  s.height() - margins.top() - margins.bottom());
}

} // namespace orv::reports
