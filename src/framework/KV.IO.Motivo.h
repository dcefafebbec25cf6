#pragma once

#include <QString>

class QFileDevice;

// Why a file could not be created, written or replaced, in the user's words. Qt loses the
// system's reason on some paths (a failed QSaveFile::commit reports "Unknown error"), and the
// system's own texts are English: every place that writes the user's files words its failure
// through here, so that a full disk reads "Não há espaço suficiente no disco" everywhere.
class KVMotivo
{
public:
    KVMotivo() = delete;

    // The reason for a system error number (errno); the system's own text for a number
    // without a Portuguese wording, "Erro desconhecido" for 0.
    static QString DoCodigo(int codigo);
    // The error number behind a system or Qt error text (strerror, QFileDevice::errorString);
    // 0 when the text is none of them.
    static int CodigoDoTexto(const QString& texto);
    // The reason a file device failed, from its error text; when Qt lost the text (a write
    // cut short reports none), from codigo, the errno taken right after the failed call, or
    // from the device's error kind.
    static QString DoArquivo(const QFileDevice& arquivo, int codigo = 0);
    // The reason of the last failed system call (errno).
    static QString DoUltimo();

    // "A pasta \"...\" é somente leitura." when arquivo's folder cannot be written, "O arquivo
    // \"...\" é somente leitura." when arquivo exists and cannot be written; empty otherwise.
    static QString SomenteLeitura(const QString& arquivo);
    // Only the folder's part of SomenteLeitura: creating or replacing a file in it fails.
    static QString PastaSomenteLeitura(const QString& arquivo);
    // Only the file's part: arquivo exists and nobody may write it (even a user who could).
    static QString ArquivoSomenteLeitura(const QString& arquivo);
};
