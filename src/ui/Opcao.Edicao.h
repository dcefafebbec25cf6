#pragma once

#include <QString>

#include "Dominio.ParTrabalho.h"
#include "Opcao.Base.Entity.h"

// What the options dialog starts from: the settings row of the working operator and competence
// as stored (passwords in their stored form), or, when the pair has none, a new row that is not
// stored until the dialog's OK.
class TOpcaoEdicao
{
public:
    TOpcaoEdicao() = delete;

    // The pair's row; a new one holds the pair, OpcaoID 1 and "N" for sending without
    // validation. An empty XML folder reads as the default one, empty switches (sending without
    // validation, SMTP, proxy) as "N", an empty IN 55 choice as "E" (errors, what the critique
    // rules make of none). Throws EKVDatabaseError.
    static TOpcaoModel Carregar(const TParTrabalho& par);
    // The user's documents folder with its final separator, made when missing: the program's
    // own folder is seldom writable here.
    static QString PastaXMLPadrao();
};
