#pragma once
// The table chooser: a small window that lists the user tables of a connection and
// closes with the chosen one ("Apri" or a double click on an item) or with nothing
// ("Annulla", Esc or the window's frame).
#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

namespace fb {
class Database;
}

namespace qg {

class TListTabForm : public QDialog {
public:
    // Reads the user tables of the connection (connecting it when needed); errors of
    // the server are thrown as fb::Error.
    TListTabForm(QWidget* owner, fb::Database& db);
    // Offers a list read elsewhere.
    TListTabForm(QWidget* owner, const QStringList& tabelle);

    // Closed with a choice.
    bool Scelta() const noexcept { return scelta_; }
    // The chosen name; empty without a choice.
    QString NomeTabella() const;

    QListWidget* ListBox1;
    QPushButton* ButtonApri;
    QPushButton* ButtonAnnulla;

private:
    void costruisci(const QStringList& tabelle);
    void apri();

    bool scelta_ = false;
};

}  // namespace qg
