/*
 * Reads lines from a buffer filled in 1 MiB blocks and decodes each one as UTF-8 or CP1252,
 * depending on a byte order mark found in the first block.
 */
#include "core/impexp/LettoreRighe.h"

#include "core/common/Cp1252.h"

namespace qg {

namespace {

constexpr qint64 kBlocco = 1 << 20;
const QByteArray kBom("\xEF\xBB\xBF");

}  // namespace

bool LettoreRighe::apri(const QString& percorso) {
    chiudi();
    file_.setFileName(percorso);
    if (!file_.open(QIODevice::ReadOnly)) return false;
    riempi();
    // The mark is looked for only in the first block, and it is skipped by moving inizio_ past its
    // three bytes.
    utf8_ = buffer_.startsWith(kBom);
    if (utf8_) inizio_ = kBom.size();
    return true;
}

void LettoreRighe::chiudi() {
    file_.close();
    buffer_.clear();
    inizio_ = 0;
    utf8_ = false;
    fine_ = false;
    lette_ = 0;
}

bool LettoreRighe::riempi() {
    if (fine_) return false;
    if (inizio_ > 0) {
        // Consumed bytes are dropped before the next block is appended, so the buffer holds the
        // unread tail plus one block.
        buffer_.remove(0, inizio_);
        inizio_ = 0;
    }
    const QByteArray altro = file_.read(kBlocco);
    if (altro.isEmpty()) {
        fine_ = true;
        return false;
    }
    buffer_ += altro;
    return true;
}

bool LettoreRighe::leggi(QString& riga) {
    if (!file_.isOpen()) return false;
    qsizetype lf = buffer_.indexOf('\n', inizio_);
    while (lf < 0 && riempi()) lf = buffer_.indexOf('\n', inizio_);
    qsizetype fine = lf < 0 ? buffer_.size() : lf;
    if (lf < 0 && fine == inizio_) return false;  // nothing after the last line end
    const qsizetype prossimo = lf < 0 ? fine : lf + 1;
    // A CR before the line end is removed, so CR LF lines and LF lines read the same.
    if (fine > inizio_ && buffer_[fine - 1] == '\r') --fine;
    const QByteArrayView bytes(buffer_.constData() + inizio_, fine - inizio_);
    riga = utf8_ ? QString::fromUtf8(bytes) : Cp1252::decode(bytes);
    inizio_ = prossimo;
    ++lette_;
    return true;
}

qint64 LettoreRighe::contaRighe(const QString& percorso) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    qint64 righe = 0;
    // Starting from LF makes an empty file count 0, while a last line without its LF adds one:
    // "a", LF, "b" counts 2.
    char ultimo = '\n';
    for (;;) {
        const QByteArray b = f.read(kBlocco);
        if (b.isEmpty()) break;
        righe += b.count('\n');
        ultimo = b.back();
    }
    return ultimo == '\n' ? righe : righe + 1;
}

}  // namespace qg
