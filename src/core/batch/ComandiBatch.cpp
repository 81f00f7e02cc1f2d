#include "core/batch/ComandiBatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/batch/ApriDatabaseBatch.h"
#include "core/batch/DefinizioneLetta.h"
#include "core/batch/EsecuzioneDefinizione.h"
#include "core/batch/ProgressBatch.h"
#include "core/batch/PrompterBatch.h"
#include "core/batch/UscitaRighe.h"
#include "core/bulk/ChiamataInterrompibile.h"
#include "core/common/IniFile.h"
#include "core/common/Paths.h"
#include "core/export/ConvertitoreLibreOffice.h"
#include "core/export/OpzioniEsportazione.h"
#include "fb/Database.h"
#include "fb/Dataset.h"
#include "fb/Error.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

namespace {

const QString kEseguito = QStringLiteral("Script SQL eseguito correttamente");
const QString kFallito = QStringLiteral("Esecuzione fallita. Controllare lo script SQL");

std::string utf8(const QString& s) { return s.toUtf8().toStdString(); }

// The statement of a script: the text without blanks around it and without the ";"
// that may close it.
QString istruzione(QString testo) {
    testo = testo.trimmed();
    while (testo.endsWith(u';')) testo = testo.chopped(1).trimmed();
    return testo;
}

void chiudiTransazione(fb::Database& db) noexcept {
    try {
        if (db.connected() && db.defaultTransaction().active()) db.defaultTransaction().rollback();
    } catch (...) {
    }
}

}  // namespace

ComandiBatch::ComandiBatch(AmbienteBatch ambiente) : amb_(std::move(ambiente)) {
    // New commands (imports, dumps, transfers) are one row more here.
    comandi_ = {
        {QStringLiteral("sql"),
         {QStringLiteral("--db"), QStringLiteral("--file")},
         {QStringLiteral("--si"), QStringLiteral("--no")},
         QStringLiteral("sql --db <database> [--file <script> | <istruzione>]"),
         QStringLiteral(
             "Esegue una istruzione SQL. Una SELECT scrive le sue righe in formato punto e\n"
             "virgola, dopo una riga di intestazione con i nomi dei campi; ogni altra\n"
             "istruzione scrive il numero di righe interessate ed esegue il commit."),
         &ComandiBatch::comandoSql},
        {QStringLiteral("query"),
         {QStringLiteral("--db"), QStringLiteral("--file"), QStringLiteral("--export"),
          QStringLiteral("--format"), QStringLiteral("--separatore"), QStringLiteral("--tag-memo")},
         {QStringLiteral("--show-sql"), QStringLiteral("--si"), QStringLiteral("--no"),
          QStringLiteral("--fissa"), QStringLiteral("--senza-intestazioni"),
          QStringLiteral("--intestazioni-qualificate"), QStringLiteral("--memo-estesi")},
         QStringLiteral("query --db <database> --file <definizione> [--show-sql]\n"
                        "        [--export <file|tabella> --format txt|xlsx|xls|table\n"
                        "         [--separatore <c>] [--fissa] [--senza-intestazioni]\n"
                        "         [--intestazioni-qualificate] [--memo-estesi] [--tag-memo <t>]]"),
         QStringLiteral(
             "Carica un file di definizione salvato con \"Salva Query su File\", compone la\n"
             "query e ne scrive le righe come \"sql\"; le query successive sono eseguite fino\n"
             "all'ultima. Con --show-sql scrive le righe della SELECT composta invece di\n"
             "eseguirla. Lo storico non viene modificato. Con --export le righe vanno invece\n"
             "nell'esportazione del risultato: txt \"Formato Testo\" (CP1252, CR LF), xlsx\n"
             "\"Excel X\", xls \"LibreOffice Convert XLS\" (serve LibreOffice), table\n"
             "\"Tabella Interbase\" (--export è il nome della nuova tabella)."),
         &ComandiBatch::comandoQuery},
    };
}

QString ComandiBatch::uso() const {
    QString t = QStringLiteral("Uso: querygen-batch <comando> [opzioni]\n\n");
    for (const Comando& c : comandi_) {
        QString descrizione = c.descrizione;
        descrizione.replace(u'\n', QStringLiteral("\n      "));
        t += QStringLiteral("  ") + c.sintassi + QStringLiteral("\n      ") + descrizione +
             QStringLiteral("\n\n");
    }
    t += QStringLiteral(
        "--db accetta un percorso locale, host:percorso, host/porta:percorso o una cartella\n"
        "con il suo dati.ini; un database mancante non viene mai creato. Utente, password\n"
        "e set di caratteri sono quelli delle impostazioni e di ISC_USER/ISC_PASSWORD,\n"
        "mai della riga di comando.\n"
        "--si / --no rispondono alle domande del sistema; senza, una domanda ferma\n"
        "l'esecuzione con il suo testo.\n"
        "Le righe escono su standard output in UTF-8, valori separati da \";\" e righe\n"
        "terminate da LF; i messaggi vanno su standard error.\n"
        "Uscita: 0 riuscito, 1 errore segnalato, 2 uso errato. Ctrl-C (o SIGTERM, SIGHUP)\n"
        "interrompe il comando, annulla il lavoro in corso ed esce con 1.\n");
    return t;
}

int ComandiBatch::usoErrato(const QString& motivo) {
    if (!motivo.isEmpty()) *amb_.err << utf8(motivo) << '\n';
    *amb_.err << utf8(uso());
    amb_.err->flush();
    return UsoErrato;
}

int ComandiBatch::esegui(const QStringList& argomenti) {
    if (argomenti.isEmpty()) return usoErrato({});
    const QString nome = argomenti.first();
    if (nome == QLatin1String("--help")) {
        *amb_.out << utf8(uso());
        amb_.out->flush();
        return Successo;
    }
    const Comando* comando = nullptr;
    for (const Comando& c : comandi_)
        if (c.nome == nome) comando = &c;
    if (!comando) return usoErrato(QStringLiteral("Comando sconosciuto: ") + nome);

    Opzioni o;
    for (int i = 1; i < argomenti.size(); ++i) {
        const QString& a = argomenti[i];
        if (comando->conValore.contains(a)) {
            if (i + 1 >= argomenti.size() || o.valori.contains(a))
                return usoErrato(QStringLiteral("Opzione senza valore o ripetuta: ") + a);
            o.valori.insert(a, argomenti[++i]);
        } else if (comando->senzaValore.contains(a)) {
            o.flag.insert(a);
        } else if (a.startsWith(QLatin1String("--"))) {
            return usoErrato(QStringLiteral("Opzione sconosciuta: ") + a);
        } else {
            o.posizionali << a;
        }
    }
    if (o.flag.contains(QStringLiteral("--si")) && o.flag.contains(QStringLiteral("--no")))
        return usoErrato(QStringLiteral("--si e --no si escludono"));

    std::optional<bool> risposta;
    if (o.flag.contains(QStringLiteral("--si"))) risposta = true;
    if (o.flag.contains(QStringLiteral("--no"))) risposta = false;
    PrompterBatch prompter(*amb_.err, risposta);
    ProgressBatch progress(*amb_.err, amb_.terminale, amb_.interruzione);
    int esito = Fallimento;
    try {
        esito = (this->*(comando->esegui))(o, prompter, progress);
    } catch (const DomandaSenzaRisposta&) {
        esito = Fallimento;  // the question's text is already on standard error
    } catch (const fb::Error& e) {
        if (!e.isCancelled()) prompter.error(kFallito + u'\n' + QString::fromStdString(e.text()));
    }
    // A run told to stop that did not end by itself says so, once.
    if (esito != Successo && progress.stopRequested()) {
        progress.chiudiRiga();
        if (prompter.ultimo() != kOperazioneInterrotta) prompter.error(kOperazioneInterrotta);
        return Fallimento;
    }
    return esito;
}

bool ComandiBatch::apriDatabase(fb::Database& db, const QString& nome, Prompter& prompter) {
    Paths::Mapping mapping;
    if (!amb_.fileImpostazioni.isEmpty() && QFile::exists(amb_.fileImpostazioni))
        mapping = Paths::Mapping::fromIni(IniFile(amb_.fileImpostazioni));
    ApriDatabaseBatch apri(Credenziali::predefinite(amb_.fileImpostazioni), mapping);
    return apri.apri(db, nome, prompter);
}

int ComandiBatch::comandoSql(const Opzioni& o, Prompter& prompter, Progress& progress) {
    if (!o.ha(QStringLiteral("--db"))) return usoErrato(QStringLiteral("Manca --db"));
    const bool daFile = o.ha(QStringLiteral("--file"));
    if (daFile == !o.posizionali.isEmpty())
        return usoErrato(QStringLiteral("Indicare --file oppure l'istruzione"));
    QString testo;
    if (daFile) {
        QFile f(o.valore(QStringLiteral("--file")));
        if (!f.open(QIODevice::ReadOnly)) {
            prompter.warning(QStringLiteral("Impossibile aprire file \"") + f.fileName() +
                             QStringLiteral("\"!"));
            return Fallimento;
        }
        testo = QString::fromUtf8(f.readAll());
    } else {
        testo = o.posizionali.join(u' ');
    }
    testo = istruzione(testo);
    if (testo.isEmpty()) return usoErrato(QStringLiteral("Istruzione vuota"));

    fb::Database db;
    if (!apriDatabase(db, o.valore(QStringLiteral("--db")), prompter)) return Fallimento;
    // One statement: when it is stopped the engine undoes it, and the transaction then
    // ends at once.
    fb::Transaction tr(db, fb::TransactionOptions::concurrency().noAutoUndo());
    try {
        tr.start();
        fb::Statement st(db, tr);
        st.setParamCheck(false);
        st.setSql(utf8(testo));
        st.prepare();
        if (st.type() == fb::StatementType::Select ||
            st.type() == fb::StatementType::SelectForUpdate) {
            fb::Dataset ds(db, tr);
            ds.setUnidirectional(true);
            ds.setParamCheck(false);
            ds.setSql(utf8(testo));
            if (!ChiamataInterrompibile(db, progress).esegui([&] { ds.open(); })) {
                tr.rollback();
                return Fallimento;
            }
            UscitaRighe(*amb_.out).scrivi(ds, progress);
            ds.close();
            if (progress.stopRequested()) {
                tr.rollback();
                return Fallimento;
            }
            tr.commit();
            return Successo;
        }
        if (!ChiamataInterrompibile(db, progress).esegui([&] { st.execute(); }) ||
            progress.stopRequested()) {
            tr.rollback();
            return Fallimento;
        }
        const qint64 righe = st.rowsAffected();
        tr.commit();
        *amb_.out << righe << '\n';
        amb_.out->flush();
        prompter.info(kEseguito);
        return Successo;
    } catch (const fb::Error& e) {
        try {
            if (tr.active()) tr.rollback();
        } catch (...) {
        }
        if (!e.isCancelled())
            prompter.error(kFallito + QStringLiteral("\n (") + QString::fromStdString(e.text()) +
                           u')');
        return Fallimento;
    }
}

int ComandiBatch::comandoQuery(const Opzioni& o, Prompter& prompter, Progress& progress) {
    if (!o.ha(QStringLiteral("--db")) || !o.ha(QStringLiteral("--file")))
        return usoErrato(QStringLiteral("Indicare --db e --file"));
    if (!o.posizionali.isEmpty())
        return usoErrato(QStringLiteral("Argomento inatteso: ") + o.posizionali.first());
    OpzioniEsportazione esporta;
    const bool conExport = o.ha(QStringLiteral("--export"));
    if (conExport != o.ha(QStringLiteral("--format")))
        return usoErrato(QStringLiteral("--export e --format vanno indicati insieme"));
    if (!conExport) {
        for (const char* f : {"--separatore", "--tag-memo", "--fissa", "--senza-intestazioni",
                              "--intestazioni-qualificate", "--memo-estesi"})
            if (o.ha(QString::fromLatin1(f)))
                return usoErrato(QString::fromLatin1(f) +
                                 QStringLiteral(" vale solo con --export"));
    } else {
        const QString formato = o.valore(QStringLiteral("--format"));
        const QMap<QString, FormatoEsportazione> formati{
            {QStringLiteral("txt"), FormatoEsportazione::Testo},
            {QStringLiteral("xlsx"), FormatoEsportazione::ExcelX},
            {QStringLiteral("xls"), FormatoEsportazione::LibreOfficeXls},
            {QStringLiteral("table"), FormatoEsportazione::TabellaInterbase}};
        if (!formati.contains(formato))
            return usoErrato(QStringLiteral("Formato sconosciuto: ") + formato);
        esporta.formato = formati.value(formato);
        const QString destinazione = o.valore(QStringLiteral("--export"));
        if (esporta.formato == FormatoEsportazione::TabellaInterbase) {
            esporta.nomeFile = destinazione;
            esporta.cartella = QDir::currentPath() + u'/';
        } else {
            const QFileInfo fi(destinazione);
            esporta.cartella = fi.absolutePath() + u'/';
            esporta.nomeFile = fi.fileName();
        }
        if (o.ha(QStringLiteral("--separatore"))) {
            esporta.separatore = o.valore(QStringLiteral("--separatore"));
            if (esporta.separatore.size() != 1)
                return usoErrato(QStringLiteral("--separatore vuole un carattere"));
        }
        esporta.lunghezzaFissa = o.ha(QStringLiteral("--fissa"));
        if (esporta.lunghezzaFissa && !o.ha(QStringLiteral("--separatore")))
            esporta.separatore = QStringLiteral("|");
        esporta.senzaIntestazioni = o.ha(QStringLiteral("--senza-intestazioni"));
        esporta.intestazioniQualificate = o.ha(QStringLiteral("--intestazioni-qualificate"));
        esporta.memoEstesi = o.ha(QStringLiteral("--memo-estesi"));
        esporta.tagMemo = o.valore(QStringLiteral("--tag-memo"));
        esporta.programmaExcel = ConvertitoreLibreOffice::programmaPredefinito();
    }
    const QString file = o.valore(QStringLiteral("--file"));
    DefinizioneLetta def;
    if (!DefinizioneLetta::leggiFile(file, def)) {
        prompter.warning(QStringLiteral("Impossibile aprire file \"") + file +
                         QStringLiteral("\"!"));
        return Fallimento;
    }
    if (!def.completo || def.passi.empty()) {
        prompter.warning(QStringLiteral("File di importazione query non completo."));
        return Fallimento;
    }
    fb::Database db;
    if (!apriDatabase(db, o.valore(QStringLiteral("--db")), prompter)) return Fallimento;
    bool ok = false;
    try {
        EsecuzioneDefinizione esecuzione(db, prompter, progress);
        if (conExport) esecuzione.setEsportazione(&esporta);
        ok = esecuzione.esegui(def, *amb_.out, o.flag.contains(QStringLiteral("--show-sql")));
    } catch (...) {
        chiudiTransazione(db);
        throw;
    }
    chiudiTransazione(db);
    return ok ? Successo : Fallimento;
}

}  // namespace qg
