#pragma once
// "Risultato della query di tipo SELECT ...": the rows of a select in the data grid,
// read-only. "Elabora Query" copies them into the attachment's support table and opens
// the generic query on it, in a session of its own; the table is dropped afterwards.
#include <QDialog>
#include <QStringList>
#include <functional>

class QPushButton;

namespace fb {
class Dataset;
}

namespace qg {

class Prompter;
class TTabForm;
class TVKSGrid;

class TSelectRisForm : public QDialog {
    Q_OBJECT
public:
    // `ds` is on the session's database, its text set; the window opens it (fb::Error
    // when the server refuses) and shows its rows.
    TSelectRisForm(TTabForm& sessione, fb::Dataset& ds, Prompter& prompter,
                   QWidget* parent = nullptr);
    ~TSelectRisForm() override;

    // Opens the query table generation on the support table, in the second session,
    // and starts its generation. Replaceable (tests).
    std::function<void(TTabForm& seconda, const QString& tabella)> ApriGenerazione;

    void ElaboraQueryClick();

    TVKSGrid* Grid;
    QPushButton* ButtonElabora;
    QPushButton* ButtonChiudi;

protected:
    void done(int r) override;

private:
    void apriGenerazione(TTabForm& seconda, const QString& tabella);

    TTabForm* sessione_;
    fb::Dataset* ds_;
    Prompter* prompter_;
};

}  // namespace qg
