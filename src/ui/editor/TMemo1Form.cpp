/*
 * Shows a fixed, read-only help text in a resizable window closed by its one button. The text
 * comes from the static Testo, so other code can get the same text without opening the window.
 */
#include "ui/editor/TMemo1Form.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qg {

TMemo1Form::TMemo1Form(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Note"));
    auto* l = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(Testo(), this);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    l->addWidget(Memo1, 1);
    auto* r = new QHBoxLayout;
    ButtonChiudi = new QPushButton(QStringLiteral("&Chiudi"), this);
    r->addStretch();
    r->addWidget(ButtonChiudi);
    l->addLayout(r);
    // Chiudi ends with accept, so exec returns Accepted; the window has no other result to report.
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::accept);
    resize(560, 420);
}

// Two lists of four steps, one for the server machine and one for a client, then a note that the
// file path is the server's local path, not a network path.
QString TMemo1Form::Testo() {
    return QStringLiteral(
        "Per effettuare una connessione sul computer Server eseguire in seguenti passi:\n"
        "1) aprire la console del server di database;\n"
        "2) registrare il server locale (Local Server) con l'utente amministratore;\n"
        "3) registrare il database indicando il nome logico e il percorso del file;\n"
        "4) connettersi al database per verificarne l'accesso.\n"
        "\n"
        "Per effettuare una connessione su un computer client eseguire in seguenti passi:\n"
        "1) aprire la console del server di database;\n"
        "2) registrare il server remoto indicando il nome del computer Server e il protocollo "
        "TCP/IP;\n"
        "3) registrare il database indicando il nome logico e il percorso del file sul Server;\n"
        "4) connettersi al database per verificarne l'accesso.\n"
        "\n"
        "NOTA: Il percorso è quello locale del server Interbase non quello di rete");
}

}  // namespace qg
