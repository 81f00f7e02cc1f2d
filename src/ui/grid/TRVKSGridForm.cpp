/*
 * Runs the per-column search dialog and turns its widgets into ParametriRicerca for the grid
 * logic. The constructor restores the last saved options, then adapts the controls to the column's
 * kind. Every edit goes through testoCambiato, which runs Cerca at once or restarts the timer.
 * "Generica" switches to an all-fields search run only by Esegui or Enter.
 */
#include "ui/grid/TRVKSGridForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/common/Formats.h"
#include "core/common/SqlText.h"
#include "ui/common/TEditData.h"

namespace qg {

TRVKSGridForm::TRVKSGridForm(TVKSGridLogica& logica, int campo, QWidget* parent)
    : QDialog(parent), logica_(&logica), campo_(campo) {
    auto* lay = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Stringa di ricerca"), this);
    Edit1 = new QLineEdit(this);
    EditData1 = new TEditData(this);
    EditData2 = new TEditData(this);
    LabelE = new QLabel(QStringLiteral("e (facoltativo):"), this);
    lay->addWidget(Label1);
    auto* riga = new QHBoxLayout;
    riga->addWidget(Edit1);
    riga->addWidget(EditData1);
    riga->addWidget(LabelE);
    riga->addWidget(EditData2);
    lay->addLayout(riga);

    RadioGroupTipo = new QGroupBox(QStringLiteral(" Tipo ricerca "), this);
    auto* gt = new QGridLayout(RadioGroupTipo);
    const char* tipi[] = {">=", "LIKE %%", "LIKE %"};
    for (int i = 0; i < 3; ++i) {
        RadioTipo[i] = new QRadioButton(QString::fromLatin1(tipi[i]), RadioGroupTipo);
        gt->addWidget(RadioTipo[i], i, 0);
    }
    RadioTipo[0]->setChecked(true);
    CheckBoxUpper = new QCheckBox(QStringLiteral("Upper"), this);
    CheckBoxUpper->setChecked(true);
    ButtonPiu = new QPushButton(QStringLiteral("&+"), this);
    RadioGroupOrdinamento = new QGroupBox(QStringLiteral(" Tipo ordinamento "), this);
    auto* go = new QVBoxLayout(RadioGroupOrdinamento);
    const char* ordini[] = {"No", "Cresc.", "Decres."};
    for (int i = 0; i < 3; ++i) {
        RadioOrdinamento[i] =
            new QRadioButton(QString::fromLatin1(ordini[i]), RadioGroupOrdinamento);
        go->addWidget(RadioOrdinamento[i]);
    }
    RadioOrdinamento[1]->setChecked(true);
    auto* opzioni = new QHBoxLayout;
    opzioni->addWidget(RadioGroupTipo);
    auto* centro = new QVBoxLayout;
    centro->addWidget(CheckBoxUpper);
    centro->addWidget(ButtonPiu);
    opzioni->addLayout(centro);
    opzioni->addWidget(RadioGroupOrdinamento);
    lay->addLayout(opzioni);
    CheckBoxGenerica = new QCheckBox(QStringLiteral("Generica"), this);
    ButtonEsegui = new QPushButton(QStringLiteral("Esegui"), this);
    auto* basso = new QHBoxLayout;
    basso->addWidget(CheckBoxGenerica);
    basso->addWidget(ButtonEsegui);
    lay->addLayout(basso);
    CheckBoxGenerica->setEnabled(false);
    ButtonEsegui->setEnabled(false);
    ButtonEsegui->setAutoDefault(false);
    ButtonPiu->setAutoDefault(false);
    EditData1->hide();
    EditData2->hide();
    LabelE->hide();

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    // The timer is single-shot and start() restarts it, so the delayed search counts its second
    // from the last change, not the first.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TRVKSGridForm::Cerca);

    // The place and options of the last search on this grid.
    const int tipo = logica.TipoTabella();
    // Only a TipoTabella() of 0 enables the all-fields search.
    if (tipo == 0) CheckBoxGenerica->setEnabled(true);
    std::optional<PosizioneRicerca> pos;
    // Any failure reading the saved position is swallowed, and the defaults set above stay.
    try {
        pos = logica.store().leggiPosizione();
    } catch (...) {
    }
    if (pos) {
        move(pos->x, pos->y);
        // Stored indexes are clamped to the three buttons: a saved 5 selects the last button and
        // -1 the first.
        RadioTipo[std::clamp(pos->tipo, 0, 2)]->setChecked(true);
        CheckBoxUpper->setChecked(pos->upper);
        RadioOrdinamento[std::clamp(pos->ordinamento, 0, 2)]->setChecked(true);
    }
    const GridSorgente::Genere g = logica.sorgente()->genere(campo);
    // A number field drops the third type and falls back to ">=" if that type was restored; "LIKE
    // %%" then moves beside ">=".
    if (tipo == 0 && g == GridSorgente::Genere::Numero) {
        if (RadioTipo[2]->isChecked()) RadioTipo[0]->setChecked(true);
        RadioTipo[2]->hide();
        gt->addWidget(RadioTipo[1], 0, 1);
    } else if (tipo == 0 &&
               (g == GridSorgente::Genere::Data || g == GridSorgente::Genere::DataOra)) {
        data_ = true;
        Edit1->hide();
        EditData1->show();
        EditData2->show();
        LabelE->show();
        Label1->setText(QStringLiteral("Inserisci una data compresa tra:"));
        RadioGroupTipo->hide();
    }
    // This runs after the restore, so a blob column starts with Upper off whatever was saved.
    if (g == GridSorgente::Genere::Blob) CheckBoxUpper->setChecked(false);
    // campo must index the logic's columns. The caption is kept so the title can be restored when
    // Generica is turned off.
    caption_ = QStringLiteral("Ricerca su ") + logica.colonne()[size_t(campo)].titolo;
    setWindowTitle(caption_);

    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString& t) {
        // A typed apostrophe is written as the acute accent, as the suite keeps it.
        if (t.contains(u'\'')) {
            // setText moves the cursor to the end; each apostrophe becomes one character, so the
            // saved position stays valid. setText does not emit textEdited, so this handler does
            // not run again.
            const int c = Edit1->cursorPosition();
            QString r = t;
            r.replace(u'\'', SqlText::kAcute);
            Edit1->setText(r);
            Edit1->setCursorPosition(c);
        }
        testoCambiato();
    });
    connect(EditData1, &QLineEdit::textChanged, this, &TRVKSGridForm::testoCambiato);
    connect(EditData2, &QLineEdit::textChanged, this, &TRVKSGridForm::testoCambiato);
    // "+" runs the search again with the current parameters, through the same timer or direct
    // path.
    connect(ButtonPiu, &QPushButton::clicked, this, &TRVKSGridForm::testoCambiato);
    connect(CheckBoxGenerica, &QCheckBox::toggled, this, &TRVKSGridForm::genericaCambiata);
    connect(ButtonEsegui, &QPushButton::clicked, this, &TRVKSGridForm::esegui);
}

// Each loop keeps the checked index of its exclusive group. If none is checked, the
// ParametriRicerca defaults stay.
ParametriRicerca TRVKSGridForm::parametri() const {
    ParametriRicerca p;
    p.stringa = Edit1->text();
    for (int i = 0; i < 3; ++i) {
        if (RadioTipo[i]->isChecked()) p.tipo = i;
        if (RadioOrdinamento[i]->isChecked()) p.ordinamento = i;
    }
    p.upper = CheckBoxUpper->isChecked();
    if (data_) {
        // Only a complete first date starts the search.
        if (EditData1->text().size() == 10) p.data1 = Formats::parseDate(EditData1->text());
        if (EditData2->text().size() == 10) p.data2 = Formats::parseDate(EditData2->text());
    }
    return p;
}

PosizioneRicerca TRVKSGridForm::posizione() const {
    // Pairs the window's position with the options, for the grid to store after the dialog closes.
    const ParametriRicerca p = parametri();
    return {pos().x(), pos().y(), p.tipo, p.upper, p.ordinamento};
}

void TRVKSGridForm::Cerca() {
    // Stopping the timer first keeps a pending timeout from repeating a search already run
    // directly.
    Timer1->stop();
    const ParametriRicerca p = parametri();
    if (data_ && !p.data1.isValid()) return;
    logica_->EseguiRicerca(p);
}

void TRVKSGridForm::testoCambiato() {
    // With Generica checked, edits never search.
    if (CheckBoxGenerica->isChecked()) return;
    if (logica_->impostazioni().timerRicerca)
        Timer1->start();
    else
        Cerca();
}

void TRVKSGridForm::genericaCambiata(bool on) {
    // Drops any pending search. Turning Generica on shows the text box even for a date column and
    // disables the per-field options. Turning it off restores the controls chosen from data_.
    Timer1->stop();
    if (on) {
        Edit1->show();
        EditData1->hide();
        EditData2->hide();
        LabelE->hide();
        setWindowTitle(QStringLiteral("Ricerca su TUTTI i campi"));
    } else {
        Edit1->setVisible(!data_);
        EditData1->setVisible(data_);
        EditData2->setVisible(data_);
        LabelE->setVisible(data_);
        setWindowTitle(caption_);
    }
    RadioGroupTipo->setEnabled(!on);
    CheckBoxUpper->setEnabled(!on);
    RadioGroupOrdinamento->setEnabled(!on);
    ButtonPiu->setEnabled(!on);
    ButtonEsegui->setEnabled(on);
}

// Passes only the text; the type, Upper and sort choices are not used.
void TRVKSGridForm::esegui() { logica_->RicercaGenerica(Edit1->text()); }

void TRVKSGridForm::keyPressEvent(QKeyEvent* e) {
    // Enter searches in the current mode and then accepts, even when a date search skipped for an
    // incomplete date.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (CheckBoxGenerica->isChecked())
            esegui();
        else
            Cerca();
        accept();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        // A pending search is stopped before rejecting, which the grid reports to FineRicerca as a
        // cancel.
        Timer1->stop();
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

}  // namespace qg
