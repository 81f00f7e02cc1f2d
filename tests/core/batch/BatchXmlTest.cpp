// querygen-batch "xml": a table written as a document and appended back, refused
// records reported.
#include <gtest/gtest.h>

#include <QFile>
#include <sstream>

#include "core/batch/ComandiBatch.h"
#include "support/TempDatabase.h"

#include "../common/QtPrinters.h"

using namespace qg;

namespace {

class BatchXmlTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.exec(
            "CREATE TABLE CLIENTI (CODICE INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(30), NOTE "
            "BLOB SUB_TYPE TEXT, FIDO NUMERIC(15,2), DOPPIO COMPUTED BY (FIDO * 2));\n"
            "INSERT INTO CLIENTI VALUES (1, 'D''Angelo & C.', 'prima riga\n"
            "seconda riga', 1500.5);\n"
            "INSERT INTO CLIENTI VALUES (2, 'città ´', NULL, NULL);\n");
    }
    struct Esito {
        int codice;
        std::string out, err;
    };
    Esito xml(QStringList argomenti) {
        std::ostringstream out, err;
        AmbienteBatch a;
        a.out = &out;
        a.err = &err;
        argomenti.prepend("xml");
        const int codice = ComandiBatch(a).esegui(argomenti);
        return {codice, out.str(), err.str()};
    }
    QStringList comando(const char* azione, const char* tabella, const QString& file) {
        return {azione, "--db", QString::fromStdString(t.path()), "--tabella", tabella, "--file",
                file};
    }
    QString file(const char* nome) const { return QString::fromStdString(t.dir().file(nome)); }
    std::string righe() {
        std::string r;
        fb::Transaction tr(t.db());
        fb::Statement st(t.db(), tr);
        st.setSql("SELECT CODICE, NOME, NOTE, FIDO, DOPPIO FROM CLIENTI ORDER BY CODICE");
        for (st.execute(); !st.eof(); st.next())
            for (int i = 0; i < 5; ++i) r += (st.field(i).isNull() ? "<null>" : st.field(i).asString()) + "|";
        st.close();
        tr.commit();
        return r;
    }
    qgtest::TempDatabase t;
};

TEST_F(BatchXmlTest, ATableGoesOutAndComesBackTheSame) {
    const QString f = file("clienti.xml");
    Esito e = xml(comando("esporta", "clienti", f));
    ASSERT_EQ(e.codice, 0) << e.err;
    EXPECT_EQ(e.err, "Salvataggio completato con successo di: " + f.toStdString() + "!\n");
    QFile documento(f);
    ASSERT_TRUE(documento.open(QIODevice::ReadOnly));
    const QByteArray testo = documento.readAll();
    EXPECT_TRUE(testo.startsWith("<!DOCTYPE CLIENTIDB [\r\n   <!ELEMENT CLIENTIDB (CLIENTI+)>\r\n"));
    EXPECT_TRUE(testo.contains("      <NOME>D'Angelo &amp; C.</NOME>\r\n"));
    EXPECT_TRUE(testo.contains("      <FIDO>1500,50</FIDO>\r\n"));

    const std::string prima = righe();
    t.exec("DELETE FROM CLIENTI;\n");
    e = xml(comando("importa", "CLIENTI", f));
    ASSERT_EQ(e.codice, 0) << e.err;
    EXPECT_EQ(e.err, "Importati 2 record su 2 nella tabella CLIENTI\n");
    EXPECT_EQ(righe(), prima);
}

TEST_F(BatchXmlTest, RefusedRecordsAreReportedAndTheOthersKept) {
    const QString f = file("clienti.xml");
    ASSERT_EQ(xml(comando("esporta", "CLIENTI", f)).codice, 0);
    t.exec("DELETE FROM CLIENTI WHERE CODICE = 1;\n");
    const Esito e = xml(comando("importa", "CLIENTI", f));
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(e.err.rfind("Record 2 non importato:\n", 0), 0u) << e.err;
    EXPECT_NE(e.err.find("\nImportati 1 record su 2 nella tabella CLIENTI\n"), std::string::npos)
        << e.err;
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM CLIENTI"), "2");
}

TEST_F(BatchXmlTest, WhatCannotBeDoneSaysWhyAndWritesNothing) {
    const QString f = file("x.xml");
    Esito e = xml(comando("esporta", "NESSUNA", f));
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(e.err, "Tabella NESSUNA inesistente\n");
    EXPECT_FALSE(QFile::exists(f));

    e = xml(comando("importa", "CLIENTI", f));
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(e.err, "Il file non esiste!\n");

    {
        QFile altro(f);
        ASSERT_TRUE(altro.open(QIODevice::WriteOnly));
        altro.write("<CLIENTIDB><CLIENTI><CODICE>9</CODICE></CLIENTI></CLIENTIDB>");
    }
    e = xml(comando("importa", "CLIENTI", f));
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(e.err, "Il documento non è valido!\n");
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM CLIENTI"), "2");

    for (const QStringList& sbagliato :
         {QStringList{"--db", "x.fdb"}, QStringList{"esporta", "--db", "x.fdb", "--tabella", "T"},
          QStringList{"copia", "--db", "x.fdb", "--tabella", "T", "--file", "f"}})
        EXPECT_EQ(xml(sbagliato).codice, 2);
}

}  // namespace
