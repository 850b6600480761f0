#pragma once

// Ids of the forms and routines that an area opens in a higher one through
// the area registry's openers (AreaRegistry::open), so that no library links
// a higher-numbered one. Each id's owner registers it and says which
// arguments of the request it reads.
namespace orv::openers {

// Contractors: the print of a customer's work price list.
inline constexpr const char* kPrintListino = "contractors.printListino";

// Accounting: the customer record of a company (the request's record).
inline constexpr const char* kCreateCustomerFromCompany = "accounting.createCustomerFromCompany";

} // namespace orv::openers
