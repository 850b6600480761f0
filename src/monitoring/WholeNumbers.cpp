#include "monitoring/WholeNumbers.h"

#include "toolkit/editors/FigureLimits.h"

namespace orv::monitoring {

TakenWhole takeWholeNumber(const QString& label, const QString& typed) {
    TakenWhole w;
    if (typed.trimmed().isEmpty())
        return w;
    w.empty = false;
    // Not a figure, or one with decimals: refused as its field would be.
    w.refusal = unstorableFigure(label, typed, 0);
    if (!w.ok())
        return w;
    const Decimal d = takeFigure(label, typed, 0).value;
    const Decimal most(std::int64_t(2147483647));
    if (d > most || d < -most) {
        w.refusal = QStringLiteral("Numero troppo grande in «%1»: al massimo 2147483647. Nulla è stato registrato.")
                        .arg(label);
        return w;
    }
    w.value = d.toInteger();
    return w;
}

} // namespace orv::monitoring
