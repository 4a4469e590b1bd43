#include "jet/sql/driver_connect.h"

#include <gtest/gtest.h>

#include "jet/testing/mem_database.h"

namespace jet {
namespace {

TEST(DriverConnect, OpensTheFileNamedByDbqWithPwd) {
    testing::MemDatabase database;
    std::string opened_path, opened_password;
    // Starts as the opposite of the expected default, so the first ReadWrite check passes only if
    // the opener was really given that mode.
    Access opened_access = Access::ReadOnly;
    const DatabaseOpener opener = [&](const std::string& path, const std::string& password, Access access)
        -> base::Result<std::unique_ptr<DatabaseAccess>> {
        opened_path = path;
        opened_password = password;
        opened_access = access;
        return database.connect();
    };
    auto connected = DriverConnect(
        "DBQ=C:\\run\\cards.mdb;DefaultDir=C:\\run;Driver={Microsoft Access Driver (*.mdb)};FIL=MS Access;pwd={p;w};",
        opener);
    ASSERT_TRUE(connected.ok());
    EXPECT_EQ(opened_path, "C:\\run\\cards.mdb");
    EXPECT_EQ(opened_password, "p;w");
    EXPECT_EQ(opened_access, Access::ReadWrite);

    // The previous call left a password behind, so finding it empty afterwards shows that a text
    // without PWD passes an empty one.
    ASSERT_TRUE(DriverConnect("dbq=cards.mdb;", opener).ok());
    EXPECT_EQ(opened_path, "cards.mdb");
    EXPECT_EQ(opened_password, "");

    // ODBC's ReadOnly keyword: 1 opens beside a writer, 0 as usual.
    ASSERT_TRUE(DriverConnect("DBQ=cards.mdb;ReadOnly=1;", opener).ok());
    EXPECT_EQ(opened_access, Access::ReadOnly);
    ASSERT_TRUE(DriverConnect("DBQ=cards.mdb;readonly=0;", opener).ok());
    EXPECT_EQ(opened_access, Access::ReadWrite);
}

TEST(DriverConnect, FailsCleanly) {
    int opens = 0;
    const DatabaseOpener refusing = [&](const std::string&, const std::string&, Access)
        -> base::Result<std::unique_ptr<DatabaseAccess>> {
        ++opens;
        return base::Status::InvalidArgument("wrong password");
    };
    // The opener's own message has to come through unchanged.
    EXPECT_EQ(DriverConnect("DBQ=a.mdb;PWD=x;", refusing).status().message(), "wrong password");
    EXPECT_EQ(opens, 1);
    for (const char* text : {"", "PWD=x;", "DBQ=;", "DBQ={a.mdb", "DBQ=a.mdb;ReadOnly=yes;"}) {
        EXPECT_EQ(DriverConnect(text, refusing).status().code(), base::StatusCode::InvalidArgument) << text;
    }
    // Still 1, so none of the five texts reached the opener. The status code alone could not show
    // this, because the opener fails with InvalidArgument too.
    EXPECT_EQ(opens, 1);
    // Without a file engine behind it, or a file, the real entry fails too.
    EXPECT_FALSE(DriverConnect("DBQ=/nonexistent/none.mdb;").ok());
}

}  // namespace
}  // namespace jet
