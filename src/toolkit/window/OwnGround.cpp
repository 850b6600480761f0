/*
 * Builds style sheets that pair a given ground with a text colour drawn from the application
 * palette, and marks computed fields with a property for a style sheet to match.
 */
#include "toolkit/window/OwnGround.h"

#include "toolkit/grids/ColorNames.h"

#include <QApplication>
#include <QLineEdit>
#include <QMetaObject>
#include <QPalette>
#include <QWidget>

namespace orv {

namespace {

// The Qt class a widget is made from: a style sheet's type selector cannot
// name a class of a namespace.
QString qtClassOf(const QWidget* w) {
    // Climbs from the widget's own class to the first plain Qt name: an orv::Box derived from
    // QFrame gives QFrame.
    for (const QMetaObject* m = w->metaObject(); m; m = m->superClass()) {
        const QString name = QString::fromLatin1(m->className());
        if (name.startsWith(QLatin1Char('Q')) && !name.contains(QLatin1Char(':')))
            return name;
    }
    return QStringLiteral("QWidget");
}

} // namespace

QString ownGroundSheet(const QString& selector, const QColor& ground, const QString& more) {
    const QColor text = readableOn(QApplication::palette().color(QPalette::Text), ground);
    QString sheet = QStringLiteral("%1 { background: %2; color: %3;")
                        .arg(selector, ground.name(QColor::HexRgb), text.name(QColor::HexRgb));
    if (!more.trimmed().isEmpty())
        sheet += QLatin1Char(' ') + more.trimmed();
    return sheet + QStringLiteral(" }");
}

void setOwnGround(QWidget* w, const QColor& ground, const QString& more, const QString& selector) {
    // This replaces the widget's whole previous sheet, so declarations to keep must come in
    // through more.
    w->setStyleSheet(ownGroundSheet(selector.isEmpty() ? qtClassOf(w) : selector, ground, more));
}

void showAsComputed(QLineEdit* e) {
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    // Qt does not restyle a shown widget when a property changes, so call this before the field is
    // first shown.
    e->setProperty(kComputedFigureProperty, true);
}

} // namespace orv
