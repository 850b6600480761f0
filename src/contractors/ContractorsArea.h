#pragma once
#include "toolkit/AreaRegistry.h"
#include "toolkit/OpenerIds.h"

// What the contractors area offers the rest of the program.
namespace orv::contractors {

// Prints a customer's work price list. The request's arguments:
// "codice" (the customer company's CODICE; empty or missing: every
// customer), "tipo" ("INTESTAZIONE", "VERIFICA" or "SUPERFICIE"; missing:
// "VERIFICA") and "tipiLavoro" (work-type ids, comma-separated; empty: all).
inline constexpr const char* kPrintListinoOpener = openers::kPrintListino;

// The main menu's tile of the contractors console.
inline constexpr int kContractorsTile = 110;

// The contractors console (TfrmTerzisti), also opened by the accounting window.
inline constexpr const char* kContractorsConsoleOpener = openers::kContractorsConsole;

void registerContractorsArea(AreaRegistry& areas);

} // namespace orv::contractors
