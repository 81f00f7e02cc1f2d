#pragma once
// A temporary database, the scripted prompter and a work folder for the rebuild
// procedures, with the catalogue facts their tests look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <string>
#include <vector>

#include "core/common/Cp1252.h"
#include "core/ricostruzioni/ContestoRicostruzione.h"
#include "core/schema/Catalogo.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"
#include "support/TestProgress.h"

namespace qgtest::ricostruzioni {

class Fixture : public ::testing::Test {
protected:
    qg::ContestoRicostruzione contesto() {
        return qg::ContestoRicostruzione(t.db(), prompter, progress, lavoro());
    }
    QString lavoro() const { return QString::fromStdString(t.dir().path().string()); }
    // Errore.sql of the work folder, empty when there is none.
    QString erroreSql() const {
        QFile f(QDir(lavoro()).filePath("Errore.sql"));
        return f.open(QIODevice::ReadOnly) ? qg::Cp1252::decode(f.readAll()) : QString();
    }
    qg::Catalogo catalogo() { return qg::Catalogo::leggi(t.db()); }
    // Every row of a query, its values as text joined by "|" ("<null>" for NULL).
    std::vector<std::string> righe(const std::string& sql) {
        std::vector<std::string> out;
        fb::Transaction tr(t.db());
        fb::Statement st(t.db(), tr);
        st.setSql(sql);
        for (st.execute(); !st.eof(); st.next()) {
            std::string r;
            for (int i = 0; i < st.fieldCount(); ++i)
                r += (i ? "|" : "") + (st.field(i).isNull() ? std::string("<null>")
                                                            : st.field(i).asString());
            out.push_back(r);
        }
        st.close();
        tr.commit();
        return out;
    }

    qgtest::TempDatabase t;
    qg::test::ScriptedPrompter prompter;
    qg::test::TestProgress progress;
};

}  // namespace qgtest::ricostruzioni
