/*
 * Keeps the query window's print options as keys in one section, named by the company, of an
 * IniFile. The options are checked when read and copied into OpzioniStampaQuery. leggi and scrivi
 * work on an IniFile that the caller owns. salva builds one for a file, writes the keys and saves
 * it. Also finds the settings file, builds the default title and accepts a picked report only when
 * it lies directly in the report folder.
 */
#include "report/ImpostazioniStampaQuery.h"

#include <QDir>
#include <QFileInfo>

#include "core/common/Formats.h"
#include "core/common/IniFile.h"
#include "core/common/Paths.h"

namespace qg {

const QString ImpostazioniStampaQuery::kRighe = QStringLiteral("RigheStampaQuery");
const QString ImpostazioniStampaQuery::kReport = QStringLiteral("ReportQuery");
const QString ImpostazioniStampaQuery::kNote = QStringLiteral("NoteStampaDefault");
const QString ImpostazioniStampaQuery::kMemoEstesi = QStringLiteral("StampaMemoEstesi");
const QString ImpostazioniStampaQuery::kTipo = QStringLiteral("TipoStampa");
const QString ImpostazioniStampaQuery::kOrientamento = QStringLiteral("OrientamentoStampa");

namespace {

// A folder as a comparable text: "/" separators, one trailing "/", upper case.
QString cartellaConfronto(QString cartella) {
    // For example, "C:\Rep\Sub\..\" becomes "C:/Rep/Sub/../", cleanPath gives "C:/Rep", and the
    // result is "C:/REP/".
    cartella.replace(u'\\', u'/');
    cartella = QDir::cleanPath(cartella);
    if (!cartella.endsWith(u'/')) cartella += u'/';
    return cartella.toUpper();
}

}  // namespace

ImpostazioniStampaQuery ImpostazioniStampaQuery::leggi(const IniFile& ini, const QString& ditta) {
    ImpostazioniStampaQuery i;
    // Kept as the text was typed; righe() checks it.
    i.righePerPagina = ini.readString(ditta, kRighe, QStringLiteral("50"));
    i.nomeReport = ini.readString(ditta, kReport);
    i.note = ini.readString(ditta, kNote);
    // Only "Si", in any case, reads as true.
    i.memoEstesi = ini.readString(ditta, kMemoEstesi, QStringLiteral("No"))
                       .compare(QLatin1String("Si"), Qt::CaseInsensitive) == 0;
    i.tipoReport = ini.readInteger(ditta, kTipo, 0);
    // For example, a stored 3 or -1 reads as 0.
    if (i.tipoReport < 0 || i.tipoReport > 2) i.tipoReport = 0;
    // Any value other than 1 reads as 0.
    i.orientamento = ini.readInteger(ditta, kOrientamento, 0) == 1 ? 1 : 0;
    return i;
}

void ImpostazioniStampaQuery::scrivi(IniFile& ini, const QString& ditta) const {
    ini.writeString(ditta, kRighe, righePerPagina);
    ini.writeString(ditta, kReport, nomeReport);
    ini.writeString(ditta, kNote, note);
    ini.writeString(ditta, kMemoEstesi, memoEstesi ? QStringLiteral("Si") : QStringLiteral("No"));
    ini.writeInteger(ditta, kTipo, tipoReport);
    ini.writeInteger(ditta, kOrientamento, orientamento);
}

bool ImpostazioniStampaQuery::salva(const QString& file, const QString& ditta,
                                    QString& errore) const {
    // Creating the file's folder first lets a save into a folder that does not exist yet create
    // the file.
    QDir().mkpath(QFileInfo(file).absolutePath());
    IniFile ini(file);
    scrivi(ini, ditta);
    if (ini.save()) return true;
    errore = ini.errorString();
    return false;
}

int ImpostazioniStampaQuery::righe() const {
    bool ok = false;
    // For example, " 40 " gives 40, while "0", "-5" or "abc" give 50.
    const int n = righePerPagina.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 50;
}

void ImpostazioniStampaQuery::applica(OpzioniStampaQuery& o) const {
    o.tipoReport = tipoReport;
    o.righePerPagina = righe();
    o.nomeReport = nomeReport.trimmed();
    o.note = note;
    o.memoEstesi = memoEstesi;
    o.orizzontale = orientamento == 1;
}

QString ImpostazioniStampaQuery::fileImpostazioni() {
    const QString cartella = Paths::settingsFolder();
    // A file already in the folder under another letter case is reused. Otherwise the name is
    // appended to the folder text.
    const QString f = Paths::findFileCaseInsensitive(cartella, QStringLiteral("quadrel.ini"));
    return f.isEmpty() ? cartella + QStringLiteral("quadrel.ini") : f;
}

QString ImpostazioniStampaQuery::titoloPredefinito(const QString& ditta, const QString& tabella,
                                                   const QDate& oggi) {
    return QStringLiteral("Ditta: ") + ditta + QStringLiteral(" Tabella: ") + tabella +
           QStringLiteral("  Data: ") + Formats::formatDate(oggi);
}

bool ImpostazioniStampaQuery::reportAmmesso(const QString& cartellaReport, const QString& file,
                                            QString& nome) {
    // Backslashes become "/" before QFileInfo reads the path, so Windows-style paths split the
    // same way on any platform. A relative path is resolved against the current directory.
    const QString cartellaFile = QFileInfo(QString(file).replace(u'\\', u'/')).absolutePath();
    // A file in a subfolder of the report folder is refused. `nome` is only set on success.
    if (cartellaConfronto(cartellaFile) !=
        cartellaConfronto(
            QFileInfo(QString(cartellaReport).replace(u'\\', u'/')).absoluteFilePath()))
        return false;
    // completeBaseName drops only the last suffix: "vendite.mese.x" gives "vendite.mese".
    nome = QFileInfo(QString(file).replace(u'\\', u'/')).completeBaseName();
    return true;
}

QString ImpostazioniStampaQuery::messaggioCartella(const QString& cartellaReport) {
    QString c = cartellaReport;
    // A "/" is added only when the text ends with neither separator.
    if (!c.endsWith(u'/') && !c.endsWith(u'\\')) c += u'/';
    return QStringLiteral("Attenzione: Sono ammessi report presenti nella directory ") + c;
}

}  // namespace qg
