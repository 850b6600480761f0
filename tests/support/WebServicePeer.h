#pragma once
// The product's web service on loopback, for the tests of every area: an
// HTTPS server (tests/net/net_servers.py --storage) that takes PUT into the
// account's storage and answers HEAD with Last-Modified and GET. It is the
// storage server of the picture tests, named here for the other areas.
#include "../pictures/StorageServer.h"

namespace orv::test {
using WebServicePeer = pictures::StorageServer;
}
