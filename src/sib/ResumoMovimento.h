#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "Dominio.ParTrabalho.h"
#include "SIB.XmlWriter.h"

class TValidaMovimento;

// One movement kind of the working competence with its count.
struct TResumoTipoMovimento
{
    int Id = 0;           // 1 to 5, the kind's code
    QString Descricao;    // as stored in tb_tipo_movimento
    int Quantidade = 0;
};

// The movement kinds with their counts in the working operator and competence (bound as text):
// one grouped read, which walks the (operator, competence, kind) index once per kind.
class TResumoMovimento : public TComParTrabalho
{
public:
    explicit TResumoMovimento(TParTrabalho par) : TComParTrabalho(std::move(par)) {}

    QList<TResumoTipoMovimento> Listar() const;
    // The same as the lines "id;descricao;qtd", in kind order.
    void GetListaMovimento(QStringList& lista) const;

    // The kinds of those codes that the file and the validation know (1 to 5; others are
    // passed over), ascending and without repetition. Kinds are told by their code, never by
    // their description, whose text differs between databases.
    static TArrayOfMovimento Tipos(const QList<int>& codigos);
    // The validation's kind flags from those kinds (the others unticked).
    static void MarcarTipos(TValidaMovimento& validacao, const TArrayOfMovimento& tipos);
};
