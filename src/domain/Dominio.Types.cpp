/*
 * Converts stored movement codes to the two movement enumerations and back, relying on the order
 * of their members.
 */
#include "Dominio.Types.h"

std::optional<TMovimentoGerar> TTipoMovimento::FromCodigo(const QString& codigo)
{
    // Rejects "12" and " 1", and keeps at(0) from being reached with an empty text.
    if (codigo.size() != 1)
        return std::nullopt;
    switch (codigo.at(0).unicode()) {
    case u'1':
        return tmgInclusao;
    case u'2':
        return tmgRetificacao;
    case u'3':
        return tmgMudancaContratual;
    case u'4':
        return tmgCancelamento;
    case u'5':
        return tmgReativacao;
    default:
        return std::nullopt;
    }
}

// Ordinals start at 0 and codes at 1: tmgCancelamento, ordinal 3, gives "4".
QString TTipoMovimento::Codigo(TMovimentoGerar tipo)
{
    return QString::number(static_cast<int>(tipo) + 1);
}

TProcedimento TTipoMovimento::ProcedimentoFromCodigo(const QString& codigo)
{
    const std::optional<TMovimentoGerar> tipo = FromCodigo(codigo);
    if (!tipo)
        return ptDesconhecido;
    // the first five members of both enumerations are the same kinds in the same order
    return static_cast<TProcedimento>(static_cast<int>(*tipo));
}
