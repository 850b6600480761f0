/*
 * Opens a new account on a test installation and checks that the main database has the table
 * OPZIONI.
 */
#include "TestInstallation.h"

#include "data/DBData.h"
#include "schema/SchemaUpgrade.h"

#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

TEST(Installation, NewAccountOpens) {
    test::TestInstallation inst;
    inst.connectAccount();
    EXPECT_TRUE(db::tableExists(MDBData().main(), QStringLiteral("OPZIONI")));
}

} } // namespace ORV_FILE_NS
