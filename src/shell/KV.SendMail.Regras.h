#pragma once

#include "KV.MailMessage.h"

#include <QString>
#include <QStringList>

class TKVAlertList;

// The rules of the compose window apart from its widgets.
class TKVSendMailRegras
{
public:
    TKVSendMailRegras() = delete;

    // Every part of the three address fields (split at ";") that is not a valid address adds
    // "O campo Para contém email com erro " + the part (then Cc, Cco) to erros; an empty field
    // passes. True when all are valid.
    static bool ValidarEnderecos(const QString& para, const QString& cc, const QString& cco, TKVAlertList& erros);
    // Every listed file that does not exist adds "Arquivo anexo não encontrado " + its path.
    static bool ValidarAnexos(const QStringList& anexos, TKVAlertList& erros);
    // True when the list holds the path already, case ignored.
    static bool AnexoRepetido(const QStringList& anexos, const QString& arquivo);
    // The user's text as HTML: escaped, each line break (CR LF, LF or CR) a "<br>", followed
    // by the footer naming the product and the maker.
    static QString CorpoHtml(const QString& texto);
    static QString Rodape();
    // The message the window sends: the sender, one recipient per part of each field, the
    // subject, the body as HTML and one file attachment per path; default priority.
    static TKVMailMessage Montar(const TKVMailAddress& de, const QString& para, const QString& cc, const QString& cco,
                                 const QString& assunto, const QString& texto, const QStringList& anexos);
};
