#pragma once
// db::figureFor for a loop over many rows: the name of the figure (a
// caption and its row) is composed only when the figure cannot be read.
#include "data/StoredFigure.h"

#include <concepts>

namespace orv::db {

template <class Name>
    requires std::invocable<Name> && std::convertible_to<std::invoke_result_t<Name>, QString>
Decimal figureFor(const QVariant& stored, Name&& name) {
    const StoredFigure f(stored);
    if (!f.isRead())
        throw FigureNotRead(name(), f);
    return f.value();
}

} // namespace orv::db
