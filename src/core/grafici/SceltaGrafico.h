#pragma once
// What the chart window has chosen and what it allows: the field that labels the x
// axis, the field of the y values, the additional value fields (one series each), the
// axis descriptions the choices propose, and which of the two type groups is open.
//
// Field rules: the x field may be text, a date, a time, a date-time or a number; the
// y field and the additional ones are numbers (integers of any size, floats and
// NUMERIC/DECIMAL), never the x field.
#include <QList>
#include <QString>
#include <QStringList>

#include "core/grafici/SorgenteGrafico.h"
#include "core/grafici/StileGrafico.h"

namespace qg {

inline const QString kImpostareCampiXY =
    QStringLiteral("Impostare prima i Campi relativi alle coordinate X e Y");
inline const QString kDatiNonSufficienti =
    QStringLiteral("Dati non sufficienti per la creazione del grafico!\rVerificare e correggere");
inline const QString kSelezionareTipoGrafico =
    QStringLiteral("Selezionare il tipo grafico da visualizzare!");

class SceltaGrafico {
public:
    explicit SceltaGrafico(QList<CampoGrafico> campi);

    static bool campoDescrizione(TipoCampoEsportazione tipo);
    static bool campoValore(TipoCampoEsportazione tipo);

    const QList<CampoGrafico>& campi() const { return campi_; }
    // Position of the named field in campi(), -1 when none.
    int campo(const QString& nome) const;

    // "Campo descrizione asse x:": the fields that may label the x axis.
    QStringList campiX() const;
    // "Campo valori asse y:": the value fields other than the x field.
    const QStringList& campiY() const { return campiY_; }

    const QString& x() const { return x_; }
    const QString& y() const { return y_; }
    const QStringList& aggiunti() const { return aggiunti_; }

    // A new x field: the y list is refilled and the y choice emptied; the additional
    // fields are dropped. Proposes the x description (the field's name) and the y
    // description (empty).
    void scegliX(const QString& nome);
    // A new y field: proposes its name as the y description; the additional fields
    // are dropped.
    void scegliY(const QString& nome);
    const QString& descrizioneX() const { return descrizioneX_; }
    const QString& descrizioneY() const { return descrizioneY_; }

    // "&Campi valori aggiunti": the refusal, or empty when the choice may start.
    QString verificaAggiunti() const;
    // What the choice offers: the y list without the y field.
    QStringList candidatiAggiunti() const;
    // "OK" of the choice. With at least one field only the x/y/z types are open (the
    // x/y type cleared); with none only the x/y types (the x/y/z type cleared).
    void impostaAggiunti(const QStringList& scelti);

    bool tipiXYAbilitati() const { return aggiunti_.isEmpty(); }
    bool tipiXYZAbilitati() const { return !aggiunti_.isEmpty(); }
    GruppoGrafico gruppo() const {
        return tipiXYZAbilitati() ? GruppoGrafico::XYZ : GruppoGrafico::XY;
    }
    // The chosen type of each group, -1 for none.
    int tipoXY() const { return tipoXY_; }
    int tipoXYZ() const { return tipoXYZ_; }
    void setTipoXY(int indice) { tipoXY_ = indice; }
    void setTipoXYZ(int indice) { tipoXYZ_ = indice; }
    // The type of the open group.
    int tipo() const { return tipiXYZAbilitati() ? tipoXYZ_ : tipoXY_; }

    // "&Visualizza": the first refusal of its checks, or empty.
    QString verificaVisualizza() const;

private:
    QList<CampoGrafico> campi_;
    QStringList campiY_;
    QString x_, y_;
    QStringList aggiunti_;
    QString descrizioneX_, descrizioneY_;
    int tipoXY_ = -1;
    int tipoXYZ_ = -1;
};

}  // namespace qg
