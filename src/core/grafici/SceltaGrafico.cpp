/*
 * Applies the chart window's field and type choices. scegliX() rebuilds the y list and resets
 * everything chosen after it. scegliY() and impostaAggiunti() narrow the choice further.
 * verificaAggiunti() and verificaVisualizza() return the message that blocks a step, or an empty
 * string.
 */
#include "core/grafici/SceltaGrafico.h"

namespace qg {

SceltaGrafico::SceltaGrafico(QList<CampoGrafico> campi) : campi_(std::move(campi)) {}

// A field carrying only the kind reuses CampoEsportazione::numerico() as the one test of what
// counts as a number.
bool SceltaGrafico::campoValore(TipoCampoEsportazione tipo) {
    CampoEsportazione c;
    c.tipo = tipo;
    return c.numerico();
}

bool SceltaGrafico::campoDescrizione(TipoCampoEsportazione tipo) {
    using T = TipoCampoEsportazione;
    return campoValore(tipo) || tipo == T::Testo || tipo == T::Data || tipo == T::Ora ||
           tipo == T::DataOra;
}

int SceltaGrafico::campo(const QString& nome) const {
    // Case-sensitive; the first match wins.
    for (int i = 0; i < campi_.size(); ++i)
        if (campi_[i].nome == nome) return i;
    return -1;
}

QStringList SceltaGrafico::campiX() const {
    QStringList out;
    for (const CampoGrafico& c : campi_)
        if (campoDescrizione(c.tipo)) out << c.nome;
    return out;
}

void SceltaGrafico::scegliX(const QString& nome) {
    x_ = nome;
    campiY_.clear();
    // The y list follows campi() order, keeps numeric fields only, and excludes the x field.
    for (const CampoGrafico& c : campi_)
        if (campoValore(c.tipo) && c.nome != nome) campiY_ << c.nome;
    y_.clear();
    aggiunti_.clear();
    descrizioneX_ = x_;
    descrizioneY_ = y_;
}

void SceltaGrafico::scegliY(const QString& nome) {
    // A name outside the y list changes nothing, including the additional fields.
    if (!campiY_.contains(nome)) return;
    y_ = nome;
    descrizioneY_ = y_;
    aggiunti_.clear();
}

QString SceltaGrafico::verificaAggiunti() const {
    return x_.isEmpty() || y_.isEmpty() ? kImpostareCampiXY : QString();
}

QStringList SceltaGrafico::candidatiAggiunti() const {
    QStringList out = campiY_;
    out.removeAll(y_);
    return out;
}

void SceltaGrafico::impostaAggiunti(const QStringList& scelti) {
    // Filtering through the candidates drops the y field and any name that is not in the y list.
    const QStringList candidati = candidatiAggiunti();
    aggiunti_.clear();
    // In the list's order, whatever the order of the selection.
    for (const QString& c : candidati)
        if (scelti.contains(c)) aggiunti_ << c;
    if (aggiunti_.isEmpty())
        tipoXYZ_ = -1;
    else
        tipoXY_ = -1;
}

QString SceltaGrafico::verificaVisualizza() const {
    // Missing x or y is checked before the type, so it is the message shown when both are lacking.
    if (x_.isEmpty() || y_.isEmpty()) return kDatiNonSufficienti;
    if (tipo() < 0) return kSelezionareTipoGrafico;
    return {};
}

}  // namespace qg
