#pragma once
// The Prompter of the program: real message boxes with Italian buttons, the small
// input dialogs, the file dialogs and the table chooser, all modal over a parent.
#include <QPointer>
#include <QWidget>

#include "core/common/Prompter.h"

namespace qg {

class QtPrompter : public Prompter {
public:
    explicit QtPrompter(QWidget* parent = nullptr) : parent_(parent) {}

    void setParent(QWidget* parent) { parent_ = parent; }
    QWidget* parent() const { return parent_; }

    // Button texts: "OK", "Annulla", "Sì", "No", "Interrompi", "Riprova", "Ignora".
    static QString testoBottone(Answer a);

    void info(const QString& text) override;
    void warning(const QString& text) override;
    void error(const QString& text) override;
    Answer question(const QString& text, Buttons buttons) override;
    bool inputText(const QString& caption, const QString& label, QString& value) override;
    bool inputTwo(const QString& caption, const QString& label, QString& first,
                  QString& second) override;
    bool inputDate(const QString& caption, const QString& label, QDate& value) override;
    bool chooseOpenFile(const QString& caption, const QString& filter, QString& path) override;
    bool chooseSaveFile(const QString& caption, const QString& filter, QString& path) override;
    bool chooseFolder(const QString& caption, QString& path) override;
    bool chooseTable(const QString& caption, const QStringList& tables, QString& chosen) override;

private:
    QPointer<QWidget> parent_;
};

}  // namespace qg
