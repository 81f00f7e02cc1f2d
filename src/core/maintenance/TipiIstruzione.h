#pragma once
// The fourteen instruction types: the value stored in TIPOISTRUZIONE, the caption of
// the type choice, the import list's caption and the verification template; the
// critical types asked with the backup warning; and the reading of a verification's
// arguments and of a procedure call's parameters.
#include <QString>
#include <QStringList>
#include <vector>

namespace qg::TipiIstruzione {

struct Tipo {
    QString valore;         // "AggiungiCampi"
    QString didascalia;     // "01- Aggiungi campo"
    QString voceImport;     // "Aggiungi campo"
};

// In the order of the type choice.
const std::vector<Tipo>& tutti();
// The position of a stored value in tutti(); -1 for none.
int indice(const QString& valore);
bool valido(const QString& valore);

// ModChiave, ModTCampo, ModTCampoCh, ModNTabella, ModPosCampo.
bool critico(const QString& valore);
// ModChiave, ModTCampo, ModTCampoCh, ModNTabella: the SQL is a procedure call.
bool procedura(const QString& valore);

// The "&Verifica" template of a type; `tabella` empty writes "<NOME_TABELLA>".
QString modelloVerifica(const QString& valore, const QString& tabella);

// The text after the first "=", split at commas and blanks; double quotes enclose an
// argument (and are dropped).
QStringList argomenti(const QString& verifica);
// The parameters of a procedure call: every blank removed, the text between the first
// "(" and the first ")", split at commas. Empty when there are no parentheses.
QStringList parametri(const QString& sql);

// The comment as it is typed: the apostrophe and the acute accent removed, à è ì ò ù
// turned into plain letters. Each correction made appends its message to `messaggi`
// ("Correzione automatica del carattere invalido - à - con - a -").
QString correggiCommento(const QString& testo, QStringList* messaggi = nullptr);

}  // namespace qg::TipiIstruzione
