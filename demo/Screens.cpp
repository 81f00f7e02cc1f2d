// qg-screens <demo folder> <output folder>: pictures of the query window and of the
// print windows on the demo company made by qg-make-demo. It opens the query window
// on ORDINI, saves its definition view, runs the query and saves the result view,
// then prints the result through the print options dialog: the dialog, the designer
// ("Edita report") and the preview are saved as they show; then the chart window, in
// its two states, and a chart; last the main window's menus, each opened under its
// title (menu-<title>.png), and the preview of an XML document.
//
// Run it with QUERYGEN_WINDIR=<demo>/windows/ (scripts/screens does), on a display or
// with QT_QPA_PLATFORM=offscreen. The demo's settings file receives the print options,
// as a real print would store them.
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <clocale>
#include <cstdio>

#include "core/common/Cp1252.h"
#include "core/common/IniFile.h"
#include "core/common/Progress.h"
#include "core/common/PrompterSenzaScelte.h"
#include "core/query/MotoreQuery.h"
#include "core/session/AttivaDatabase.h"
#include "core/xml/TImpExpXmlForm.h"
#include "core/xml/TabellaXml.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Table.h"
#include "fb/Transaction.h"
#include "report/ImpostazioniStampaQuery.h"
#include "report/SorgenteStampaDataset.h"
#include "report/StatoStampaQuery.h"
#include "report/UscitaStampa.h"
#include "ui/app/TBaseMainForm.h"
#include "ui/grafici/TGraficoForm.h"
#include "ui/grafici/TStampaGraficoForm.h"
#include "ui/query/TIBLQueryForm.h"
#include "ui/report/StampaRisultato.h"
#include "ui/report/TAnteprimaForm.h"
#include "ui/report/TDesignListsForm.h"
#include "ui/report/TTitStForm.h"
#include "ui/xml/TAntXml.h"

namespace {

int errori = 0;

void attendi(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Lets the window lay itself out and paint, then saves it.
void salva(QWidget& w, const QString& file) {
    w.raise();
    w.activateWindow();
    attendi(300);
    if (!w.grab().save(file)) {
        std::fprintf(stderr, "qg-screens: cannot write %s\n", qPrintable(file));
        ++errori;
        return;
    }
    std::printf("qg-screens: %s\n", qPrintable(QFileInfo(file).fileName()));
}

// No one answers: every message goes to the standard error, every question is
// declined, every choice cancelled.
class PrompterMuto : public qg::PrompterSenzaScelte {
public:
    void info(const QString& t) override { riporta("info", t); }
    void warning(const QString& t) override { riporta("warning", t); }
    void error(const QString& t) override { riporta("error", t); }
    Answer question(const QString& t, Buttons b) override {
        riporta("question", t);
        return (b & Cancel) ? Answer::Cancel : Answer::No;
    }

private:
    static void riporta(const char* tipo, const QString& t) {
        std::fprintf(stderr, "qg-screens: %s: %s\n", tipo, qPrintable(t));
        ++errori;
    }
};

// The print's windows, shown without waiting for a person: the preview and the
// designer are saved and closed.
class UscitaSchermate : public qg::UscitaStampa {
public:
    explicit UscitaSchermate(QString cartella, QWidget* owner)
        : cartella_(std::move(cartella)), owner_(owner) {}
    qg::Progress& apriBox(const QString&) override { return box_; }
    void chiudiBox() override {}
    bool opzioniStampa(const QString&) override { return true; }
    void consegna(const qg::DocumentoStampa& documento, const QString& titolo) override {
        qg::TAnteprimaForm f(documento, titolo, owner_);
        f.resize(1000, 760);
        f.show();
        f.adattaLarghezza();
        salva(f, cartella_ + QStringLiteral("/print-preview.png"));
    }
    bool disegna(const QString& progetto, const QString& titolo) override {
        qg::TDesignListsForm f(progetto, titolo, owner_);
        if (!f.caricato()) return false;
        f.resize(900, 600);
        f.show();
        salva(f, cartella_ + QStringLiteral("/print-designer.png"));
        return false;
    }

private:
    QString cartella_;
    QWidget* owner_;
    qg::NullProgress box_;
};

// The main window on the company of the current folder, every menu opened in turn.
void salvaMenu(const QString& cartella, qg::Prompter& prompter) {
    qg::TBaseMainForm::Avvio avvio = qg::TBaseMainForm::avvioPredefinito();
    avvio.prompter = &prompter;
    qg::TBaseMainForm w(avvio);
    w.show();
    attendi(300);
    QMenuBar* barra = w.menuBar();
    for (QAction* a : barra->actions()) {
        QMenu* menu = a->menu();
        if (!menu) continue;
        menu->popup(barra->mapToGlobal(barra->actionGeometry(a).bottomLeft()));
        const QString nome = a->text().remove(u'&').toLower();
        salva(*menu, cartella + QStringLiteral("/menu-") + nome + QStringLiteral(".png"));
        menu->hide();
    }
}

// The preview of an XML document: two maintenance instructions as the XML component
// writes them.
void salvaAnteprimaXml(const QString& cartella, qg::Prompter& prompter) {
    fb::ColumnType codice, testo;
    codice.kind = fb::Kind::Integer;
    testo.kind = fb::Kind::TextBlob;
    testo.blobSubType = 1;
    qg::TabellaXml istruzioni({{"CODICE", codice}, {"SQL", testo}});
    istruzioni.aggiungi({fb::Value(1), fb::Value(fb::Blob{"ALTER TABLE CLIENTI ADD NOTE VARCHAR(60)", true})});
    istruzioni.aggiungi({fb::Value(2), fb::Value(fb::Blob{"UPDATE CLIENTI SET NOTE = 'D''Angelo & C.'", true})});
    auto xml = qg::TImpExpXmlForm::crea(prompter, 3, "ISTRUZIONE", "ISTRUZIONIDB", &istruzioni);
    qg::TAntXml f;
    f.setTesto(xml->GetXml());
    f.show();
    salva(f, cartella + QStringLiteral("/xml-preview.png"));
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    std::setlocale(LC_ALL, "C");
    if (argc != 3) {
        std::fprintf(stderr, "usage: qg-screens <demo folder> <output folder>\n");
        return 2;
    }
    const QString demo = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath() + u'/';
    const QString uscita = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    QDir().mkpath(uscita);

    // The company of ditta.cfg and its folders in the settings file.
    QFile cfg(demo + QStringLiteral("ditta.cfg"));
    if (!cfg.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "qg-screens: no ditta.cfg in %s\n", qPrintable(demo));
        return 1;
    }
    const QString ditta = qg::Cp1252::decode(cfg.readLine()).trimmed();
    const QString fileIni = qg::ImpostazioniStampaQuery::fileImpostazioni();
    const qg::IniFile ini(fileIni);
    const QString dirLavoro = ini.readString(ditta, QStringLiteral("Directory di lavoro"));
    const QString dirBin = ini.readString(ditta, QStringLiteral("Directory bin"));
    const QString archivio =
        ini.readString(ditta, QStringLiteral("Archivio"), demo + QStringLiteral("archivio.fdb"));

    PrompterMuto prompter;
    const qg::Credenziali credenziali = qg::Credenziali::predefinite(fileIni);
    fb::Database db;
    db.setDatabaseName(archivio.toStdString());
    db.setUser(credenziali.utente.toStdString());
    db.setPassword(credenziali.password.toStdString());
    try {
        db.connect();
        fb::Transaction tr(db);
        tr.start();
        fb::Table tabella(db, tr);
        tabella.setTableName("ORDINI");
        tabella.open();
        {
            qg::AperturaQuery apertura;
            apertura.utente = 1;
            apertura.nomeProgetto = ditta;
            apertura.directory = dirLavoro;
            apertura.directoryBin = dirBin;
            qg::TIBLQueryForm form(db, tabella, apertura, prompter);
            form.resize(1100, 700);
            form.show();
            form.Attiva();
            salva(form, uscita + QStringLiteral("/query-definition.png"));
            if (!form.EseguiQuery()) {
                std::fprintf(stderr, "qg-screens: the query did not run\n");
                return 1;
            }
            salva(form, uscita + QStringLiteral("/query-result.png"));

            // TOTALE (the sixth field) with two decimals and a total at the end.
            form.motore().raggruppa().imposta(5, 11);
            qg::StatoStampaQuery stato(std::make_unique<UscitaSchermate>(uscita, &form), prompter);
            qg::SorgenteStampaDataset sorgente(form.motore().risultato(),
                                               &form.motore().raggruppa());
            qg::RichiestaStampaRisultato richiesta;
            richiesta.ditta = ditta;
            richiesta.tabella = QStringLiteral("ORDINI");
            richiesta.dirBin = dirBin;
            richiesta.dirLavoro = dirLavoro;
            const bool stampato = qg::StampaRisultato(
                &form, prompter, sorgente, richiesta, stato, [&](qg::TTitStForm& f) {
                    QTimer::singleShot(0, &f, [&f, &uscita] {
                        f.ComboTipoReport->setCurrentIndex(qg::OpzioniStampaQuery::Avanzato);
                        f.RadioOrizzontale->setChecked(true);
                        f.EditNote->setText(QStringLiteral("Ordini dell'anno"));
                        salva(f, uscita + QStringLiteral("/print-options.png"));
                        f.ButtonEditReport->click();
                        f.ButtonOK->click();
                    });
                });
            if (!stampato) {
                std::fprintf(stderr, "qg-screens: the print handed over nothing\n");
                ++errori;
            }

            // The export dialog of the result, closed without exporting.
            bool esportazione = false;
            QTimer::singleShot(0, &form, [&] {
                if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    esportazione = true;
                    salva(*d, uscita + QStringLiteral("/export.png"));
                    d->reject();
                }
            });
            form.Esporta();
            if (!esportazione) {
                std::fprintf(stderr, "qg-screens: the export dialog did not show\n");
                ++errori;
            }

            // The chart window on the result: its normal state, the choice of the
            // additional value fields, and a chart of the totals by state.
            bool grafico = false;
            QTimer::singleShot(0, &form, [&] {
                auto* f = qobject_cast<qg::TGraficoForm*>(QApplication::activeModalWidget());
                if (!f) return;
                grafico = true;
                auto scegli = [](QComboBox* c, const QString& voce) {
                    c->setCurrentIndex(c->findText(voce));
                    emit c->activated(c->currentIndex());
                };
                scegli(f->ComboCampoX, QStringLiteral("STATO"));
                scegli(f->ComboCampoY, QStringLiteral("TOTALE"));
                f->EditTitolo->setText(QStringLiteral("Totale degli ordini per stato"));
                f->TipoXY->button(0)->click();
                salva(*f, uscita + QStringLiteral("/chart-window.png"));
                f->CampiValoriAggiunti();
                salva(*f, uscita + QStringLiteral("/chart-fields.png"));
                f->CancelSelezione();
                if (qg::TStampaGraficoForm* g = f->Visualizza())
                    salva(*g, uscita + QStringLiteral("/chart.png"));
                else
                    ++errori;
                f->reject();
            });
            form.Grafico();
            if (!grafico) {
                std::fprintf(stderr, "qg-screens: the chart window did not show\n");
                ++errori;
            }
        }
        tabella.close();
        if (tr.active()) tr.commit();
        db.disconnect();
    } catch (const fb::Error& e) {
        std::fprintf(stderr, "qg-screens: %s\n", e.what());
        return 1;
    }
    salvaMenu(uscita, prompter);
    salvaAnteprimaXml(uscita, prompter);
    return errori == 0 ? 0 : 1;
}
