#pragma once
// A temporary database with the instruction tables of mode 0 opened, the scripted
// prompter and a work folder, for the maintenance instructions' tests.
#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "core/maintenance/ArchivioManutenzioni.h"
#include "core/maintenance/EsecuzioneManutenzioni.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDatabase.h"
#include "support/TestProgress.h"

namespace qgtest::manutenzioni {

class Fixture : public ::testing::Test {
protected:
    // Opens mode 0's tables (the chain table's creation message taken off the transcript).
    qg::ArchivioManutenzioni& archivio() {
        if (!archivio_) {
            archivio_ = std::make_unique<qg::ArchivioManutenzioni>(t.db(), 0);
            qg::test::ScriptedPrompter apertura;
            apertura.allowLeftovers();
            EXPECT_TRUE(archivio_->apri(apertura));
        }
        return *archivio_;
    }
    qg::EsecuzioneManutenzioni esecuzione() {
        return qg::EsecuzioneManutenzioni(archivio(), prompter, progress, lavoro(),
                                          QString::fromStdString(t.path()));
    }
    QString lavoro() const { return QString::fromStdString(t.dir().path().string()); }
    void istruzione(int n, const QString& tabella, const QString& tipo, const QString& sql,
                    const QString& verifica) {
        archivio().inserisci({n, tabella, QDate(2024, 5, 1), tipo, sql, QStringLiteral("-"), verifica});
    }
    // Every row of a query, values as text joined by "|" ("<null>" for NULL).
    std::vector<std::string> righe(const std::string& sql) {
        std::vector<std::string> out;
        fb::Transaction tr(t.db());
        fb::Statement st(t.db(), tr);
        st.setSql(sql);
        for (st.execute(); !st.eof(); st.next()) {
            std::string r;
            for (int i = 0; i < st.fieldCount(); ++i)
                r += (i ? "|" : "") +
                     (st.field(i).isNull() ? std::string("<null>") : st.field(i).asString());
            out.push_back(r);
        }
        st.close();
        tr.commit();
        return out;
    }

    qgtest::TempDatabase t;
    qg::test::ScriptedPrompter prompter;
    qg::test::TestProgress progress;

private:
    std::unique_ptr<qg::ArchivioManutenzioni> archivio_;
};

}  // namespace qgtest::manutenzioni
