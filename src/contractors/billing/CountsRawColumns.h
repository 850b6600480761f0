#pragma once
// The columns of the counts statement's raw rows, one row per source row, in
// this order: the statement names them (costruisciConteggi) and the lines are
// made from them (leggiConteggi). A source without a column gives a typed
// NULL, so that each column keeps the type of the one source that fills it:
// a quantity's text keeps its table's decimals.

namespace orv::contractors::billing::grezze {

enum Col {
    cFonte, cId, cAzChe, cAzDove, cTipo, cLuoghi, cApz, cGiorno, cIstante, cFine, cOre, cSuperficie,
    cQtaOre, cQtaLav, cQtaTrat, cQtaEv, cUm, cTerzista, cLink, cAliva, cOperatore, kColonneGrezze
};

} // namespace orv::contractors::billing::grezze
