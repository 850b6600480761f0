// The report engine lives here.
namespace orv::reports {}
