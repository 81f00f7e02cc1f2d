/*
 * Converts maintenance instructions to and from the XML document of the import/export component.
 * Both directions describe the record with the same seven columns in the same order, which lets
 * leggi read each value by position. Chains travel as a detail table keyed by CODICE: xml() writes
 * them only when given an origin database and chain table, while leggi always declares them. Empty
 * texts are stored as nulls, and nulls come back as empty texts.
 */
#include "core/maintenance/FileIstruzioni.h"

#include <QFile>
#include <QSaveFile>

#include "core/common/Prompter.h"
#include "core/xml/TImpExpXmlForm.h"
#include "core/xml/TabellaXml.h"
#include "fb/Database.h"
#include "fb/Value.h"

namespace qg {

namespace {

const QString kRecord = QStringLiteral("ISTRUZIONE");
const QString kRadice = QStringLiteral("ISTRUZIONIDB");
const QString kGruppo = QStringLiteral("CONCATENAMENTI");
constexpr int kRientro = 3;

// A varchar of n characters reserves 4 bytes per character, the most a UTF-8 character takes, so
// 8191 characters give a length of 32764. Text blobs get subtype 1, the text subtype.
fb::ColumnType tipo(fb::Kind k, int caratteri = 0) {
    fb::ColumnType t;
    t.kind = k;
    if (k == fb::Kind::Varchar) {
        t.charLength = caratteri;
        t.length = caratteri * 4;
        t.charset = 4;  // UTF8
    }
    if (k == fb::Kind::TextBlob) {
        t.blobSubType = 1;
        t.charset = 4;
    }
    return t;
}

std::vector<ColonnaXml> colonne() {
    return {{"CODICE", tipo(fb::Kind::Integer)},
            {"TABELLA", tipo(fb::Kind::Varchar, 8191)},
            {"DATACREAZIONEISTRUZIONE", tipo(fb::Kind::Date)},
            {"TIPOISTRUZIONE", tipo(fb::Kind::Varchar, 8191)},
            {"SQL", tipo(fb::Kind::TextBlob)},
            {"COMMENTO", tipo(fb::Kind::TextBlob)},
            {"VERIFICA", tipo(fb::Kind::Varchar, 8191)}};
}

std::vector<ColonnaXml> colonneConc() {
    return {{"ISTRUZIONE", tipo(fb::Kind::Integer)}, {"ISTRUZIONECONC", tipo(fb::Kind::Integer)}};
}

// An empty string becomes a null value, so a missing table or verification is written as null
// rather than as an empty text.
fb::Value testo(const QString& s) {
    if (s.isEmpty()) return nullptr;
    return fb::Value(s.toUtf8().toStdString());
}

fb::Value blob(const QString& s) {
    if (s.isEmpty()) return nullptr;
    return fb::Value(fb::Blob{s.toUtf8().toStdString(), true});
}

QString testoDi(const fb::Value& v) {
    if (v.isNull()) return {};
    return QString::fromStdString(v.asString());
}

}  // namespace

QString FileIstruzioni::xml(const std::vector<IstruzioneManutenzione>& istruzioni,
                            Prompter& prompter, const Origine& origine) {
    TabellaXml righe(colonne());
    for (const IstruzioneManutenzione& i : istruzioni) {
        fb::Value data = nullptr;
        // An invalid QDate, such as a null one, is written as null.
        if (i.data.isValid()) data = fb::Date{i.data.year(), i.data.month(), i.data.day()};
        righe.aggiungi({fb::Value(i.codice), testo(i.tabella), data, testo(i.tipo), blob(i.sql),
                        blob(i.commento), testo(i.verifica)});
    }
    auto xml = TImpExpXmlForm::crea(prompter, kRientro, kRecord, kRadice, &righe);
    if (!xml) return {};
    // Chains are added only when both a database and a chain-table name are given; the component
    // reads them from those tables on that database.
    if (origine.db && !origine.tabellaConc.isEmpty())
        xml->AddDetailTable(colonneConc(), QStringLiteral("CODICE"), *origine.db, origine.tabellaConc,
                            origine.tabella, kGruppo, QStringLiteral("ISTRUZIONECONC"),
                            QStringLiteral("ISTRUZIONE"));
    const QString documento = xml->GetXml();
    if (documento.isEmpty()) prompter.error(xml->errore());
    return documento;
}

bool FileIstruzioni::salva(const QString& percorso, const QString& documento, Prompter& prompter) {
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // write leaves any earlier file untouched.
    QSaveFile f(percorso);
    if (f.open(QIODevice::WriteOnly) && f.write(documento.toUtf8()) >= 0 && f.commit()) return true;
    prompter.error(QStringLiteral("Impossibile salvare il file ") + percorso);
    return false;
}

std::optional<FileIstruzioni::Contenuto> FileIstruzioni::leggi(const QString& percorso,
                                                               Prompter& prompter,
                                                               fb::Database* db) {
    TabellaXml forma(colonne());
    auto xml = TImpExpXmlForm::crea(prompter, kRientro, kRecord, kRadice, &forma);
    if (!xml) return std::nullopt;
    fb::Database nessuno;  // the reading of a group queries nothing
    // The detail is declared with the same columns, key and group names that xml() uses.
    xml->AddDetailTable(colonneConc(), QStringLiteral("CODICE"), db ? *db : nessuno, QStringLiteral("MANUTCONC"),
                            QStringLiteral("DBMANUT"), kGruppo, QStringLiteral("ISTRUZIONECONC"),
                            QStringLiteral("ISTRUZIONE"));
    if (!xml->OpenXmlByPath(percorso)) {
        prompter.error(xml->errore().isEmpty() ? QStringLiteral("Impossibile leggere il file ") + percorso
                                               : xml->errore());
        return std::nullopt;
    }
    TabellaXml master, dettaglio;
    if (!xml->GetImportRecordsWithDetail(percorso, master, dettaglio)) {
        prompter.error(xml->errore());
        return std::nullopt;
    }
    Contenuto c;
    for (const TabellaXml::Riga& r : master.righe()) {
        IstruzioneManutenzione i;
        // Values are read by position in colonne() order. A null code becomes 0, and a null date
        // leaves the QDate invalid.
        i.codice = r[0].isNull() ? 0 : int(r[0].asInt64());
        i.tabella = testoDi(r[1]);
        if (!r[2].isNull()) {
            const fb::Date d = r[2].asDate();
            i.data = QDate(d.year, d.month, d.day);
        }
        i.tipo = testoDi(r[3]);
        i.sql = testoDi(r[4]);
        i.commento = testoDi(r[5]);
        i.verifica = testoDi(r[6]);
        c.istruzioni.push_back(i);
    }
    // A chain row missing either number is dropped.
    for (const TabellaXml::Riga& r : dettaglio.righe())
        if (!r[0].isNull() && !r[1].isNull())
            c.concatenamenti.push_back({int(r[0].asInt64()), int(r[1].asInt64())});
    return c;
}

}  // namespace qg
