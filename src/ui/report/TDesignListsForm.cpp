/*
 * Edits a list project held in memory and saves it back into the file it came from. The
 * constructor reads the file into progetto_. Each edit, whether a table cell, an alignment combo,
 * a move or delete button, the font dialog or the orientation radio, is applied to progetto_ at
 * once through ModificheProgetto, and then the table is rebuilt or the width label refreshed.
 * riempiTabella raises riempiendo_ so that cellaCambiata ignores the changes made while filling.
 * Title and notes reach the project only in salva, and OK stays open with a warning when writing
 * fails.
 */
#include "ui/report/TDesignListsForm.h"

#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "core/common/Formats.h"
#include "report/ModificheProgetto.h"
#include "report/ProgettiQuery.h"

namespace qg {

namespace M = ModificheProgetto;

namespace {

// Widths are held as thousandths of a millimetre, so 12500 is passed on as 12.5.
QString millimetri(int millesimi) { return Formats::formatNumber(millesimi / 1000.0, 1); }

}  // namespace

TDesignListsForm::TDesignListsForm(const QString& percorso, const QString& titolo, QWidget* owner)
    : QDialog(owner), percorso_(percorso) {
    setWindowTitle(titolo);
    // A failed read leaves caricato_ false and errore_ holding the reason; the dialog is still
    // built, only disabled below.
    caricato_ = ProgettoLista::leggi(percorso, progetto_, errore_);

    TableColonne = new QTableWidget(0, 5, this);
    TableColonne->setHorizontalHeaderLabels(
        {QStringLiteral("Intestazione"), QStringLiteral("Contenuto"),
         QStringLiteral("Larghezza (mm)"), QStringLiteral("Allineamento"),
         QStringLiteral("Formato")});
    // Only the contents column stretches with the dialog; the others keep the header's default
    // sizing.
    TableColonne->horizontalHeader()->setSectionResizeMode(ColContenuto, QHeaderView::Stretch);
    TableColonne->setSelectionBehavior(QAbstractItemView::SelectRows);
    TableColonne->setSelectionMode(QAbstractItemView::SingleSelection);
    ButtonSu = new QPushButton(QStringLiteral("Sposta &su"), this);
    ButtonGiu = new QPushButton(QStringLiteral("Sposta &giù"), this);
    ButtonElimina = new QPushButton(QStringLiteral("&Elimina colonna"), this);
    LabelLarghezza = new QLabel(this);

    LabelFont = new QLabel(this);
    ButtonFont = new QPushButton(QStringLiteral("&Font..."), this);
    RadioVerticale = new QRadioButton(QStringLiteral("Verticale"), this);
    RadioOrizzontale = new QRadioButton(QStringLiteral("Orizzontale"), this);
    EditTitolo = new QLineEdit(this);
    EditNote = new QLineEdit(this);
    LabelAvvisi = new QLabel(this);
    LabelAvvisi->setWordWrap(true);
    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    ButtonAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    ButtonOK->setDefault(true);

    auto* gruppoColonne = new QGroupBox(QStringLiteral("Colonne"), this);
    auto* bottoniColonne = new QHBoxLayout;
    bottoniColonne->addWidget(ButtonSu);
    bottoniColonne->addWidget(ButtonGiu);
    bottoniColonne->addWidget(ButtonElimina);
    bottoniColonne->addStretch();
    bottoniColonne->addWidget(LabelLarghezza);
    auto* lColonne = new QVBoxLayout(gruppoColonne);
    lColonne->addWidget(TableColonne);
    lColonne->addLayout(bottoniColonne);

    auto* gruppoPagina = new QGroupBox(QStringLiteral("Pagina"), this);
    auto* form = new QFormLayout(gruppoPagina);
    auto* rigaFont = new QHBoxLayout;
    rigaFont->addWidget(LabelFont, 1);
    rigaFont->addWidget(ButtonFont);
    form->addRow(QStringLiteral("Carattere:"), rigaFont);
    auto* rigaOrient = new QHBoxLayout;
    rigaOrient->addWidget(RadioVerticale);
    rigaOrient->addWidget(RadioOrizzontale);
    rigaOrient->addStretch();
    form->addRow(QStringLiteral("Orientamento:"), rigaOrient);
    form->addRow(QStringLiteral("Titolo:"), EditTitolo);
    form->addRow(QStringLiteral("Note:"), EditNote);

    auto* bottoni = new QHBoxLayout;
    bottoni->addStretch();
    bottoni->addWidget(ButtonOK);
    bottoni->addWidget(ButtonAnnulla);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gruppoColonne, 1);
    layout->addWidget(gruppoPagina);
    layout->addWidget(LabelAvvisi);
    layout->addLayout(bottoni);
    resize(760, 560);

    // With an unreadable file, both groups and OK are disabled, so nothing can edit the project or
    // overwrite the file; Annulla still closes.
    if (!caricato_) {
        LabelAvvisi->setText(QStringLiteral("Attenzione: il file %1 non è un report valido (%2)")
                                 .arg(percorso, errore_));
        for (QWidget* w : std::initializer_list<QWidget*>{gruppoColonne, gruppoPagina, ButtonOK})
            w->setEnabled(false);
    } else {
        if (!progetto_.avvisi.isEmpty())
            LabelAvvisi->setText(QStringLiteral("Parti non riconosciute, che il salvataggio non "
                                                "riscrive:\n") +
                                 progetto_.avvisi.join(u'\n'));
        // Orientation is read from the page size: wider than tall is landscape, and a square page
        // counts as portrait. The radio is checked before the connect at the end of the
        // constructor, so this does not call impostaOrientamento.
        const bool orizz = progetto_.pagina.width() > progetto_.pagina.height();
        (orizz ? RadioOrizzontale : RadioVerticale)->setChecked(true);
        // A missing Titolo or Note object gives an empty field; salva creates it only if the field
        // then holds text.
        const OggettoTestoLista* t = progetto_.testoDiNome(QStringLiteral("Titolo"));
        const OggettoTestoLista* n = progetto_.testoDiNome(QStringLiteral("Note"));
        EditTitolo->setText(t ? t->espressione : QString());
        EditNote->setText(n ? n->espressione : QString());
        // These fill the controls before the signal connections below, so loading is not taken as
        // an edit.
        aggiornaFont();
        riempiTabella();
    }

    connect(TableColonne, &QTableWidget::cellChanged, this, &TDesignListsForm::cellaCambiata);
    connect(ButtonSu, &QPushButton::clicked, this, [this] { sposta(-1); });
    connect(ButtonGiu, &QPushButton::clicked, this, [this] { sposta(+1); });
    // After a delete the selection stays on the same index, which now holds the next column, or on
    // the new last row when the last one was removed.
    connect(ButtonElimina, &QPushButton::clicked, this, [this] {
        const int r = TableColonne->currentRow();
        if (r < 0) return;
        M::eliminaColonna(progetto_, r);
        riempiTabella();
        TableColonne->selectRow(std::min(r, TableColonne->rowCount() - 1));
    });
    connect(ButtonFont, &QPushButton::clicked, this, &TDesignListsForm::scegliFont);
    // Only the landscape radio is connected. The two radios share a parent and are exclusive, so
    // each switch toggles it: true sets landscape and false sets portrait.
    connect(RadioOrizzontale, &QRadioButton::toggled, this, [this](bool on) {
        M::impostaOrientamento(progetto_, on);
        aggiornaLarghezza();
    });
    connect(ButtonOK, &QPushButton::clicked, this, &TDesignListsForm::conferma);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

// Rebuilds every row from progetto_. The row count comes from numeroColonne and may exceed the
// detail columns. A row past dettaglio.colonne gets empty contents and format, alignment 0, and
// the heading row's width when that row has one (otherwise 0).
void TDesignListsForm::riempiTabella() {
    // setItem emits cellChanged; the flag makes cellaCambiata ignore those signals during the
    // fill.
    riempiendo_ = true;
    const int n = M::numeroColonne(progetto_);
    TableColonne->setRowCount(n);
    for (int i = 0; i < n; ++i) {
        QString base, fig;
        const RigaLista& d = progetto_.dettaglio;
        const ColonnaLista* col = i < d.colonne.size() ? &d.colonne[i] : nullptr;
        // The stored expression is split into the contents shown in one column and the picture
        // shown in Formato.
        if (col) M::separaFigura(col->espressione, base, fig);
        int larghezza = col ? col->larghezza : 0;
        if (!col && i < progetto_.intestazione.colonne.size())
            larghezza = progetto_.intestazione.colonne[i].larghezza;
        TableColonne->setItem(i, ColIntestazione,
                              new QTableWidgetItem(M::intestazione(progetto_, i)));
        TableColonne->setItem(i, ColContenuto, new QTableWidgetItem(base));
        TableColonne->setItem(i, ColLarghezza, new QTableWidgetItem(millimetri(larghezza)));
        TableColonne->setItem(i, ColFormato, new QTableWidgetItem(fig));
        auto* allinea = new QComboBox;
        allinea->addItems(
            {QStringLiteral("Sinistra"), QStringLiteral("Centro"), QStringLiteral("Destra")});
        // The index is set before the connect below, so the initial value is not written back into
        // the project.
        allinea->setCurrentIndex(col ? col->allineamento : 0);
        // The handler finds the row by looking for this combo among the cell widgets at the moment
        // of the change, then sets that row's alignment.
        connect(allinea, &QComboBox::currentIndexChanged, this, [this, allinea](int a) {
            for (int r = 0; r < TableColonne->rowCount(); ++r)
                if (TableColonne->cellWidget(r, ColAllineamento) == allinea)
                    M::impostaAllineamento(progetto_, r, a);
        });
        TableColonne->setCellWidget(i, ColAllineamento, allinea);
    }
    riempiendo_ = false;
    // The width total is refreshed after every rebuild, since moves and deletes change it.
    aggiornaLarghezza();
}

void TDesignListsForm::cellaCambiata(int riga, int colonna) {
    if (riempiendo_) return;
    // The alignment column has no item; its changes come through the combo handlers, not through
    // here.
    const QString testo = TableColonne->item(riga, colonna)->text();
    switch (colonna) {
        case ColIntestazione:
            M::impostaIntestazione(progetto_, riga, testo);
            break;
        case ColContenuto:
            // Only rows with a detail column take contents. The old picture is kept: the
            // expression is split and rebuilt from the new trimmed text and the old picture.
            if (riga < progetto_.dettaglio.colonne.size()) {
                ColonnaLista& c = progetto_.dettaglio.colonne[riga];
                QString base, fig;
                M::separaFigura(c.espressione, base, fig);
                c.espressione = M::conFigura(testo.trimmed(), fig);
            }
            break;
        case ColLarghezza: {
            // Widths are typed in mm and stored in thousandths, so 12.5 becomes lround(12500.0) =
            // 12500. Zero, negative or unparsable text is refused.
            const auto mm = Formats::parseNumber(testo);
            if (mm && *mm > 0) {
                M::impostaLarghezza(progetto_, riga, int(std::lround(*mm * 1000)));
                aggiornaLarghezza();
            } else {
                // Not a width: back to the one the project holds.
                riempiTabella();
            }
            break;
        }
        case ColFormato:
            M::impostaFigura(progetto_, riga, testo.trimmed());
            break;
        default:
            break;
    }
}

// Moves the selected column up (-1) or down (+1). Nothing happens without a selection or past
// either end; for example, row 0 with -1 gives a = -1 and returns. The selection then follows the
// column to its new row.
void TDesignListsForm::sposta(int verso) {
    const int r = TableColonne->currentRow();
    const int a = r + verso;
    if (r < 0 || a < 0 || a >= TableColonne->rowCount()) return;
    M::spostaColonna(progetto_, r, a);
    riempiTabella();
    TableColonne->selectRow(a);
}

void TDesignListsForm::aggiornaFont() {
    const FontLista& f = progetto_.font;
    QString stile;
    if (f.grassetto) stile += QStringLiteral(", grassetto");
    if (f.corsivo) stile += QStringLiteral(", corsivo");
    // Produces text such as "Arial 10, grassetto, corsivo"; with no style, just the name and size.
    LabelFont->setText(QStringLiteral("%1 %2%3").arg(f.nome).arg(f.dimensione).arg(stile));
}

void TDesignListsForm::scegliFont() {
    // The dialog starts from the project's font, underline and strike-out included, so confirming
    // unchanged keeps them.
    QFont iniziale(progetto_.font.nome);
    iniziale.setPointSizeF(progetto_.font.dimensione);
    iniziale.setBold(progetto_.font.grassetto);
    iniziale.setItalic(progetto_.font.corsivo);
    iniziale.setUnderline(progetto_.font.sottolineato);
    iniziale.setStrikeOut(progetto_.font.barrato);
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, iniziale, this, QStringLiteral("Font"));
    if (!ok) return;
    // The copy starts from the current font, so fields the dialog does not set, such as the
    // colour, survive. A font with no point size (reported as -1) keeps the old size.
    FontLista nuovo = progetto_.font;
    nuovo.nome = f.family();
    nuovo.dimensione = f.pointSizeF() > 0 ? f.pointSizeF() : progetto_.font.dimensione;
    nuovo.grassetto = f.bold();
    nuovo.corsivo = f.italic();
    nuovo.sottolineato = f.underline();
    nuovo.barrato = f.strikeOut();
    M::impostaFont(progetto_, nuovo);
    aggiornaFont();
}

// Adds the detail columns' widths and compares the sum with the list rectangle's width, both in
// thousandths. This only informs the user; it does not limit widths.
void TDesignListsForm::aggiornaLarghezza() {
    int somma = 0;
    for (const ColonnaLista& c : progetto_.dettaglio.colonne) somma += c.larghezza;
    const int disponibile = progetto_.rettangoloElenco.width();
    LabelLarghezza->setText(
        QStringLiteral("Colonne: %1 mm su %2 mm").arg(millimetri(somma), millimetri(disponibile)));
}

bool TDesignListsForm::salva() {
    // A title or notes object that already exists is always updated, even to empty text. A missing
    // one is created only when its field has text, so an empty field adds nothing.
    for (auto [nome, edit] : {std::pair{QStringLiteral("Titolo"), EditTitolo},
                              std::pair{QStringLiteral("Note"), EditNote}})
        if (progetto_.testoDiNome(nome) || !edit->text().trimmed().isEmpty())
            M::impostaTesto(progetto_, nome, edit->text().trimmed());
    // The modification stamp is set before writing so that it goes into the file.
    progetto_.modificato = Formats::formatTimestamp(QDateTime::currentDateTime());
    // On failure, errore_ holds the reason and progetto_ keeps every edit.
    return progetto_.scrivi(percorso_, errore_);
}

void TDesignListsForm::conferma() {
    // On a failed save the dialog stays open with its edits, so the user can retry or cancel.
    if (!salva()) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("Attenzione: impossibile salvare il file %1\r\n%2")
                                 .arg(percorso_, errore_));
        return;
    }
    accept();
}

}  // namespace qg
