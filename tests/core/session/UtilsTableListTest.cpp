// The list of user tables that the table chooser offers.
#include <gtest/gtest.h>

#include "core/session/TableList.h"
#include "fb/Transaction.h"
#include "support/TempDatabase.h"

using namespace qg;

namespace {

TEST(LeggiTabelleUtente, ListsUserTablesTrimmedInTheServersOrder) {
    qgtest::TempDatabase t;
    t.exec(
        "CREATE TABLE ZETA (A INTEGER);\n"
        "CREATE TABLE ALFA (A INTEGER);\n"
        "CREATE TABLE \"beta minuscola\" (A INTEGER);\n"
        "CREATE TABLE \"Beta\" (A INTEGER);\n"
        "CREATE VIEW V_ALFA AS SELECT A FROM ALFA;\n"
        "CREATE GLOBAL TEMPORARY TABLE GTT (A INTEGER);");
    // Names sort as the server compares them (byte order): upper case first.
    EXPECT_EQ(LeggiTabelleUtente(t.db()),
              (QStringList{"ALFA", "Beta", "GTT", "ZETA", "beta minuscola"}));
    // The default transaction it started is ended; an active one is left alone.
    EXPECT_FALSE(t.db().defaultTransaction().active());
    t.db().defaultTransaction().start();
    EXPECT_EQ(LeggiTabelleUtente(t.db()).size(), 5);
    EXPECT_TRUE(t.db().defaultTransaction().active());
    t.db().defaultTransaction().commit();
}

TEST(LeggiTabelleUtente, ConnectsAClosedConnectionAndListsNothingOnAnEmptyDatabase) {
    qgtest::TempDatabase t;
    auto altro = t.attachAgain();
    altro->disconnect();
    EXPECT_TRUE(LeggiTabelleUtente(*altro).isEmpty());
    EXPECT_TRUE(altro->connected());
}

}  // namespace
