/*
 * Prepares the conversion script of an import. componi checks the source file and asks the kind of
 * composition. It then either writes the lines built by the wizard or makes sure a script file
 * exists, and returns its path or an empty string. The wizard holds the source's columns (voci_,
 * where entry 0 means no source) and the layout of a chosen database table (tracciato_, one row
 * per column, plus campi_ with a column type for each). The setters edit one layout row and keep
 * the used flags and word marks in step, and righeScript turns the layout into lines under
 * "[CSV]".
 */
#include "core/impexp/ComposizioneConversione.h"

#include <QFile>
#include <QFileInfo>

#include "core/common/Cp1252.h"
#include "core/common/Prompter.h"
#include "core/common/SqlText.h"
#include "core/impexp/LettoreRighe.h"
#include "core/impexp/ScriptConversione.h"
#include "fb/Database.h"
#include "fb/FieldType.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace qg {

const QString WizardConversione::kNoOrigine = QStringLiteral("No origine");

namespace {

// Runs `lavoro` on the default transaction, committing it when it was started here.
template <class F>
void inTransazione(fb::Database& db, F&& lavoro) {
    // Connects on demand; avviata records whether the transaction was idle, so a transaction the
    // caller already had running is neither committed nor ended here.
    if (!db.connected()) db.connect();
    fb::Transaction& tr = db.defaultTransaction();
    const bool avviata = !tr.active();
    tr.ensureStarted();
    lavoro(tr);
    if (avviata) tr.commit();
}

// Column type for a table definition. Scaled numbers become DECIMAL(18,scale) before the kind is
// looked at, and both float kinds become FLOAT. Text keeps its character length, e.g. a
// 40-character field gives VARCHAR(40). Other kinds fall back on VARCHAR(255).
QString tipoTabella(const fb::ColumnType& t) {
    using K = fb::Kind;
    if (t.isScaled()) return QStringLiteral("DECIMAL(18,%1)").arg(t.scale);
    switch (t.kind) {
        case K::SmallInt: return QStringLiteral("SMALLINT");
        case K::Integer: return QStringLiteral("INTEGER");
        case K::BigInt: return QStringLiteral("BIGINT");
        case K::Float:
        case K::Double: return QStringLiteral("FLOAT");
        case K::Date: return QStringLiteral("DATE");
        case K::Char:
        case K::Varchar: return QStringLiteral("VARCHAR(%1)").arg(t.charLength);
        case K::TextBlob:
        case K::BinaryBlob: return QStringLiteral("BLOB");
        default: return QStringLiteral("VARCHAR(255)");
    }
}

// The one-letter script type: N for numeric fields, D for dates, A for everything else; only A
// rows can carry word marks (see segnabile).
QString tipoConversione(const fb::ColumnType& t) {
    if (t.isNumeric()) return QStringLiteral("N");
    if (t.kind == fb::Kind::Date) return QStringLiteral("D");
    return QStringLiteral("A");
}

}  // namespace

// Joins the lines with CRLF and encodes them with Cp1252::encode. A short write or a failed flush
// is an error too, with the file's message in errore; the file has already been truncated by then.
bool ComposizioneConversione::scrivi(const QString& percorso, const QStringList& righe,
                                     QString& errore) {
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        errore = f.errorString();
        return false;
    }
    const QByteArray testo = Cp1252::encode(righe.join(QStringLiteral("\r\n")));
    if (f.write(testo) != testo.size() || !f.flush()) {
        errore = f.errorString();
        return false;
    }
    return true;
}

// Returns the script path, or an empty string when the source is missing or not a file, the choice
// or the wizard is cancelled, or writing fails. Each case except a cancellation shows its own
// message.
QString ComposizioneConversione::componi(Prompter& prompter, const QString& origine,
                                         const std::function<std::optional<Tipo>()>& scegli,
                                         const std::function<std::optional<QStringList>()>& wizard) {
    if (origine.trimmed().isEmpty()) {
        prompter.warning(QStringLiteral("Attenzione: File Origine mancante"));
        return {};
    }
    if (!QFileInfo(origine).isFile()) {
        prompter.warning(QStringLiteral("Attenzione: File Origine inesistente"));
        return {};
    }
    const std::optional<Tipo> tipo = scegli();
    if (!tipo) return {};
    const QString script = ScriptConversione::percorsoComposizione(origine);
    QString errore;
    if (*tipo == Tipo::Guidata) {
        const std::optional<QStringList> righe = wizard();
        if (!righe) return {};
        if (!scrivi(script, *righe, errore)) {
            prompter.error(QStringLiteral("Impossibile scrivere il file ") + script + u'\n' +
                           errore);
            return {};
        }
    } else if (!QFileInfo::exists(script) && !scrivi(script, {}, errore)) {
        prompter.error(QStringLiteral("Impossibile creare il file ") + script + u'\n' + errore);
        return {};
    }
    return script;
}

// Lists the relations whose names contain no $, which leaves out the system ones; TRIM removes the
// padding of the fixed-length name.
QStringList WizardConversione::tabelle(fb::Database& db) {
    QStringList nomi;
    inTransazione(db, [&](fb::Transaction& tr) {
        fb::Statement st(db, tr);
        st.setParamCheck(false);
        st.addLine("SELECT TRIM(RDB$RELATION_NAME) AS NOMETAB");
        st.addLine("FROM RDB$RELATIONS");
        st.addLine("WHERE (RDB$RELATION_NAME NOT CONTAINING '$')");
        st.addLine("ORDER BY RDB$RELATION_NAME");
        st.execute();
        for (; !st.eof(); st.next()) nomi << QString::fromStdString(st.field(0).asString());
        st.close();
    });
    return nomi;
}

// Entry 0, "No origine", is always present, even when the file cannot be opened or is empty. Each
// field of the first line adds an entry numbered with two digits from 01. It is named after the
// field when intestazioni is set, else "Colonna 01" and so on. A trailing ; adds no empty entry,
// e.g. "A;B;" gives 01 and 02.
void WizardConversione::caricaOrigine(const QString& origine, bool intestazioni) {
    voci_.clear();
    voci_.push_back({QStringLiteral("0"), kNoOrigine, false});
    LettoreRighe f;
    QString riga;
    if (!f.apri(origine) || !f.leggi(riga)) return;
    QStringList pezzi = riga.split(u';');
    if (pezzi.last().isEmpty()) pezzi.removeLast();
    for (int i = 0; i < pezzi.size(); ++i) {
        const QString numero = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        voci_.push_back({numero,
                         intestazioni ? pezzi[i].trimmed() : QStringLiteral("Colonna ") + numero,
                         false});
    }
}

// Only the field descriptions are needed, so the FIRST 1 query is prepared but never executed. The
// layout is rebuilt with rows numbered from 1, and every used flag is cleared because the old rows
// are gone.
void WizardConversione::caricaTabella(fb::Database& db, const QString& tabella) {
    tracciato_.clear();
    campi_.clear();
    for (VoceOrigine& v : voci_) v.usata = false;
    inTransazione(db, [&](fb::Transaction& tr) {
        fb::Statement st(db, tr);
        st.setParamCheck(false);
        st.setSql(("SELECT FIRST 1 * FROM " + SqlText::quoteIdentifier(tabella)).toStdString());
        st.prepare();
        for (int i = 0; i < st.fieldCount(); ++i) {
            const fb::FieldInfo& info = st.fieldInfo(i);
            const fb::ColumnType t = fb::columnType(info);
            RigaTracciato r;
            r.n = i + 1;
            r.destinazione = QString::fromStdString(info.name);
            r.tipo = tipoConversione(t);
            tracciato_.push_back(r);
            campi_.push_back({r.destinazione, tipoTabella(t)});
        }
    });
}

// An out-of-range entry counts as 0, no source. The previous entry's flag is cleared before the
// new one is set, and a row that stops being A with a source loses its three word marks.
void WizardConversione::setOrigine(int riga, int voce) {
    RigaTracciato& r = tracciato_.at(size_t(riga));
    if (voce < 0 || size_t(voce) >= voci_.size()) voce = 0;
    if (r.origine > 0) voci_[size_t(r.origine)].usata = false;
    r.origine = voce;
    if (voce > 0) voci_[size_t(voce)].usata = true;
    if (!segnabile(riga)) r.noBlankIni = r.primaParolaIntera = r.ultimaParolaIntera = false;
}

// Only the first letter is kept, e.g. "Alfa" gives "A".
void WizardConversione::setTipo(int riga, const QString& tipo) {
    tracciato_.at(size_t(riga)).tipo = tipo.left(1);
    RigaTracciato& r = tracciato_[size_t(riga)];
    if (!segnabile(riga)) r.noBlankIni = r.primaParolaIntera = r.ultimaParolaIntera = false;
}

void WizardConversione::setCostante(int riga, const QString& costante) {
    tracciato_.at(size_t(riga)).costante = costante;
}

// Negative values count as 0, and a zero start also clears the end, since righeScript writes a
// range only when both are positive.
void WizardConversione::setInizio(int riga, int valore) {
    RigaTracciato& r = tracciato_.at(size_t(riga));
    r.inizio = valore > 0 ? valore : 0;
    if (r.inizio == 0) r.fine = 0;
}

void WizardConversione::setFine(int riga, int valore) {
    tracciato_.at(size_t(riga)).fine = valore > 0 ? valore : 0;
}

bool WizardConversione::segnabile(int riga) const {
    const RigaTracciato& r = tracciato_.at(size_t(riga));
    return r.tipo == u"A" && r.origine > 0;
}

// Toggles one mark, and does nothing on a row that is not of type A with a source.
void WizardConversione::commuta(int riga, Segno segno) {
    if (!segnabile(riga)) return;
    RigaTracciato& r = tracciato_[size_t(riga)];
    bool& b = segno == Segno::NoBlankIni          ? r.noBlankIni
              : segno == Segno::PrimaParolaIntera ? r.primaParolaIntera
                                                  : r.ultimaParolaIntera;
    b = !b;
}

// A row with n 3, destination NOME, entry 02, NoBlankIni, range 1 to 10, first whole word and type
// A gives "3;NOME;02[NOBLANKINI](1,10)PPI;A;". A constant replaces the whole source part in
// quotes, e.g. "4;CODICE;'X';A;". When both word marks are set, only PPI is written.
std::optional<QStringList> WizardConversione::righeScript(Prompter& prompter) const {
    if (tracciato_.empty()) {
        prompter.warning(QStringLiteral("Nessun tracciato impostato"));
        return std::nullopt;
    }
    QStringList righe{QStringLiteral("[CSV]")};
    for (const RigaTracciato& r : tracciato_) {
        QString s = QString::number(r.n) + u';' + r.destinazione + u';';
        if (!r.costante.isEmpty()) {
            s += u'\'' + r.costante + u'\'';
        } else {
            s += r.origine > 0 && size_t(r.origine) < voci_.size() ? voci_[size_t(r.origine)].numero
                                                                   : QStringLiteral("0");
            if (r.noBlankIni) s += QStringLiteral("[NOBLANKINI]");
            if (r.inizio > 0 && r.fine > 0) s += QStringLiteral("(%1,%2)").arg(r.inizio).arg(r.fine);
            if (r.primaParolaIntera)
                s += QStringLiteral("PPI");
            else if (r.ultimaParolaIntera)
                s += QStringLiteral("UPI");
        }
        s += u';' + r.tipo + u';';
        righe << s;
    }
    return righe;
}

}  // namespace qg
